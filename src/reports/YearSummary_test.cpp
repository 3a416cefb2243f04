/*
 * Checks computeYearSummary and its helpers against fixed dates: the headers a today gives, the
 * column each date falls into, zero texts for an empty ledger, how amounts reach the total rows
 * and each matching category row, how shares round, that a PlaceTable and the entries read from it
 * give the same summary, and that totals are exact decimals matching the status bar. The helpers
 * received and paid build a LedgerEntry with the amount in the received or the paid-out field.
 * columnsUsed reads back which month columns of a row hold anything.
 */
#include "reports/YearSummary.h"

#include "core/PlaceTable.h"
#include "core/Tables.h"
#include "core/TextRules.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The fifth field of LedgerEntry is the amount received and the fourth, left 0, the amount paid
// out, as the expected totals in AmountsGoToTotalsAndToEveryMatchingCategoryRow show; the summary
// counts it in row 0, the income total.
LedgerEntry received(const QDate& date, double amount, const QString& category = QStringLiteral("給料"))
{
    return LedgerEntry { date, category, QStringLiteral("摘要"), 0, amount, 0, 0 };
}

// Puts the amount in the fourth field, paid out, which the summary counts in row 1, the expense
// total.
LedgerEntry paid(const QDate& date, double amount, const QString& category = QStringLiteral("食費"))
{
    return LedgerEntry { date, category, QStringLiteral("摘要"), amount, 0, 0, 0 };
}

// The headers of the columns whose cell in the given row is not "0".
QStringList columnsUsed(const YearSummary& summary, int row)
{
    // Column 0 is the label, so the loop starts at 1; only a cell of exactly "0" counts as unused,
    // so a share row's "0%" counts as used.
    QStringList used;
    for (int c = 1; c <= YearSummary::kMonthColumns; ++c) {
        if (summary.rows.at(row).at(c) != QStringLiteral("0"))
            used << summary.headers.at(c);
    }
    return used;
}

// Thirteen "0" texts, what rows[r].mid(1) looks like for a row with nothing counted.
QStringList zeros() { return QStringList(YearSummary::kMonthColumns, QStringLiteral("0")); }

} // namespace

