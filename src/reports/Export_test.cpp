/*
 * Tests the CSV export in three layers: single lines built from place entries and recurring-item
 * fields, the whole-table writers (from memory and streamed from the file), and exportTable with
 * its replace-only-on-success and refusal rules. The reference everywhere is exportLine applied to
 * placeExportValues or recurringExportValues, so the faster writers must match those bytes
 * exactly. A local CSV reader parses the written files back, so the tests also prove that quoting
 * returns each value whole. PlaceFixture fills a temporary ledger's place with awkward values and
 * opens it before each test uses it.
 */
#include "reports/Export.h"

#include "core/PlaceTable.h"
#include "core/Tables.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A plain CSV reader: quoted or bare fields, "" inside quotes for one quote, records ended
// by CR LF (a line break inside quotes belongs to the value). Fails the test on anything else.
QList<QStringList> readCsv(const QByteArray& file)
{
    // What spreadsheets need to take the file for UTF-8; the values follow it.
    EXPECT_TRUE(file.startsWith(kExportByteOrderMark));
    // The first three bytes are dropped even when the mark is missing; the EXPECT above has
    // already reported that case.
    const QString text = QString::fromUtf8(file.mid(kExportByteOrderMark.size()));
    QList<QStringList> records;
    QStringList record;
    QString field;
    // i counts QString code units. Each pass of the loop reads one field, then either a comma (the
    // same record goes on) or CR LF (the record ends).
    qsizetype i = 0;
    while (i < text.size()) {
        // A quoted field: an inner pair of quotes gives one quote and reading goes on, while a
        // lone quote ends the field, so "a""b" reads back as a"b.
        if (text.at(i) == QLatin1Char('"')) {
            ++i;
            while (true) {
                // Reaching the end inside quotes returns only the finished records, so the
                // caller's comparison fails as well.
                if (i >= text.size()) {
                    ADD_FAILURE() << "unterminated quote";
                    return records;
                }
                if (text.at(i) == QLatin1Char('"')) {
                    if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text.at(i++);
            }
        } else {
            // A bare field runs up to a comma or a CR, so a lone LF would stay inside the value.
            while (i < text.size() && text.at(i) != QLatin1Char(',') && text.at(i) != QLatin1Char('\r'))
                field += text.at(i++);
        }
        record << field;
        field.clear();
        if (i < text.size() && text.at(i) == QLatin1Char(',')) {
            ++i;
            continue;
        }
        // After a field, anything other than CR LF fails the test, including text that ends with
        // no line end: there mid() gives an empty string.
        if (text.mid(i, 2) != QStringLiteral("\r\n")) {
            ADD_FAILURE() << "record not ended by CR LF at " << i;
            return records;
        }
        i += 2;
        records << record;
        record.clear();
    }
    return records;
}

// A file that cannot be opened gives a visible marker instead of empty bytes, so a comparison with
// an expected file (even one holding only the mark) fails clearly.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<no file>");
    return file.readAll();
}

// An ASSERT in a void helper returns only from the helper; the calling test keeps running.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Holds quotes and a comma together, so both quoting rules apply; several tests expect it back
// unchanged.
const QString kNote = QStringLiteral("彼は\"やあ\",と言った");

// A place table holding the awkward values a file can hold.
struct PlaceFixture {
    // Members are initialized in declaration order, so the ledger exists before db opens it, and
    // place is destroyed before db and db before the ledger.
    TestSupport::TempLedger ledger;
    std::unique_ptr<Database> db = ledger.open();
    PlaceTable place;

