/*
 * Tests every step of reading a statement: dates and amounts, encoding detection and decoding, CSV
 * splitting, the mapping's text form, its problems and its guess, rows read from sample files,
 * duplicate marking, and writing into a temporary ledger. Helpers load sample statements from the
 * directory the ORLABY_STATEMENTS_DIR macro names and render rows as text, so a whole reading is
 * compared in one assertion. The fixture opens a ledger with the card place added and the cash
 * place open in memory as the shown place. Its tests check that a write is all or nothing, that
 * the shown place's memory matches a reread, that one undo reverses an import, and that this
 * program's own export reads back byte for byte.
 */
#include "import/StatementImport.h"

#include "catalog/Catalog.h"
#include "core/Tables.h"
#include "core/TextRules.h"
#include "reports/Export.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace TestSupport;

// Reads a sample statement whole; if it cannot be opened, the failure names the file and the test
// goes on with the empty bytes that readAll() gives.
QByteArray statementFile(const char* name)
{
    QFile file(QStringLiteral(ORLABY_STATEMENTS_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Runs detection, decoding and splitting in the order the header gives them, with no encoding
// chosen by hand.
QList<CsvRecord> recordsOf(const QByteArray& bytes)
{
    return parseCsv(decodeStatement(bytes, detectEncoding(bytes)));
}

// A row as text, for comparing whole readings at a glance.
QString rowText(const StatementRow& row)
{
    // An empty amount (NaN) prints as "-", so "|-" in an expected text means the cell was empty,
    // not zero.
    auto amount = [](double value) { return std::isnan(value) ? QStringLiteral("-") : numberText(value); };
    // Gives "line date category note|paidOut|received"; an empty note leaves two blanks before the
    // bar, as in "1 2024/04/01 食費 |100|-|tax=1".
    QString text = QStringLiteral("%1 %2 %3 %4|%5|%6")
                       .arg(row.line)
                       .arg(shortDateText(row.date), row.category, row.note, amount(row.paidOut), amount(row.received));
    // The tax part appears only for a nonzero flag, so a flag of 0 and a file without a tax column
    // print alike; kNullTax prints as "null".
    if (row.taxFlag != 0)
        text += QStringLiteral("|tax=%1").arg(row.taxFlag == PlaceTable::kNullTax ? QStringLiteral("null") : QString::number(row.taxFlag));
    return text;
}

QStringList rowTexts(const std::vector<StatementRow>& rows)
{
    QStringList texts;
    for (const StatementRow& row : rows)
        texts << rowText(row);
    return texts;
}

TEST(StatementDate, ReadsTheFormsStatementsUse)
{
    // Refused cases include a two-digit year, mixed separators, a three-digit month, nine digits,
    // an era year of three digits, an unknown era letter, a missing day, a trailing word and year
    // 0.
    const struct {
        const char16_t* text;
        QDate expected; // invalid: refused
    } cases[] = {
        { u"2024/4/1", QDate(2024, 4, 1) },
        { u"2024/04/01", QDate(2024, 4, 1) },
        { u"2024-04-01", QDate(2024, 4, 1) },
        { u"2024.4.1", QDate(2024, 4, 1) },
        { u"20240401", QDate(2024, 4, 1) },
        { u"2024年4月1日", QDate(2024, 4, 1) },
        { u"  2024/04/01 12:30:05 ", QDate(2024, 4, 1) },
        { u"２０２４／０４／０１", QDate(2024, 4, 1) },
        { u"\u30002024/4/1\u3000", QDate(2024, 4, 1) },
        { u"R6.4.1", QDate(2024, 4, 1) },
        { u"r06/04/01", QDate(2024, 4, 1) },
        { u"R 6.4.1", QDate(2024, 4, 1) },
        { u"令和6年4月1日", QDate(2024, 4, 1) },
        { u"令和元年5月1日", QDate(2019, 5, 1) },
        { u"R元.5.1", QDate(2019, 5, 1) },
        { u"平成31年4月30日", QDate(2019, 4, 30) },
        { u"H31.4.30", QDate(2019, 4, 30) },
        { u"S64.1.7", QDate(1989, 1, 7) },
        { u"大正15年12月24日", QDate(1926, 12, 24) },
        { u"M45.7.29", QDate(1912, 7, 29) },
        { u"2024/2/29", QDate(2024, 2, 29) },
        // Refused: no such day, an ambiguous or broken form, a time alone, words.
        { u"2023/2/29", QDate() },
        { u"2024/13/1", QDate() },
        { u"20240230", QDate() },
        { u"24/04/01", QDate() },
        { u"2024/04-01", QDate() },
        { u"2024/004/01", QDate() },
        { u"202404011", QDate() },
        { u"R123.4.1", QDate() },
        { u"X6.4.1", QDate() },
        { u"2024年4月", QDate() },
        { u"2024/04/01 残高", QDate() },
        { u"12:30", QDate() },
        { u"", QDate() },
        { u"日付", QDate() },
        { u"0000/01/01", QDate() },
    };
    // Each failure reports the text it was reading.
    for (const auto& c : cases)
        EXPECT_EQ(statementDate(QStringView(c.text)), c.expected) << QString::fromUtf16(c.text).toStdString();
}

TEST(StatementAmount, ReadsTheTypedRuleAndStatementSigns)
{
    using State = StatementAmount::State;
    // "1E+20" and the sixteen-digit amount are refused as unreadable; the export test below stores
    // a fifteen-digit amount, which does read back.
    const struct {
        const char16_t* text;
        State state;
        double value;
    } cases[] = {
        { u"1280", State::Value, 1280 },
        { u"1,280", State::Value, 1280 },
        { u"￥1,280", State::Value, 1280 },
        { u"¥-1,280", State::Value, -1280 },
        { u"１，２８０円", State::Value, 1280 },
        { u"-500", State::Value, -500 },
        { u"▲500", State::Value, -500 },
        { u"△1,000", State::Value, -1000 },
        { u" 12.5 ", State::Value, 12.5 },
        { u"1E-05", State::Value, 0.00001 },
        { u"-2.5E-07", State::Value, -2.5e-7 },
        { u"", State::Empty, 0 },
        { u" \u3000 ", State::Empty, 0 },
        { u"百円", State::Unreadable, 0 },
        { u"12,80", State::Unreadable, 0 },
        { u"1E+20", State::Unreadable, 0 },
        { u"E5", State::Unreadable, 0 },
        { u"500-", State::Unreadable, 0 },
        { u"1000000000000000", State::Unreadable, 0 },
    };
    for (const auto& c : cases) {
        const StatementAmount amount = statementAmount(QStringView(c.text));
        EXPECT_EQ(amount.state, c.state) << QString::fromUtf16(c.text).toStdString();
        // Only a Value carries a number to check; Empty and Unreadable leave value unchecked.
        if (c.state == State::Value) {
            EXPECT_DOUBLE_EQ(amount.value, c.value) << QString::fromUtf16(c.text).toStdString();
        }
    }
}

TEST(StatementEncoding, IsDetectedByContentAndDecoded)
{
    // One line of Japanese text serves both encodings, so either decoded form can be compared with
    // the same QString.
    const QString japanese = QStringLiteral("日付,摘要①～,金額\r\n2024/04/01,コーヒー,450\r\n");
    QStringEncoder toShiftJis("windows-31j");
    // The test stops here if the Qt build has no encoder for windows-31j, the code page 932 form
    // the header names.
    ASSERT_TRUE(toShiftJis.isValid());
    const QByteArray shiftJis = toShiftJis.encode(japanese);
    const QByteArray utf8 = japanese.toUtf8();
    const struct {
        const char* name;
        QByteArray bytes;
        StatementEncoding expected;
    } cases[] = {
        { "UTF-8", utf8, StatementEncoding::Utf8 },
        { "UTF-8 with BOM", QByteArray("\xEF\xBB\xBF") + utf8, StatementEncoding::Utf8 },
        { "ASCII", QByteArray("2024/04/01,ATM,1000\r\n"), StatementEncoding::Utf8 },
        { "empty", QByteArray(), StatementEncoding::Utf8 },
        { "Shift_JIS", shiftJis, StatementEncoding::ShiftJis },
        // 日付 written by hand in Shift_JIS, so the test does not rest on the encoder alone.
        { "Shift_JIS bytes", QByteArray("\x93\xfa\x95\x74,1\r\n"), StatementEncoding::ShiftJis },
    };
    for (const auto& c : cases)
        EXPECT_EQ(detectEncoding(c.bytes), c.expected) << c.name;

    // The byte-order mark is dropped, so UTF-8 with and without it decode to the same text.
    EXPECT_EQ(decodeStatement(QByteArray("\xEF\xBB\xBF") + utf8, StatementEncoding::Utf8), japanese);
    EXPECT_EQ(decodeStatement(utf8, StatementEncoding::Utf8), japanese);
    EXPECT_EQ(decodeStatement(shiftJis, StatementEncoding::ShiftJis), japanese);
    EXPECT_EQ(decodeStatement(QByteArray("\x93\xfa\x95\x74"), StatementEncoding::ShiftJis), QStringLiteral("日付"));
    // Overridden the wrong way, the text shows replacement characters instead of guesses.
    EXPECT_TRUE(decodeStatement(shiftJis, StatementEncoding::Utf8).contains(QChar(QChar::ReplacementCharacter)));
}

TEST(Csv, SplitsRecordsAsStatementWritersQuoteThem)
{
    const struct {
        const char16_t* text;
        QList<CsvRecord> expected;
    } cases[] = {
        { u"a,b,c", { { 1, { u"a"_qs, u"b"_qs, u"c"_qs } } } },
        { u"a,b\r\nc,d\r\n", { { 1, { u"a"_qs, u"b"_qs } }, { 2, { u"c"_qs, u"d"_qs } } } },
        { u"a\nb\rc", { { 1, { u"a"_qs } }, { 2, { u"b"_qs } }, { 3, { u"c"_qs } } } },
        { u"\"1,280\",\"say \"\"hi\"\"\",", { { 1, { u"1,280"_qs, u"say \"hi\""_qs, QString() } } } },
        { u"\"two\r\nlines\",x\r\nnext", { { 1, { u"two\r\nlines"_qs, u"x"_qs } }, { 3, { u"next"_qs } } } },
        { u"a\r\n\r\nb", { { 1, { u"a"_qs } }, { 2, { QString() } }, { 3, { u"b"_qs } } } },
        { u"\"open,end", { { 1, { u"open,end"_qs }, true } } },
        { u"", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseCsv(QStringView(c.text)), c.expected) << QString::fromUtf16(c.text).toStdString();
}

TEST(ColumnMapping, TextRoundTripsAndDamagedTextKeepsDefaults)
{
    // Every field differs from its default, so the round trip shows that each one is written and
    // read back.
    ColumnMapping mapping;
    mapping.date = 1;
    mapping.note = 2;
    mapping.signedAmount = 4;
    mapping.negativeIsPaidOut = false;
    mapping.category = 0;
    mapping.tax = 7;
    mapping.skipRecords = 3;
    mapping.encoding = StatementEncoding::ShiftJis;
    EXPECT_EQ(mappingFromText(mappingText(mapping)), mapping);
    // Run again without an encoding, so "detect from the bytes" also survives the round trip.
    mapping.encoding.reset();
    EXPECT_EQ(mappingFromText(mappingText(mapping)), mapping);

    EXPECT_EQ(mappingFromText(QString()), ColumnMapping());
    // Each damaged part is dropped by itself, including parts with no "=" or no key; only "in=2"
    // survives, so only received differs from the default.
    const ColumnMapping damaged = mappingFromText(QStringLiteral("date=abc;note=-5;out=99999;skip=-1;negative=up;encoding=euc;junk;=3;in=2"));
    ColumnMapping expected;
    expected.received = 2;
    EXPECT_EQ(damaged, expected);
}

TEST(ColumnMapping, ProblemsAreNamed)
{
    // Starts from a mapping with no problem (date 0, paid out 1) and applies one change, so each
    // check names exactly one problem.
    auto with = [](auto change) {
        ColumnMapping mapping;
        mapping.date = 0;
        mapping.paidOut = 1;
        change(mapping);
        return mappingProblem(mapping);
    };
    EXPECT_EQ(with([](ColumnMapping&) {}), QString());
    EXPECT_TRUE(with([](ColumnMapping& m) { m.date = -1; }).contains(QStringLiteral("日付の列")));
    EXPECT_TRUE(with([](ColumnMapping& m) { m.paidOut = -1; }).contains(QStringLiteral("出金・入金の列か")));
    EXPECT_TRUE(with([](ColumnMapping& m) { m.signedAmount = 2; }).contains(QStringLiteral("どちらか一方")));
    // The note takes column 1, already the paid-out column; the message counts columns from 1,
    // hence "2列目".
    EXPECT_TRUE(with([](ColumnMapping& m) { m.note = 1; }).contains(QStringLiteral("2列目が二つの役")));
    // Replacing paid out with a signed amount is a valid mapping.
    EXPECT_EQ(with([](ColumnMapping& m) {
                  m.paidOut = -1;
                  m.signedAmount = 3;
              }),
              QString());
}

TEST(ColumnMapping, IsGuessedFromHeadersAndOwnExport)
{
    // Arguments in order: skip, date, note, out, in, signed amount, then optional category and
    // tax.
    auto mapping = [](int skip, int date, int note, int out, int in, int amount, int category = -1, int tax = -1) {
        ColumnMapping m;
        m.skipRecords = skip;
        m.date = date;
        m.note = note;
        m.paidOut = out;
        m.received = in;
        m.signedAmount = amount;
        m.category = category;
        m.tax = tax;
        return m;
    };
    // bank_sjis.csv has three records before the first date, so skip is 3, with separate paid-out
    // and received columns.
    EXPECT_EQ(guessMapping(recordsOf(statementFile("bank_sjis.csv"))), mapping(3, 0, 1, 2, 3, -1));
    EXPECT_EQ(guessMapping(recordsOf(statementFile("card_utf8bom.csv"))), mapping(1, 0, 1, 2, -1, -1));
    EXPECT_EQ(guessMapping(recordsOf(statementFile("signed_utf8.csv"))), mapping(1, 0, 1, -1, -1, 2));
    // No header, but six columns laid out as the export writes them (date, category, note, out,
    // in, tax), so category 1 and tax 5 are mapped too.
    EXPECT_EQ(guessMapping(parseCsv(u"\"2024/04/01\",\"食費\",\"昼\",\"800\",\"\",\"0\"\r\n")), mapping(0, 0, 2, 3, 4, -1, 1, 5));
    // A yyyymmdd date, half-width kana text and one number map to date, note and signed amount.
    EXPECT_EQ(guessMapping(parseCsv(u"20240401,ｺﾝﾋﾞﾆ,-512\r\n")), mapping(0, 0, 1, -1, -1, 2));
    // No record holds a date, so nothing is guessed and the default mapping comes back.
    EXPECT_EQ(guessMapping(parseCsv(u"no,dates,here\r\n")), ColumnMapping());
}

TEST(StatementRows, EachShapeGivesItsRows)
{
    const QString category = QStringLiteral("未記入");
    {
        SCOPED_TRACE("Shift_JIS bank statement, separate paid-out and received columns");
        const QByteArray bytes = statementFile("bank_sjis.csv");
        ASSERT_EQ(detectEncoding(bytes), StatementEncoding::ShiftJis);
        const QList<CsvRecord> records = recordsOf(bytes);
        const StatementReading reading = readStatementRows(records, guessMapping(records), category);
        // Line numbers start at 4 because the guessed mapping skips three records; notes keep
        // their full-width and half-width characters as written.
        EXPECT_EQ(rowTexts(reading.rows),
                  QStringList({ u"4 2024/04/01 未記入 ATM ｹﾞﾝｷﾝ|10000|-"_qs, u"5 2024/04/05 未記入 給与　オーラビー（カ|-|250000"_qs,
                                u"6 2024/04/10 未記入 デンキ①　トウキヨウ|8420|-"_qs, u"7 2024/04/25 未記入 カード　ＯＲＬ|45120|-"_qs }));
        EXPECT_TRUE(reading.problems.isEmpty());
    }
    {
        SCOPED_TRACE("card statement in UTF-8 with BOM, era dates, one amount column paid out");
        const QList<CsvRecord> records = recordsOf(statementFile("card_utf8bom.csv"));
        const StatementReading reading = readStatementRows(records, guessMapping(records), QStringLiteral("カード"));
        // The refund keeps its -300 in the paid-out column rather than moving to received, and the
        // doubled quotes in the note come back as single quotes.
        EXPECT_EQ(rowTexts(reading.rows),
                  QStringList({ u"2 2024/04/02 カード スーパーまるや|1280|-"_qs, u"3 2024/04/03 カード コーヒー店|450|-"_qs,
                                u"4 2024/04/03 カード コーヒー店|450|-"_qs, u"5 2024/04/15 カード 返品 \"スーパーまるや\"|-300|-"_qs }));
        EXPECT_TRUE(reading.problems.isEmpty());
    }
    {
        SCOPED_TRACE("one signed amount, either sign paid out");
        const QList<CsvRecord> records = recordsOf(statementFile("signed_utf8.csv"));
        ColumnMapping mapping = guessMapping(records);
        // With a signed amount the sign only chooses the side: the amount is stored without its
        // sign, so 80000 is paid out here and received after negativeIsPaidOut is turned off.
        EXPECT_EQ(rowTexts(readStatementRows(records, mapping, category).rows),
                  QStringList({ u"2 2024/04/01 未記入 家賃|80000|-"_qs, u"3 2024/04/25 未記入 給与|-|250000"_qs,
                                u"4 2019/04/30 未記入 古い記録|1|-"_qs, u"5 2019/05/01 未記入 新しい記録|2|-"_qs }));
        // Flipping the rule swaps the side of every row.
        mapping.negativeIsPaidOut = false;
        EXPECT_EQ(rowTexts(readStatementRows(records, mapping, category).rows),
                  QStringList({ u"2 2024/04/01 未記入 家賃|-|80000"_qs, u"3 2024/04/25 未記入 給与|250000|-"_qs,
                                u"4 2019/04/30 未記入 古い記録|-|1"_qs, u"5 2019/05/01 未記入 新しい記録|-|2"_qs }));
    }
}

TEST(StatementRows, UnreadableRowsAreListedWithLineAndReason)
{
    const QList<CsvRecord> records = recordsOf(statementFile("broken_utf8.csv"));
    const ColumnMapping mapping = guessMapping(records);
    ASSERT_EQ(mapping.paidOut, 2);
    ASSERT_EQ(mapping.received, 3);
    const StatementReading reading = readStatementRows(records, mapping, QStringLiteral("未記入"));
    EXPECT_EQ(rowTexts(reading.rows),
              QStringList({ u"2 2024/04/01 未記入 正しい行|100|-"_qs, u"9 2024/04/05 未記入 改行のある\n摘要|200|-"_qs }));
    // Reasons quote the unreadable cell, and a missing column is counted from 1 ("4列目" for
    // received, index 3) beside the row's own width.
    const QList<StatementProblem> expected {
        { 3, QStringLiteral("日付「2024/02/30」を読めません。") },
        { 4, QStringLiteral("出金「百円」を読めません。") },
        { 5, QStringLiteral("4列目がありません（この行は 2 列です）。") },
        { 7, QStringLiteral("金額がありません（出金も入金も空です）。") },
        { 11, QStringLiteral("引用符（\"）が閉じられないまま、ファイルが終わっています。") },
    };
    EXPECT_EQ(reading.problems, expected);
}

TEST(StatementRows, TaxAndCategoryColumns)
{
    ColumnMapping mapping;
    mapping.date = 0;
    mapping.category = 1;
    mapping.paidOut = 2;
    mapping.tax = 3;
    // Four cases: a category and tax 1; empty category and tax cells; a category between
    // full-width blanks with tax 0; and a tax cell that reads as no flag.
    const QList<CsvRecord> records = parseCsv(u"2024/4/1,食費,100,1\n2024/4/2,,100,\n2024/4/3,\u3000交通\u3000,100,0\n2024/4/4,食費,100,はい\n");
    const StatementReading reading = readStatementRows(records, mapping, QStringLiteral("未記入"));
    // The empty category takes the chosen 未記入 and the empty tax cell becomes kNullTax; the blanks
    // around 交通 are trimmed and tax 0 shows no tax part.
    EXPECT_EQ(rowTexts(reading.rows), QStringList({ u"1 2024/04/01 食費 |100|-|tax=1"_qs, u"2 2024/04/02 未記入 |100|-|tax=null"_qs,
                                                    u"3 2024/04/03 交通 |100|-"_qs }));
    ASSERT_EQ(reading.problems.size(), 1);
    EXPECT_EQ(reading.problems.front().line, 4);
}

TEST(Duplicates, MatchDateAmountsAndNoteOncePerHeldEntry)
{
    // Rows build empty amounts as NaN, while held entries store 0, so each comparison below also
    // covers that difference.
    auto row = [](int day, double out, double in, const char16_t* note) {
        StatementRow r;
        r.date = QDate(2024, 4, day);
        r.paidOut = out;
        r.received = in;
        r.note = QString::fromUtf16(note);
        return r;
    };
    const double empty = std::nan("");
    const qint64 april1 = QDate(2024, 4, 1).toJulianDay();
    const std::vector<HeldEntry> held {
        { april1, 450, 0, u"コーヒー"_qs },
        { april1 + 1, 0, 1000, u" 給与 "_qs },
        { april1 + 2, 300, 0, u"本"_qs },
    };
    std::vector<StatementRow> rows {
        row(1, 450, empty, u"コーヒー"), // held: the empty received counts as 0
        row(1, 450, empty, u"コーヒー"), // a second coffee that day is new
        row(2, empty, 1000, u"給与\u3000"), // blanks around the note do not matter
        row(3, 301, empty, u"本"), // another amount
        row(4, 300, empty, u"本"), // another day
        row(3, 300, empty, u"雑誌"), // another note
        row(3, 0, 300, u"本"), // received, not paid out
    };
    // Each held entry absorbs at most one row, so of the two equal coffees only the first is
    // marked.
    markDuplicates(rows, held);
    std::vector<bool> marks;
    for (const StatementRow& r : rows)
        marks.push_back(r.duplicate);
    EXPECT_EQ(marks, std::vector<bool>({ true, false, true, false, false, false, false }));
}

class StatementImportTest : public ::testing::Test {
protected:
    // The card place exists only in the file, while cash is also open in memory, so writes into
    // kCard and kCash take the two different paths.
    void SetUp() override
    {
        db = ledger.open();
        ASSERT_EQ(addPlace(*db, kCard), AddPlaceResult::Added);
        shown.open(*db, kCash);
    }

    // Four rows from the card sample under category 買い物, which a fresh ledger does not yet
    // register.
    std::vector<StatementRow> cardRows()
    {
        const QList<CsvRecord> records = recordsOf(statementFile("card_utf8bom.csv"));
        return readStatementRows(records, guessMapping(records), QStringLiteral("買い物")).rows;
    }

    // The first six stored columns joined by "|", SQL null shown as "null": date, category, note,
    // paid out, received, tax.
    QStringList storedRows(const QString& place)
    {
        QStringList rows;
        for (const TableRow& row : readTable(*db, place)) {
            QStringList values;
            for (int i = 0; i < 6; ++i)
                values << (row.values[i].isNull() ? QStringLiteral("null") : row.values[i].toString());
            rows << values.join(u'|');
        }
        return rows;
    }

    const QString kCash = QStringLiteral("現金");
    const QString kCard = QStringLiteral("カード");
    TempLedger ledger;
    std::unique_ptr<Database> db;
    PlaceTable shown;
};

TEST_F(StatementImportTest, WritesRowsAndCategoriesAndTheShownPlaceFollows)
{
    const std::vector<StatementRow> rows = cardRows();
    ASSERT_FALSE(categoryNames(*db).contains(QStringLiteral("買い物")));
    const StatementWrite written = writeStatementRows(*db, shown, kCard, rows);
    EXPECT_EQ(written.ids.size(), 4);
    EXPECT_EQ(written.categoriesAdded, QStringList({ u"買い物"_qs }));
    // Empty received cells are stored as null, and with no tax column the flag is stored as 0.
    EXPECT_EQ(storedRows(kCard), QStringList({ u"2024-04-02|買い物|スーパーまるや|1280|null|0"_qs, u"2024-04-03|買い物|コーヒー店|450|null|0"_qs,
                                               u"2024-04-03|買い物|コーヒー店|450|null|0"_qs,
                                               u"2024-04-15|買い物|返品 \"スーパーまるや\"|-300|null|0"_qs }));
    EXPECT_TRUE(categoryNames(*db).contains(QStringLiteral("買い物")));

    // Into the shown place: the memory holds what the file holds.
    const qsizetype before = shown.count();
    // Writing into the shown place must update its memory as well as the file.
    writeStatementRows(*db, shown, kCash, rows);
    PlaceTable reread;
    reread.open(*db, kCash);
    ASSERT_EQ(shown.count(), before + 4);
    ASSERT_EQ(reread.count(), shown.count());
    // NaN never equals itself, so empty amounts in both tables count as the same.
    auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
    for (qsizetype r = 0; r < shown.count(); ++r) {
        EXPECT_EQ(shown.id(r), reread.id(r));
        EXPECT_EQ(shown.julianDay(r), reread.julianDay(r));
        EXPECT_EQ(shown.category(r), reread.category(r));
        EXPECT_EQ(shown.note(r), reread.note(r));
        EXPECT_TRUE(same(shown.paidOut(r), reread.paidOut(r))) << r;
        EXPECT_TRUE(same(shown.received(r), reread.received(r))) << r;
        EXPECT_EQ(shown.taxFlag(r), reread.taxFlag(r));
    }
    // The memory's total must follow the added rows, not only its row values.
    EXPECT_EQ(shown.paidOutTotal().value(), reread.paidOutTotal().value());
}

TEST_F(StatementImportTest, ReadingTheSameStatementAgainFindsEveryRowHeld)
{
    std::vector<StatementRow> rows = cardRows();
    writeStatementRows(*db, shown, kCard, rows);
    // Written into both places, so heldEntries is checked both from the file (card) and from the
    // shown memory (cash).
    writeStatementRows(*db, shown, kCash, rows);
    for (const QString& place : { kCard, kCash }) {
        SCOPED_TRACE(place.toStdString());
        // Both equal coffees are marked because the place now holds two such entries.
        markDuplicates(rows, heldEntries(*db, shown, place, rows));
        for (const StatementRow& row : rows)
            EXPECT_TRUE(row.duplicate) << row.line;
    }
}

TEST_F(StatementImportTest, AFailureOnAnyRowLeavesNothing)
{
    // The file refuses the last row; the three before it must not stay.
    db->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON \"現金\" WHEN NEW.\"摘要\" LIKE '返品%' "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QStringList cashBefore = storedRows(kCash);
    const qsizetype shownBefore = shown.count();
    // Afterwards the cash rows, the shown memory, the category registry and the transaction state
    // must all be as before.
    EXPECT_THROW(writeStatementRows(*db, shown, kCash, cardRows()), DatabaseError);
    EXPECT_EQ(storedRows(kCash), cashBefore);
    EXPECT_EQ(shown.count(), shownBefore);
    EXPECT_FALSE(categoryNames(*db).contains(QStringLiteral("買い物")));
    EXPECT_FALSE(db->inTransaction());

    // A place that does not exist is refused by throwing; importRefusal() refuses an empty place
    // name and accepts the card place.
    EXPECT_THROW(writeStatementRows(*db, shown, QStringLiteral("どこにもない"), cardRows()), DatabaseError);
    EXPECT_FALSE(importRefusal(*db, shown, QString()).isEmpty());
    EXPECT_TRUE(importRefusal(*db, shown, kCard).isEmpty());
}

TEST_F(StatementImportTest, OneUndoTakesBackTheWholeImport)
{
    const std::vector<StatementRow> rows = cardRows();
    // The capture is taken before the write and told the row count, which shows in the undo label.
    UndoCapture capture = watchStatementImport(*db, kCash, qsizetype(rows.size()));
    const QStringList before = storedRows(kCash);
    capture.rowsAdded(kCash, writeStatementRows(*db, shown, kCash, rows).ids);
    const std::optional<UndoChange> change = capture.finish();
    ASSERT_TRUE(change);
    EXPECT_EQ(change->label, QStringLiteral("4 件の取り込み"));

    // Going back removes the four rows and the 買い物 category the import registered; going forward
    // puts the four rows back.
    applyUndoChange(*db, *change, UndoDirection::Back);
    EXPECT_EQ(storedRows(kCash), before);
    EXPECT_FALSE(categoryNames(*db).contains(QStringLiteral("買い物")));
    applyUndoChange(*db, *change, UndoDirection::Forward);
    EXPECT_EQ(storedRows(kCash).size(), before.size() + 4);
}

TEST_F(StatementImportTest, OwnExportReadsBackIntoAnEmptyPlaceExactly)
{
    // Entries as life leaves them: fractions, empty amounts and flags, quotes, commas and
    // line breaks in notes, Japanese everywhere.
    const QString insert = QStringLiteral("INSERT INTO \"現金\" (\"日付\", \"費目\", \"摘要\", \"出金\", \"入金\", \"税金\") VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    // Values are bound from index 1; the notes hold quotes, a comma, CR LF and surrounding blanks,
    // and 0.00001 is an amount the export writes in exponent form.
    const QList<QVariantList> entries {
        { u"2024-04-01"_qs, u"食費"_qs, u"昼食、\"定食\""_qs, 850, QVariant(), 1 },
        { u"2024-04-02"_qs, u"給与"_qs, u"四月分\r\n手当込み"_qs, QVariant(), 250000, 0 },
        { u"2024-04-02"_qs, u"雑費"_qs, QString(), 12.34, 0.5, QVariant() },
        { u"2024-04-03"_qs, u"未記入"_qs, u"未記入"_qs, 0.00001, 999999999999999LL, 0 },
        { u"2023-12-31"_qs, u"食費"_qs, u"  前後に空白  "_qs, -120, QVariant(), 0 },
    };
    for (const QVariantList& values : entries) {
        Statement statement(*db, insert);
        for (int i = 0; i < values.size(); ++i)
            statement.bind(i + 1, values.at(i));
        statement.step();
    }
    QBuffer exported;
    exported.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writePlaceExport(exported, *db, kCash));

    // Guessed mapping, reading and writing run with no hand-set options, as a first import of an
    // unknown file would.
    const QList<CsvRecord> records = recordsOf(exported.data());
    const ColumnMapping mapping = guessMapping(records);
    const StatementReading reading = readStatementRows(records, mapping, QStringLiteral("未記入"));
    EXPECT_TRUE(reading.problems.isEmpty());
    writeStatementRows(*db, shown, kCard, reading.rows);

    QBuffer again;
    again.open(QIODevice::WriteOnly);
    ASSERT_TRUE(writePlaceExport(again, *db, kCard));
    // The two exports, one from each place, must match byte for byte, so every value, null and
    // note survived the round trip.
    EXPECT_EQ(again.data(), exported.data());
    EXPECT_EQ(storedRows(kCard).size(), readTable(*db, kCash).size());
}

} // namespace