// With today on 10 January 2026 the year starts on 10 January 2025, so 初月 is January 2025, 2月 to
// 12月 follow, and 終月 is January 2026.
TEST(YearSummary, HeadersFollowTheMonthOfToday)
{
    const struct {
        const char* name;
        QDate today;
        QStringList headers;
    } cases[] = {
        { "January", QDate(2026, 1, 10),
          { "費目", "初月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月", "終月" } },
        { "April", QDate(2026, 4, 1),
          { "費目", "初月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月", "1月", "2月", "3月", "終月" } },
        { "December", QDate(2026, 12, 7),
          { "費目", "初月", "1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "終月" } },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(summaryHeaders(row.today), row.headers);
        // The summary itself must carry the same headers even with no categories and no entries.
        EXPECT_EQ(computeYearSummary(row.today, {}, QList<LedgerEntry>()).headers, row.headers);
    }
}

// Each case puts one received amount of 100 on the date and expects it in exactly one column or
// none. The start day counts and today does not. From 29 February 2028 the year starts on 28
// February 2027, so the 27th is out; from 28 February 2029, 29 February 2028 falls in 初月.
TEST(YearSummary, EachDateLandsInItsMonthColumnOrNowhere)
{
    const struct {
        const char* name;
        QDate today;
        QDate date;
        const char* column; // nullptr: counted nowhere
    } cases[] = {
        { "dated today", QDate(2026, 11, 15), QDate(2026, 11, 15), nullptr },
        { "exactly one year before", QDate(2026, 11, 15), QDate(2025, 11, 15), "初月" },
        { "the day before that", QDate(2026, 11, 15), QDate(2025, 11, 14), nullptr },
        { "15 Nov: last year's 31 Oct", QDate(2026, 11, 15), QDate(2025, 10, 31), nullptr },
        { "15 Nov: last year's 30 Nov", QDate(2026, 11, 15), QDate(2025, 11, 30), "初月" },
        { "15 Nov: this year's 30 Nov", QDate(2026, 11, 15), QDate(2026, 11, 30), nullptr },
        { "15 Nov: this year's 14 Nov", QDate(2026, 11, 15), QDate(2026, 11, 14), "終月" },
        { "15 Nov: this year's 20 Oct", QDate(2026, 11, 15), QDate(2026, 10, 20), "10月" },
        { "15 Nov: last year's 1 Dec", QDate(2026, 11, 15), QDate(2025, 12, 1), "12月" },
        { "15 Nov: this year's 1 Jan", QDate(2026, 11, 15), QDate(2026, 1, 1), "1月" },
        { "7 Dec: last year's 31 Dec", QDate(2026, 12, 7), QDate(2025, 12, 31), "初月" },
        { "7 Dec: this year's 6 Dec", QDate(2026, 12, 7), QDate(2026, 12, 6), "終月" },
        { "1st: a year ago", QDate(2026, 4, 1), QDate(2025, 4, 1), "初月" },
        { "1st: last day of that month", QDate(2026, 4, 1), QDate(2025, 4, 30), "初月" },
        { "1st: yesterday", QDate(2026, 4, 1), QDate(2026, 3, 31), "3月" },
        { "in the future", QDate(2026, 4, 1), QDate(2027, 1, 1), nullptr },
        { "older than a year", QDate(2026, 4, 1), QDate(2024, 12, 31), nullptr },
        { "January: last year's 31 Dec", QDate(2026, 1, 10), QDate(2025, 12, 31), "12月" },
        { "January: this year's 9 Jan", QDate(2026, 1, 10), QDate(2026, 1, 9), "終月" },
        { "29 Feb: last year's 28 Feb starts the year", QDate(2028, 2, 29), QDate(2027, 2, 28), "初月" },
        { "29 Feb: last year's 27 Feb", QDate(2028, 2, 29), QDate(2027, 2, 27), nullptr },
        { "29 Feb: last year's 1 Mar", QDate(2028, 2, 29), QDate(2027, 3, 1), "3月" },
        { "29 Feb: yesterday", QDate(2028, 2, 29), QDate(2028, 2, 28), "終月" },
        { "28 Feb after a leap year: 28 Feb a year ago", QDate(2029, 2, 28), QDate(2028, 2, 28), "初月" },
        { "28 Feb after a leap year: 29 Feb", QDate(2029, 2, 28), QDate(2028, 2, 29), "初月" },
        { "an entry without a date", QDate(2026, 4, 1), QDate(), nullptr },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const YearSummary summary = computeYearSummary(row.today, {}, { received(row.date, 100) });
        // No expected column means every cell of the income row must stay "0".
        const QStringList expected = row.column ? QStringList { QString::fromUtf8(row.column) } : QStringList();
        EXPECT_EQ(columnsUsed(summary, 0), expected);
        // Income is 100 only when the date lands in a column, so the total and the cells agree on
        // what lies inside the year.
        EXPECT_EQ(summary.income, row.column ? 100 : 0);
    }
    EXPECT_EQ(summaryStart(QDate(2028, 2, 29)), QDate(2027, 2, 28));
}

// Today is 1 April 2026: one payment of 1 on each day from 1 April 2025 to 31 March 2026, 365 in
// all. Column 1 takes the 30 days of April 2025; 終月, April 2026, holds no day before today and
// stays "0".
TEST(YearSummary, OnTheFirstOfAMonthTheLastColumnStaysZero)
{
    const QDate today(2026, 4, 1);
    QList<LedgerEntry> entries;
    // summaryStart gives the inclusive first day; the loop stops before today, which lies outside
    // the year.
    for (QDate day = summaryStart(today); day < today; day = day.addDays(1))
        entries << paid(day, 1);
    const YearSummary summary = computeYearSummary(today, {}, entries);
    EXPECT_EQ(summary.rows[1].at(1), QStringLiteral("30")) << "the whole of April last year";
    EXPECT_EQ(summary.rows[1].at(13), QStringLiteral("0"));
    EXPECT_EQ(summary.expense, 365);
}

// Two categories give the 4 fixed rows plus 2: the fixed labels first, then the category names in
// list order.
TEST(YearSummary, EmptyPlaceGivesZerosEverywhere)
{
    const YearSummary summary = computeYearSummary(QDate(2026, 4, 1), { QStringLiteral("食費"), QStringLiteral("交通費") }, QList<LedgerEntry>());
    ASSERT_EQ(summary.rows.size(), 6);
    const QStringList labels { "収入合計", "支出合計", "収入割合", "支出割合", "食費", "交通費" };
    for (int r = 0; r < summary.rows.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(summary.rows[r].at(0), labels[r]);
        EXPECT_EQ(summary.rows[r].mid(1), zeros());
    }
    EXPECT_EQ(summary.income, 0);
    EXPECT_EQ(summary.expense, 0);
    EXPECT_EQ(summary.balance(), 0);
}

// All entries fall on 20 October 2026 with today 15 November 2026, column 12. Income row: 300 + 20
// = 320. Expense row: 1000 + 50 + 0.5 + 0.25 + 7 = 1057.75. A category row shows received minus
// paid: 食費 gets 300 − 1000 = −700 in both of its rows, 交通費 −0.75; the unlisted name and "食費 "
// reach only the totals.
TEST(YearSummary, AmountsGoToTotalsAndToEveryMatchingCategoryRow)
{
    const QDate today(2026, 11, 15);
    const QDate october(2026, 10, 20); // column 12
    const QStringList categories { "食費", "交通費", "食費" }; // listed twice: two rows
    const QList<LedgerEntry> entries {
        { october, "食費", "外食", 1000, 300, 0, 1 }, // both amounts in one entry
        { october, "削除した費目", "", 50, 20, 0, 2 }, // category no longer listed: totals only
        { october, "交通費", "", 0.5, 0, 0, 3 },
        { october, "交通費", "", 0.25, 0, 0, 4 },
        { october, "食費", "", -400, 0, 0, 5 }, // negative, zero and empty amounts count nowhere
        { october, "食費", "", 0, -10, 0, 6 },
        { october, "食費", "", std::nan(""), std::nan(""), 0, 7 },
        { october, "食費 ", "", 7, 0, 0, 8 }, // exact comparison: a trailing blank is another name
    };
    const YearSummary summary = computeYearSummary(today, categories, entries);
    ASSERT_EQ(summary.rows.size(), 7);
    auto cell = [&](int row) { return summary.rows[row].at(12); };
    EXPECT_EQ(summary.headers.at(12), QStringLiteral("10月"));
    EXPECT_EQ(cell(0), QStringLiteral("320"));
    EXPECT_EQ(cell(1), QStringLiteral("1057.75"));
    EXPECT_EQ(cell(4), QStringLiteral("-700"));
    EXPECT_EQ(cell(5), QStringLiteral("-0.75"));
    EXPECT_EQ(cell(6), QStringLiteral("-700"));
    EXPECT_EQ(summary.rows[6].at(0), QStringLiteral("食費"));
    EXPECT_EQ(summary.income, 320);
    EXPECT_EQ(summary.expense, 1057.75);
    // 320 − 1057.75.
    EXPECT_EQ(summary.balance(), -737.75);
    // Rows 2 and 3 are left out: their other columns hold "0%", which columnsUsed counts as used.
    for (int row : { 0, 1, 4, 5, 6 })
        EXPECT_EQ(columnsUsed(summary, row), QStringList { QStringLiteral("10月") }) << row;
}

// Each month's share is rounded on its own: thirds give 33% three times, so the row sums to 99%;
// an eighth, 12.5%, becomes 13% and seven eighths, 87.5%, becomes 88%. When the year's income is
// 0, the income share row keeps plain "0" cells while the expense share row still shows
// percentages.
TEST(YearSummary, SharesAreRoundedOneByOneHalvesAwayFromZero)
{
    const QDate today(2026, 4, 1);
    const QDate may(2025, 5, 10), june(2025, 6, 10), july(2025, 7, 10); // columns 2, 3, 4
    const struct {
        const char* name;
        QList<LedgerEntry> entries;
        int row;
        QStringList firstFour; // columns 1 to 4
    } cases[] = {
        { "thirds", { received(may, 1), received(june, 1), received(july, 1) }, 2, { "0%", "33%", "33%", "33%" } },
        { "eighths", { received(may, 1), received(june, 7) }, 2, { "0%", "13%", "88%", "0%" } },
        { "expense eighths", { paid(may, 7), paid(june, 1) }, 3, { "0%", "88%", "13%", "0%" } },
        { "income 0: its share row keeps 0", { paid(may, 5) }, 2, { "0", "0", "0", "0" } },
        { "income 0: the expense row still shows shares", { paid(may, 5) }, 3, { "0%", "100%", "0%", "0%" } },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const YearSummary summary = computeYearSummary(today, {}, row.entries);
        EXPECT_EQ(summary.rows[row.row].mid(1, 4), row.firstFour);
        // With today on the 1st, 終月 holds no days, so its share is "0%", or "0" when that row's
        // yearly total is 0.
        const QString last = summary.rows[row.row].at(13);
        EXPECT_TRUE(last == QStringLiteral("0%") || last == QStringLiteral("0")) << last.toStdString();
    }
}

// The window reads the place from memory; the same entries as plain values must give the
// same summary, also for rows the file holds in odd forms.
TEST(YearSummary, PlaceTableGivesTheSameSummaryAsItsEntries)
{
    // Rows are inserted into the database of a TestSupport ledger and read back through
    // PlaceTable, so the odd forms go through the same reading as stored data.
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    const QString table = QStringLiteral("現金");
    // Field 0 is the date, 1 the category, 3 paid out and 4 received, going by the totals expected
    // below. The odd forms are a slash date, a text that is no date, a null category and amount,
    // and an amount with a unit.
    const QList<FieldValues> stored {
        { { 0, "2025-04-01" }, { 1, "食費" }, { 3, 1000 }, { 4, 300 } },
        { { 0, "2025/12/31" }, { 1, "交通費" }, { 3, 240.5 }, { 4, 0 } },
        { { 0, "2026-03-31" }, { 1, "給料" }, { 3, 0 }, { 4, 250000 } },
        { { 0, "2026-04-01" }, { 1, "給料" }, { 3, 0 }, { 4, 9 } }, // today
        { { 0, "not a date" }, { 1, "食費" }, { 3, 5 }, { 4, 0 } },
        { { 0, "2025-08-08" }, { 1, QVariant() }, { 3, QVariant() }, { 4, 70 } },
        { { 0, "2025-08-09" }, { 1, "未登録" }, { 3, "12円" }, { 4, 0 } },
    };
    for (const FieldValues& row : stored)
        insertRow(*db, table, row);
    PlaceTable place;
    place.open(*db, table);
    QList<LedgerEntry> entries;
    // entryAt gives the plain entry for each row the table holds; both summaries are then built
    // from the same rows.
    for (qsizetype row = 0; row < place.count(); ++row)
        entries << entryAt(place, row);

    const QStringList categories { "食費", "交通費", "給料", "食費" };
    // Three todays move the window: two start the year on a 1st, and 31 December 2025 ends it on a
    // month's last day.
    for (const QDate& today : { QDate(2026, 4, 1), QDate(2026, 1, 1), QDate(2025, 12, 31) }) {
        SCOPED_TRACE(today.toString(Qt::ISODate).toStdString());
        const YearSummary fromTable = computeYearSummary(today, categories, place);
        const YearSummary fromEntries = computeYearSummary(today, categories, entries);
        EXPECT_EQ(fromTable.headers, fromEntries.headers);
        EXPECT_EQ(fromTable.rows, fromEntries.rows);
        EXPECT_EQ(fromTable.income, fromEntries.income);
        EXPECT_EQ(fromTable.expense, fromEntries.expense);
    }
    const YearSummary april = computeYearSummary(QDate(2026, 4, 1), categories, place);
    // For 1 April 2026 these are the start day's 300, the 250000 of 31 March and the 70 with a
    // null category; the 9 dated today is out.
    EXPECT_EQ(april.income, 300 + 250000 + 70);
    // The "12円" row counts as 12, and the row with no readable date counts as nothing.
    EXPECT_EQ(april.expense, 1000 + 240.5 + 12);
    EXPECT_EQ(april.rows[4].at(1), QStringLiteral("-700"));
    EXPECT_EQ(april.rows[5].at(9), QStringLiteral("-240.5")) << "12月 of an April year is column 9";
}

// Both windows sum the same amounts: the summary's totals and the status bar's panels show
// the same figures for a year's entries, without the noise of binary fractions.
TEST(YearSummary, TotalsAreExactAndMatchTheStatusBar)
{
    // Amounts alternate between May and June. In "tenths", 0.1 + 0.2 must read "0.3" and not a
    // binary sum. In "near 10^14", income 99999999999999 + 0.25 shows to 15 digits as
    // "99999999999999.2", while the balance keeps −0.25.
    const QDate today(2026, 4, 1);
    const QDate may(2025, 5, 10), june(2025, 6, 10);
    const struct {
        const char* name;
        QList<std::pair<double, double>> amounts; // (paid out, received), in May and June by turns
        const char* income;
        const char* expense;
        const char* balance;
    } cases[] = {
        { "tenths", { { 0, 0.1 }, { 0, 0.2 }, { 0.3, 0 } }, "0.3", "0.3", "0" },
        { "tenths in one month", { { 0.3, 0.1 }, { 0, 0 }, { 0, 0.2 } }, "0.3", "0.3", "0" },
        { "hundredths", { { 12.34, 0.01 }, { 0.66, 12.99 } }, "13", "13", "0" },
        { "third decimals", { { 0.001, 0.002 }, { 0.002, 0.001 }, { 0, 0.003 } }, "0.006", "0.003", "0.003" },
        { "near 10^14", { { 99999999999999.5, 0 }, { 0, 99999999999999 }, { 0, 0.25 } }, "99999999999999.2", "99999999999999.5", "-0.25" }, // shown to 15 digits
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TestSupport::TempLedger ledger;
        auto db = ledger.open();
        const QString table = QStringLiteral("現金");
        for (qsizetype i = 0; i < row.amounts.size(); ++i) {
            // Even indices go to May and odd ones to June.
            const QDate date = i % 2 ? june : may;
            insertRow(*db, table, { { 0, date.toString(Qt::ISODate) }, { 1, "食費" }, { 3, row.amounts[i].first }, { 4, row.amounts[i].second } });
        }
        PlaceTable place;
        place.open(*db, table);

        const YearSummary summary = computeYearSummary(today, { QStringLiteral("食費") }, place);
        EXPECT_EQ(numberText(summary.income), QString::fromLatin1(row.income));
        EXPECT_EQ(numberText(summary.expense), QString::fromLatin1(row.expense));
        EXPECT_EQ(numberText(summary.balance()), QString::fromLatin1(row.balance));
        // Panel 0 of tableTotals is compared with the expense, 1 with the income and 2 with the
        // balance, each formatted by panelText.
        const auto panels = tableTotals(place).texts();
        EXPECT_EQ(panels[0], panelText(summary.expense));
        EXPECT_EQ(panels[1], panelText(summary.income));
        EXPECT_EQ(panels[2], panelText(summary.balance()));
    }

    // The month cells are exact too: 0.1 + 0.2 received and 0.3 paid in one month.
    const YearSummary month = computeYearSummary(today, { QStringLiteral("食費") },
                                                 { received(may, 0.1, QStringLiteral("食費")), received(may, 0.2, QStringLiteral("食費")), paid(may, 0.3) });
    // Received 0.1 + 0.2 in May must read "0.3", and the category cell 0.3 − 0.3 must be exactly
    // "0".
    EXPECT_EQ(month.rows[0].at(2), QStringLiteral("0.3"));
    EXPECT_EQ(month.rows[4].at(2), QStringLiteral("0"));
    EXPECT_EQ(month.balance(), 0);
}