    PlaceFixture()
    {
        const QString table = QStringLiteral("現金");
        // Fields are keyed by ordinal. Row 1 carries kNote (read back at column 2), row 3 is all
        // null, and row 4 has a CR LF inside its note.
        const QList<FieldValues> rows {
            { { 0, "2026-04-01" }, { 1, "食費" }, { 2, "昼食" }, { 3, 1000 }, { 4, 0 }, { 5, 0 } },
            { { 0, "2026-04-02" }, { 1, "日用品" }, { 2, kNote }, { 3, 1050.5 }, { 4, 0 }, { 5, 1 } },
            { { 0, "2026/4/3" }, { 1, "a,\"b\"" }, { 2, "" }, { 3, 0 }, { 4, 250000 }, { 5, 0 } },
            { { 0, QVariant() }, { 1, QVariant() }, { 2, QVariant() }, { 3, QVariant() }, { 4, QVariant() }, { 5, QVariant() } },
            { { 0, "0999-01-02" }, { 1, "食費" }, { 2, "行\r\n二行目" }, { 3, -300 }, { 4, 1e15 }, { 5, 7 } },
            // Forms a file edited by hand may hold.
            { { 0, 20260401 }, { 1, "" }, { 2, "数の日付" }, { 3, "12円" }, { 4, 0.1 }, { 5, qint64(99999999999) } },
            { { 0, "2026-02-30" }, { 1, "食費" }, { 2, "無い日" }, { 3, "abc" }, { 4, 1.5e-7 }, { 5, -1 } },
        };
        for (const FieldValues& row : rows)
            insertRow(*db, table, row);
        // Opened after the inserts, so the place holds all seven rows, as checked later.
        place.open(*db, table);
    }
};

} // namespace

TEST(Export, PlaceLines)
{
    // Each case pairs an entry with its exact line. NaN amounts and kNullTax give empty values,
    // 1e15 is written as "1E+15", and the entry's seventh value never appears in the line.
    const struct {
        const char* name;
        LedgerEntry entry;
        const char* line;
    } cases[] = {
        { "plain", { QDate(2026, 4, 1), "食費", "昼食", 1000, 0, 0, 1 }, "\"2026/04/01\",\"食費\",\"昼食\",\"1000\",\"0\",\"0\"\r\n" },
        { "fraction and tax", { QDate(2026, 12, 31), "日用品", "洗剤", 1050.5, 0, 1, 2 }, "\"2026/12/31\",\"日用品\",\"洗剤\",\"1050.5\",\"0\",\"1\"\r\n" },
        { "empty note", { QDate(2001, 1, 2), "給料", "", 0, 250000, 0, 3 }, "\"2001/01/02\",\"給料\",\"\",\"0\",\"250000\",\"0\"\r\n" },
        { "quotes and commas", { QDate(2026, 4, 1), "a,b", "彼は\"やあ\",と言った", 1, 0, 0, 4 },
          "\"2026/04/01\",\"a,b\",\"彼は\"\"やあ\"\",と言った\",\"1\",\"0\",\"0\"\r\n" },
        { "empty fields", { QDate(), "", "", std::nan(""), std::nan(""), PlaceTable::kNullTax, 5 }, "\"\",\"\",\"\",\"\",\"\",\"\"\r\n" },
        { "negative and huge", { QDate(2026, 4, 1), "x", "y", -300, 1e15, 0, 6 }, "\"2026/04/01\",\"x\",\"y\",\"-300\",\"1E+15\",\"0\"\r\n" },
    };
    for (const auto& row : cases) {
        // Names the failing case in gtest output.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(exportLine(placeExportValues(row.entry)), QByteArray(row.line));
    }
}

TEST(Export, LongValuesAreWrittenWhole)
{
    // Longer than the writer's buffers: quotes on both sides of every boundary.
    QString value;
    // Each 費 is three UTF-8 bytes and each quote becomes two, so the quoted part is 700 × 5 = 3500
    // bytes.
    for (int i = 0; i < 700; ++i)
        value += QStringLiteral("費\"");
    QByteArray quoted = value.toUtf8();
    // The expected bytes are built independently of the writer, by doubling every quote byte.
    quoted.replace("\"", "\"\"");
    EXPECT_EQ(exportLine({ value, QStringLiteral("x") }), "\"" + quoted + "\",\"x\"\r\n");
}

