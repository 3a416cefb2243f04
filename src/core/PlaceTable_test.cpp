// Writes into a place table reach exactly the rows the list shows, or none.

#include "core/PlaceTable.h"
#include "core/Tables.h"
#include "core/TextRules.h"

#include "TestSupport.h"

#include <QFile>

#include <cmath>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace {

// A place name for tests that build their own table shapes; it passes through quoteIdentifier
// wherever it enters SQL text.
const QString kOld = QStringLiteral("古い財布");

// Reads the stored rows with readTable rather than through a PlaceTable, so that checks compare
// what the file holds, not what the memory holds.
QList<QVariantList> storedRows(Database& db, const QString& table)
{
    QList<QVariantList> rows;
    for (const TableRow& row : readTable(db, table))
        rows << row.values;
    return rows;
}

} // namespace

TEST(PlaceTableWrites, ATableThatCannotAddressARowByItsIdIsShownButNeverWritten)
{
    // Each case gives the declaration of the 7th column, the ID of the second row, and whether
    // placeTableProblem and isWritable should both allow writes.
    const struct {
        const char* name;
        const char* idColumn; // the 7th column and what follows it
        const char* secondId;
        bool writable;
    } cases[] = {
        { "ID without a key, reused", "\"ID\" INTEGER", "1", false },
        { "ID as a text key", "\"ID\" TEXT PRIMARY KEY", "'2'", false },
        { "key over two columns", "\"ID\" INTEGER, PRIMARY KEY (\"日付\", \"ID\")", "2", false },
        { "ID of an untyped column", "\"ID\" PRIMARY KEY", "2", false },
        { "INTEGER PRIMARY KEY", "\"ID\" INTEGER PRIMARY KEY", "2", true },
        { "as the template makes it, in lower case", "\"ID\" integer primary key autoincrement", "2", true },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh ledger for each case, so each CREATE TABLE meets no table left by the case
        // before.
        TestSupport::TempLedger ledger;
        auto db = ledger.open();
        db->execute(QStringLiteral("CREATE TABLE %1 (\"日付\" DATE, \"費目\" TEXT, \"摘要\" TEXT, \"出金\" NUMERIC, \"入金\" NUMERIC, "
                                   "\"税金\" SMALLINT, %2)")
                        .arg(quoteIdentifier(kOld), QString::fromUtf8(row.idColumn)));
        // In the first case the second row repeats ID 1, so a change or delete by that ID would
        // reach both rows.
        db->execute(QStringLiteral("INSERT INTO %1 VALUES ('2026-01-01', 'a', 'first', 100, 0, 9, 1), "
                                   "('2026-01-02', 'b', 'second', 200, 0, 9, %2)")
                        .arg(quoteIdentifier(kOld), QString::fromUtf8(row.secondId)));
        // The free-standing check and the opened table must agree on writability.
        EXPECT_EQ(placeTableProblem(*db, kOld).isEmpty(), row.writable);

        PlaceTable place;
        place.open(*db, kOld);
        ASSERT_EQ(place.count(), 2) << "shown either way";
        EXPECT_EQ(place.isWritable(), row.writable);
        if (row.writable) {
            // In a writable table a delete by ID reaches exactly one stored row.
            EXPECT_EQ(place.removeIds(*db, { place.id(0) }), 1);
            EXPECT_EQ(storedRows(*db, kOld).size(), 1);
            continue;
        }
        // Snapshot of the file before the refused writes, compared after them.
        const QList<QVariantList> before = storedRows(*db, kOld);
        const EntryValues values { QDate(2026, 1, 3), QStringLiteral("c"), QStringLiteral("third"), 300, 0, 0 };
        // Each kind of write is tried separately; each must throw before the file or the memory
        // changes.
        const std::function<void()> writes[] = {
            [&] { place.append(*db, values); },
            [&] { place.update(*db, place.id(1), values); },
            [&] { place.removeIds(*db, { place.id(1) }); },
            [&] { place.normalizeTaxFlags(*db, { 0, 1 }); },
        };
        for (const auto& write : writes) {
            try {
                write();
                ADD_FAILURE() << "a write went through";
            } catch (const DatabaseError& error) {
                EXPECT_TRUE(error.message().startsWith(QStringLiteral("場所「古い財布」のテーブルは ID で行を特定できないため、書き込めません。")))
                    << error.message().toStdString();
            }
        }
        // Neither the file nor the memory changed: the count, the note and the tax flag (9, which
        // fits the compact column) read as before.
        EXPECT_EQ(storedRows(*db, kOld), before);
        EXPECT_EQ(place.count(), 2);
        EXPECT_EQ(place.note(1), QStringLiteral("second"));
        EXPECT_EQ(place.taxFlag(0), 9);
    }

}