TEST(Export, RecurringLines)
{
    // A null QVariant stands for a missing field.
    const QVariant null;
    // The cases show that year, month and day texts are joined by "/" as they stand, an end date
    // "2030/1/5" is padded to "2030/01/05", text that is no date passes through unchanged, and
    // all-null fields give "//" and a bare "円". Ordinals 0, 7 and 10 never reach the line.
    const struct {
        const char* name;
        QVariantList fields; // by ordinal: ID, 指定年, 指定月, 指定日, 期限年月日, 金額, 場所, 処理日, 費目, 摘要, percent
        const char* line;
    } cases[] = {
        { "every year, every month", { 1, "毎年", "毎月", 25, "2027-03-31", 5000, "銀行", "2026-04-01", "家賃", "4月分", 0 },
          "\"毎年/毎月/25\",\"2027/03/31\",\"銀行\",\"家賃\",\"4月分\",\"5000円\"\r\n" },
        { "one date, received", { 2, "2026", "4", 1, "2026-12-31", -3000, "現金", "2026-04-01", "給料", "臨時", 5 },
          "\"2026/4/1\",\"2026/12/31\",\"現金\",\"給料\",\"臨時\",\"-3000円\"\r\n" },
        { "quote in the note", { 3, "毎年", "12", 31, "2030/1/5", 100, "現金", null, "食費", "\"特\",別", 0 },
          "\"毎年/12/31\",\"2030/01/05\",\"現金\",\"食費\",\"\"\"特\"\",別\",\"100円\"\r\n" },
        { "empty fields", { 4, null, null, null, null, null, null, null, null, null, null }, "\"//\",\"\",\"\",\"\",\"\",\"円\"\r\n" },
        { "end date that is no date", { 5, "毎年", "毎月", 1, "いつまでも", 1, "現金", null, "", "", 0 },
          "\"毎年/毎月/1\",\"いつまでも\",\"現金\",\"\",\"\",\"1円\"\r\n" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(exportLine(recurringExportValues(row.fields)), QByteArray(row.line));
    }
}

// The whole-table writer takes shortcuts for speed; it must write what the line rules say.
TEST(Export, PlaceWriterMatchesTheLineRules)
{
    // These are 300000 quotes that double to 600000 bytes, plus 600000 three-byte characters
    // (1,800,000 bytes), so these two notes alone exceed the 2 << 20 = 2,097,152 bytes checked
    // below.
    PlaceFixture fixture;
    // Notes long enough to fill the writer's buffer and to pass it by.
    insertRow(*fixture.db, QStringLiteral("現金"), { { 0, "2026-05-01" }, { 2, QString(300000, QLatin1Char('"')) }, { 3, 1 } });
    insertRow(*fixture.db, QStringLiteral("現金"), { { 0, "2026-05-02" }, { 2, QString(600000, QChar(0x7D19)) }, { 3, 2 } });
    // Reopened so the in-memory place also holds the two new rows.
    fixture.place.open(*fixture.db, QStringLiteral("現金"));
    QByteArray expected;
    for (qsizetype row = 0; row < fixture.place.count(); ++row)
        expected += exportLine(placeExportValues(entryAt(fixture.place, row)));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writePlaceExport(buffer, fixture.place));
    EXPECT_EQ(buffer.data(), expected);
    EXPECT_GT(expected.size(), 2 << 20);
    // A three-digit year is padded to four digits, and the category a,"b" keeps its comma and
    // doubles its quotes.
    EXPECT_TRUE(buffer.data().contains("\"0999/01/02\""));
    EXPECT_TRUE(buffer.data().contains("\"a,\"\"b\"\"\""));

    // A place that is not shown is read from the file for the export; same bytes.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.csv"));
    // A default PlaceTable is not open, so exportTable must stream 現金 from the file; the result
    // must equal the mark followed by the bytes from memory.
    const PlaceTable shownElsewhere;
    ASSERT_TRUE(exportTable(fixture.db.get(), shownElsewhere, QStringLiteral("現金"), kExportPlace, path).ok);
    QFile stored(path);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), kExportByteOrderMark + expected);
}

TEST(Export, FilesReadBackAsTheSameValues)
{
    PlaceFixture fixture;
    // Recurring rows are inserted by ordinal. The second row leaves out 費目 and 摘要, which read back
    // as empty values.
    insertRow(*fixture.db, kRecurringTableName,
              { { 1, "毎年" }, { 2, "毎月" }, { 3, 25 }, { 4, "2027-03-31" }, { 5, 5000 }, { 6, "現金" }, { 8, "家賃" }, { 9, kNote }, { 10, 0 } });
    insertRow(*fixture.db, kRecurringTableName, { { 1, "2026" }, { 2, "4" }, { 3, 1 }, { 4, "2026-12-31" }, { 5, -3000 }, { 6, "a,b" } });
    createPlaceTable(*fixture.db, QStringLiteral("銀行"));
    insertRow(*fixture.db, QStringLiteral("銀行"), { { 0, "2026-05-05" }, { 1, "利息" }, { 2, kNote }, { 3, 0 }, { 4, 3 }, { 5, 0 } });
    QTemporaryDir dir;

    // The place shown, from memory.
    const QString shownPath = dir.filePath(QStringLiteral("現金.csv"));
    const ExportResult shown = exportTable(fixture.db.get(), fixture.place, QStringLiteral("現金"), kExportPlace, shownPath);
    ASSERT_TRUE(shown.ok) << shown.message.toStdString();
    QList<QStringList> expected;
    for (qsizetype row = 0; row < fixture.place.count(); ++row)
        expected << placeExportValues(entryAt(fixture.place, row));
    // Compares parsed values, not bytes, so this proves the quoting round-trips, including the CR
    // LF inside row 4's note.
    EXPECT_EQ(readCsv(fileBytes(shownPath)), expected);
    EXPECT_EQ(readCsv(fileBytes(shownPath)).at(1).at(2), kNote);

    // Another place, read from the file; the shown one is left as it was.
    const QString otherPath = dir.filePath(QStringLiteral("銀行.txt"));
    // The .txt extension changes nothing about the format.
    ASSERT_TRUE(exportTable(fixture.db.get(), fixture.place, QStringLiteral("銀行"), kExportPlace, otherPath).ok);
    EXPECT_EQ(readCsv(fileBytes(otherPath)), QList<QStringList>({ { "2026/05/05", "利息", kNote, "0", "3", "0" } }));
    // Exporting another place must neither reopen nor reload the place that is shown.
    EXPECT_EQ(fixture.place.name(), QStringLiteral("現金"));
    EXPECT_EQ(fixture.place.count(), 7);

    const QString recurringPath = dir.filePath(QStringLiteral("定期.csv"));
    ASSERT_TRUE(exportTable(fixture.db.get(), fixture.place, kRecurringTableName, kExportRecurring, recurringPath).ok);
    EXPECT_EQ(readCsv(fileBytes(recurringPath)),
              QList<QStringList>({ { "毎年/毎月/25", "2027/03/31", "現金", "家賃", kNote, "5000円" },
                                   { "2026/4/1", "2026/12/31", "a,b", "", "", "-3000円" } }));
}

// An empty place writes a file holding only the byte-order mark. It replaces the older contents,
// and no temporary file is left beside it.
TEST(Export, EmptyPlaceGivesAnEmptyFileAndAnOldFileIsReplaced)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    PlaceTable place;
    place.open(*db, QStringLiteral("現金"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    writeFile(path, "old contents\r\n");
    ASSERT_TRUE(exportTable(db.get(), place, QStringLiteral("現金"), kExportPlace, path).ok);
    EXPECT_EQ(fileBytes(path), kExportByteOrderMark);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("out.csv") }) << "no temporary left behind";
}