TEST(PlaceTableWrites, APlaceNotShownIsCheckedBeforeAnythingIsPostedIntoIt)
{
    TestSupport::TempLedger ledger;
    {
        auto db = ledger.open();
        // A table with only two columns, so the seven-column rule refuses it.
        db->execute(QStringLiteral("CREATE TABLE \"短い\" (\"日付\" DATE, \"ID\" INTEGER PRIMARY KEY)"));
        // WITHOUT ROWID: the ID is still its INTEGER PRIMARY KEY, but the table has no rowids, so
        // placeTableProblem refuses it.
        db->execute(QStringLiteral("CREATE TABLE \"行番号なし\" (\"日付\" DATE, \"費目\" TEXT, \"摘要\" TEXT, \"出金\" NUMERIC, "
                                   "\"入金\" NUMERIC, \"税金\" SMALLINT, \"ID\" INTEGER PRIMARY KEY) WITHOUT ROWID"));
        createPlaceTable(*db, QStringLiteral("壊れた"));
        Transaction unit(*db);
        for (int i = 0; i < 400; ++i)
            insertRow(*db, QStringLiteral("壊れた"), { { 0, QStringLiteral("2026-01-01") }, { 2, QStringLiteral("摘要 %1").arg(i) } });
        // All 400 inserts are committed as one transaction.
        unit.commit();
        // Created after the damaged table, as an undamaged table in the same file.
        createPlaceTable(*db, QStringLiteral("無事"));
    }
    // A damaged page in the middle of one table, as a failing disk leaves it.
    qint64 page = 0, pageSize = 0;
    {
        auto db = ledger.open();
        // SQLite numbers pages from 1, so the root page starts at byte (page − 1) × pageSize in
        // the file.
        Statement root(*db, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '壊れた'"));
        root.step();
        page = root.columnInt64(0);
        Statement size(*db, QStringLiteral("PRAGMA page_size"));
        size.step();
        pageSize = size.columnInt64(0);
    }
    {
        // The connection that read the page number has closed; the file is now written directly,
        // outside SQLite.
        QFile file(ledger.path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek((page - 1) * pageSize);
        // Overwrites the first 64 bytes of the table's root page, where its b-tree page header
        // lies.
        file.write(QByteArray(64, '\xff'));
    }
    // Reopened after the damage, so the check reads the altered bytes from the file.
    auto db = ledger.open();
    const struct {
        const char* table;
        const char* reason; // start of placeTableProblem's text; empty: writable
    } cases[] = {
        { "現金", "" },
        { "無事", "" },
        { "短い", "場所「短い」を読めません。テーブルの列が 2 個です" },
        { "行番号なし", "場所「行番号なし」のテーブルは ID で行を特定できないため、書き込めません。" },
        { "ない", "場所「ない」のテーブルがありません。" },
        { "年", "「年」は場所ではありません。" },
        { "壊れた", "場所「壊れた」のテーブルが壊れているため、読み書きできません。" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.table);
        const QString problem = placeTableProblem(*db, QString::fromUtf8(row.table));
        // Only a refusal has a text to check; an empty reason means the table must be writable.
        if (*row.reason) {
            EXPECT_TRUE(problem.startsWith(QString::fromUtf8(row.reason))) << problem.toStdString();
        }
        EXPECT_EQ(problem.isEmpty(), *row.reason == 0) << problem.toStdString();
        // Asked a second time, the same table must give the same answer as the first call.
        EXPECT_EQ(placeTableProblem(*db, QString::fromUtf8(row.table)).isEmpty(), *row.reason == 0);
    }
}

TEST(PlaceTableWrites, ADeleteOfRowsTheFileNoLongerHoldsRemovesNothing)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    const QString cash = QStringLiteral("現金");
    for (const char* note : { "a", "b", "c" })
        insertRow(*db, cash, { { 0, QStringLiteral("2026-12-12") }, { 2, QString::fromUtf8(note) } });
    PlaceTable place;
    place.open(*db, cash);
    ASSERT_EQ(place.count(), 3);
    {
        // A second connection deletes "b" behind the open place; the scope closes it before the
        // delete below.
        auto other = ledger.open(); // another program removes "b" meanwhile
        deleteRow(*other, cash, place.id(1));
    }
    try {
        // Asks for the IDs of "a" and "b"; the file still holds only "a".
        place.removeIds(*db, { place.id(0), place.id(1) });
        ADD_FAILURE() << "a delete that removed fewer rows than asked was taken as done";
    } catch (const DatabaseError& error) {
        // The message names both counts: 2 asked for, 1 of them missing.
        EXPECT_TRUE(error.message().contains(QStringLiteral("削除しようとした 2 件のうち 1 件は、家計簿のファイルにありませんでした")))
            << error.message().toStdString();
    }
    // The failed delete leaves no transaction open on the connection.
    EXPECT_FALSE(db->inTransaction());
    // The memory keeps all three rows; the caller is left to read the place again.
    EXPECT_EQ(place.count(), 3);
    const QList<QVariantList> rows = storedRows(*db, cash);
    // "a" was not deleted, since removeIds removes all the rows it was asked for or none.
    ASSERT_EQ(rows.size(), 2) << "\"a\" was not deleted";
    EXPECT_EQ(rows[0].at(2).toString(), QStringLiteral("a"));
    EXPECT_EQ(rows[1].at(2).toString(), QStringLiteral("c"));
}

TEST(PlaceTableReading, EveryRowReadsBackAsStored)
{
    // Dates in and out of the stored form, categories that share bytes, repeat, are empty or
    // null, more of them than the first index holds, and notes of every kind.
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    const QString cash = QStringLiteral("現金");
    const struct {
        QVariant stored;
        QDate read;
    } dates[] = {
        { QStringLiteral("2024-02-29"), QDate(2024, 2, 29) }, { QStringLiteral("2023-02-29"), QDate() },
        { QStringLiteral("2100-02-29"), QDate() },            { QStringLiteral("2000-02-29"), QDate(2000, 2, 29) },
        { QStringLiteral("2024-04-31"), QDate() },            { QStringLiteral("2024-12-31"), QDate(2024, 12, 31) },
        { QStringLiteral("2024-13-01"), QDate() },            { QStringLiteral("2024-00-10"), QDate() },
        { QStringLiteral("0000-01-01"), QDate() },            { QStringLiteral("0001-01-01"), QDate(1, 1, 1) },
        { QStringLiteral("1582-10-10"), QDate(1582, 10, 10) }, { QStringLiteral("9999-12-31"), QDate(9999, 12, 31) },
        { QStringLiteral("2024/5/6"), QDate(2024, 5, 6) },    { QStringLiteral("2024-5-06x"), QDate() },
        { QVariant(), QDate() },                              { QStringLiteral(""), QDate() },
    };
    QStringList categories;
    // Each number also gives its first three characters, a text shared with other entries: for 12
    // that is 費目1, the full text for 1. The pool holds more than the first index can take.
    for (int i = 0; i < 150; ++i)
        categories << QStringLiteral("費目%1").arg(i) << QStringLiteral("費目%1").arg(i).left(3);
    // A null text, a full-width space, and "a" next to "a ": interning must keep texts that differ
    // only by spaces apart.
    categories << QString() << QStringLiteral("　") << QStringLiteral("a") << QStringLiteral("a ");
    const QString notes[] = { QStringLiteral("摘要"), QString(), QStringLiteral("　全角の空白　"), QStringLiteral("x").repeated(5000) };
    const int rows = 600;
    std::vector<QString> expectedCategory, expectedNote;
    Transaction writing(*db);
    for (int row = 0; row < rows; ++row) {
        // 37 shares no factor with the list's 304 entries, so 600 rows reach every entry (row 1
        // takes entry 37, row 2 entry 74); every 7th row (row % 7 == 3) stores null.
        const QVariant category = row % 7 == 3 ? QVariant() : QVariant(categories.at((row * 37) % categories.size()));
        // Rows with row % 5 == 1 store a null note; the others cycle through the four notes,
        // including one of 5000 bytes.
        const QVariant note = row % 5 == 1 ? QVariant() : QVariant(notes[row % 4]);
        insertRow(*db, cash, { { 0, dates[row % std::size(dates)].stored }, { 1, category }, { 2, note } });
        // toString turns a null QVariant into an empty string, so a null category or note is
        // expected back as empty.
        expectedCategory.push_back(category.toString());
        expectedNote.push_back(note.toString());
    }
    writing.commit();
    PlaceTable place;
    place.open(*db, cash);
    ASSERT_EQ(place.count(), rows);
    for (int row = 0; row < rows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(place.date(row), dates[row % std::size(dates)].read) << dates[row % std::size(dates)].stored.toString().toStdString();
        EXPECT_EQ(place.category(row), expectedCategory[size_t(row)]);
        EXPECT_EQ(place.note(row), expectedNote[size_t(row)]);
    }
    // One pool entry per distinct text, shared by every row holding it.
    QSet<QString> distinct(place.categoryPool().begin(), place.categoryPool().end());
    EXPECT_EQ(distinct.size(), place.categoryPool().size());
    for (int row = 1; row < rows; ++row)
        EXPECT_EQ(place.categoryIndex(row) == place.categoryIndex(row - 1), place.category(row) == place.category(row - 1));
}

// Days and tax flags live in compact columns; flags that do not fit are kept aside and must
// read back the same, also after rows before them were deleted and after a change.
TEST(PlaceTableReading, DaysAndTaxFlagsBeyondTheCompactColumnsReadBackAsStored)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    const QString cash = QStringLiteral("現金");
    const struct {
        const char* date;
        QVariant tax;
    } rows[] = {
        { "2026-01-01", 0 },
        { "2026-01-05", 1000 },       // a flag past 8 bits
        { "2026-01-02", QVariant() }, // no flag
        { "", -129 },
        { "2026-01-03", -127 },
        { "2026-01-04", 127 },
    };
    for (const auto& row : rows)
        insertRow(*db, cash, { { 0, QString::fromLatin1(row.date) }, { 1, QStringLiteral("食費") }, { 3, 1 }, { 5, row.tax } });

    PlaceTable place;
    place.open(*db, cash);
    auto expectRow = [&](qsizetype row, const char* date, const QVariant& tax) {
        SCOPED_TRACE(date);
        EXPECT_EQ(place.date(row), parseDateText(QString::fromLatin1(date)));
        EXPECT_EQ(place.taxFlag(row), tax.isValid() ? tax.toInt() : PlaceTable::kNullTax);
    };
    for (qsizetype row = 0; row < place.count(); ++row)
        expectRow(row, rows[row].date, rows[row].tax);
    // Dates 2026-01-01, 2026-01-05, 2026-01-02: the third row is earlier than the second.
    EXPECT_FALSE(place.inDateOrder());

    // Deleting rows 0 and 2 moves the others up. The flags kept aside are keyed by ID in a
    // writable table, so 1000 must follow its row to position 0.
    ASSERT_EQ(place.removeIds(*db, { place.id(0), place.id(2) }), 2);
    expectRow(0, rows[1].date, rows[1].tax);
    expectRow(1, rows[3].date, rows[3].tax);
    expectRow(2, rows[4].date, rows[4].tax);

    const qint64 far = place.id(0);
    // The flag kept aside (1000) becomes 1, which fits the compact column; the fresh read below
    // checks that this row and the others still agree.
    ASSERT_TRUE(place.update(*db, far, { QDate(2026, 2, 1), QStringLiteral("食費"), QStringLiteral("x"), 1, 0, 1 }));
    expectRow(0, "2026-02-01", 1);
    // 9999-12-31 is the latest four-digit-year date, and its Julian day fits in 32 bits, as the
    // day column requires.
    EXPECT_EQ(QDate(9999, 12, 31).toJulianDay(), 5373484) << "the last day a stored date can name";
    // A fresh read of the file must match the memory the writes left behind.
    PlaceTable again;
    again.open(*db, cash);
    for (qsizetype row = 0; row < again.count(); ++row) {
        EXPECT_EQ(again.julianDay(row), place.julianDay(row));
        EXPECT_EQ(again.taxFlag(row), place.taxFlag(row));
    }
}