TEST(Export, FailuresAreReportedAndLeaveTheOlderFile)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    PlaceTable place;
    place.open(*db, QStringLiteral("現金"));
    QTemporaryDir dir;
    const QString older = dir.filePath(QStringLiteral("older.csv"));
    writeFile(older, "keep me\r\n");
    const QString aFile = dir.filePath(QStringLiteral("plain-file"));
    writeFile(aFile, "x");
    // A link to the ledger checks that path comparison resolves links, not just text.
    ASSERT_TRUE(QFile::link(ledger.path(), dir.filePath(QStringLiteral("ledger-link"))));
    // This table exists but lacks a place's columns.
    db->execute(QStringLiteral("CREATE TABLE \"メモ\" (\"本文\" TEXT)"));

    const struct {
        const char* name;
        Database* db;
        QString table;
        int kind;
        QString path;
    } cases[] = {
        { "folder that is a file", db.get(), "現金", kExportPlace, aFile + QStringLiteral("/out.csv") },
        { "path that is a folder", db.get(), "現金", kExportPlace, dir.path() },
        { "table that does not exist", db.get(), "無い場所", kExportPlace, older },
        { "table that is not a place", db.get(), "メモ", kExportPlace, older },
        { "recurring items without a connection", nullptr, kRecurringTableName, kExportRecurring, older },
        { "no table chosen", db.get(), "", kExportPlace, older },
        { "the ledger file itself", db.get(), "現金", kExportPlace, ledger.path() },
        { "the ledger through a link", db.get(), kRecurringTableName, kExportRecurring, dir.filePath(QStringLiteral("ledger-link")) },
    };
    // Each case must fail with a message for the user and must leave every existing file as it
    // was.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const ExportResult result = exportTable(row.db, place, row.table, row.kind, row.path);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.message.isEmpty());
    }
    EXPECT_EQ(fileBytes(older), QByteArray("keep me\r\n"));
    EXPECT_EQ(fileBytes(aFile), QByteArray("x"));
    // Only the three entries made above may remain: older.csv, plain-file and the link.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 3) << "no temporary left behind";
    // Reopening the ledger and finding 現金 shows that no case wrote over the ledger file.
    EXPECT_TRUE(tableExists(*ledger.open(), QStringLiteral("現金"))) << "the ledger is still a ledger";

    // Without a connection the place shown can still be written from memory.
    EXPECT_TRUE(exportTable(nullptr, place, QStringLiteral("現金"), kExportPlace, older).ok);
    EXPECT_EQ(fileBytes(older), kExportByteOrderMark);
}

// A place that is not shown streams from the file; whatever bytes its texts hold, the file
// written must be the one the place gives when it is shown.
TEST(Export, APlaceStreamedFromTheFileWritesWhatItWouldWhenShown)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    const char* const notes[] = {
        "X'E697A5E69CAC'",         // 日本, well formed
        "X'F09F92B4'",             // 💴, four bytes
        "X'EFBBBFE5898D'",         // a byte-order mark in front
        "X'C0AF'",                 // overlong
        "X'EDA080'",               // a surrogate
        "X'E697'",                 // cut short
        "X'FF41'",                 // no UTF-8 at all
        "X'22E3808022'",           // quotes round an ideographic space
        "NULL",
    };
    // Each SQL literal is pasted into the CAST as written, so the stored note holds exactly those
    // bytes, and NULL gives a null note. The category bytes are the same for every row.
    for (const char* note : notes)
        db->execute(QStringLiteral("INSERT INTO \"現金\" (\"日付\", \"費目\", \"摘要\", \"出金\", \"入金\", \"税金\") "
                                   "VALUES ('2026-05-01', CAST(X'E9A39FC0AF' AS TEXT), CAST(%1 AS TEXT), 1.5, NULL, 7)")
                        .arg(QString::fromLatin1(note)));
    PlaceTable shown;
    shown.open(*db, QStringLiteral("現金"));
    QBuffer fromMemory;
    fromMemory.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writePlaceExport(fromMemory, shown));

    QBuffer fromFile;
    fromFile.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writePlaceExport(fromFile, *db, QStringLiteral("現金")));
    EXPECT_EQ(fromFile.data(), fromMemory.data());
    // One LF per row shows that no row was dropped and none was split into two lines.
    EXPECT_EQ(fromFile.data().count('\n'), qsizetype(std::size(notes)));
}