// A file edited by hand may hold its IDs out of order: rows put back (an undo) must still
// land on their own row or at their place, as a fresh read finds them.
TEST(PlaceTableFollowing, RowsPutBackIntoALedgerWithIdsOutOfOrderMatchAFreshRead)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    // An ID without a key: this table is shown but not writable, and its IDs are stored out of
    // order.
    db->execute(QStringLiteral("CREATE TABLE %1 (\"日付\" DATE, \"費目\" TEXT, \"摘要\" TEXT, \"出金\" NUMERIC, \"入金\" NUMERIC, "
                               "\"税金\" SMALLINT, \"ID\" INTEGER)")
                    .arg(quoteIdentifier(kOld)));
    // Inserted in this order, each row takes the next rowid, so ID 20 holds rowid 3 and 40 and 60
    // hold rowids 4 and 6.
    const qint64 storedIds[] = { 10, 30, 20, 40, 50, 60 };
    for (const qint64 id : storedIds)
        insertRow(*db, kOld, { { 0, QStringLiteral("2026-01-01") }, { 1, QStringLiteral("食費") }, { 2, QString::number(id) }, { 3, id }, { 6, id } });
    PlaceTable place;
    place.open(*db, kOld);
    ASSERT_EQ(place.count(), 6);

    // The file loses the rows of IDs 40 and 60 and gets them back under their rowids, the
    // row of ID 20 changed; the memory forgets and takes back the same.
    const QVariantList changed { QStringLiteral("2025-12-31"), QStringLiteral("外食"), QStringLiteral("変えた"), 7, 8, 1, 20 };
    const QVariantList back40 { QStringLiteral("2026-02-01"), QStringLiteral("給料"), QStringLiteral("戻した"), QVariant(), 300000, 0, 40 };
    const QVariantList back60 { QStringLiteral("2026-03-01"), QVariant(), QVariant(), 0.5, QVariant(), QVariant(), 60 };
    db->execute(QStringLiteral("DELETE FROM %1 WHERE \"ID\" IN (40, 60)").arg(quoteIdentifier(kOld)));
    // The memory forgets the rows the file lost, leaving 4 rows.
    place.forgetIds({ 40, 60 });
    ASSERT_EQ(place.count(), 4);
    {
        Statement restore(*db, QStringLiteral("INSERT INTO %1 (rowid, \"日付\", \"費目\", \"摘要\", \"出金\", \"入金\", \"税金\", \"ID\") "
                                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
                                   .arg(quoteIdentifier(kOld)));
        // Re-inserted under their former rowids, so the stored order is the same as before they
        // were deleted.
        for (const auto& [rowId, values] : { std::pair { 4, back40 }, std::pair { 6, back60 } }) {
            restore.reset();
            restore.bind(1, qint64(rowId));
            for (int i = 0; i < 7; ++i)
                restore.bind(i + 2, values.at(i));
            restore.step();
        }
        // 3 is the rowid of the row holding ID 20, the third inserted.
        ASSERT_TRUE(updateRow(*db, kOld, 3, { { 0, changed.at(0) }, { 1, changed.at(1) }, { 2, changed.at(2) }, { 3, changed.at(3) },
                                              { 4, changed.at(4) }, { 5, changed.at(5) } }));
    }
    // Given out of order (60, 20, 40): each row must land at its own place in the stored order,
    // not where the argument list puts it.
    place.putBackRows({ back60, changed, back40 });

    PlaceTable read;
    read.open(*db, kOld);
    ASSERT_EQ(place.count(), read.count());
    // Totals must match exactly after the fraction 0.5 and the null amounts come back.
    EXPECT_EQ(place.paidOutTotal().value(), read.paidOutTotal().value());
    EXPECT_EQ(place.receivedTotal().value(), read.receivedTotal().value());
    // The changed row is dated 2025-12-31, after a row of 2026-01-01, so both tables must report
    // the rows out of date order.
    EXPECT_EQ(place.inDateOrder(), read.inDateOrder());
    for (qsizetype row = 0; row < read.count(); ++row) {
        SCOPED_TRACE(row);
        ASSERT_EQ(place.id(row), read.id(row));
        EXPECT_EQ(place.julianDay(row), read.julianDay(row));
        EXPECT_EQ(place.category(row), read.category(row));
        EXPECT_EQ(place.note(row), read.note(row));
        // NaN never equals itself, so an empty amount is compared by isnan, and only amounts that
        // are present by value.
        EXPECT_EQ(std::isnan(place.paidOut(row)), std::isnan(read.paidOut(row)));
        if (!std::isnan(read.paidOut(row))) {
            EXPECT_EQ(place.paidOut(row), read.paidOut(row));
        }
        EXPECT_EQ(std::isnan(place.received(row)), std::isnan(read.received(row)));
        if (!std::isnan(read.received(row))) {
            EXPECT_EQ(place.received(row), read.received(row));
        }
        EXPECT_EQ(place.taxFlag(row), read.taxFlag(row));
    }
}
