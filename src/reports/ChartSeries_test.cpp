/*
 * Tests the chart sums against a fresh temporary ledger that holds a cash place and a bank place.
 * Each test writes rows through Ledger::add, then either opens a place as a PlaceTable or passes
 * the database, and compares the computed series with sums worked by hand. The cases cover the
 * fiscal calendar's clamped start days, month sums and balances with undated, negative and
 * fractional amounts, the grouping of small categories, year-end trend balances, a shown place
 * from memory mixed with places from the file, the year chooser's range, and the amount and share
 * texts.
 */
#include "reports/ChartSeries.h"

#include "catalog/Catalog.h"
#include "core/Tables.h"
#include "core/TextRules.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// One entry: date text ("" for none), category, paid-out and received amounts.
struct Row {
    const char* date;
    const char* category;
    double paidOut;
    double received;
};

const QString kCash = QStringLiteral("現金");
const QString kBank = QStringLiteral("銀行");

// A fresh ledger with a bank beside the cash; rows go into either.
struct Ledger {
    TestSupport::TempLedger ledger;
    std::unique_ptr<Database> db = ledger.open();

    // A fresh ledger is expected to hold the cash place already; only the bank is added.
    Ledger() { EXPECT_EQ(addPlace(*db, kBank), AddPlaceResult::Added); }

    void add(const QString& place, std::initializer_list<Row> rows)
    {
        // Each row goes in by column: date, category, an empty note, paid-out, received and a tax
        // flag of 0.
        for (const Row& row : rows)
            insertRow(*db, place, { { 0, row.date }, { 1, QString::fromUtf8(row.category) }, { 2, "" },
                                    { 3, row.paidOut }, { 4, row.received }, { 5, 0 } });
    }
    PlaceTable open(const QString& place)
    {
        PlaceTable table;
        table.open(*db, place);
        return table;
    }
};

// An April 1 start and a five-year trend unless told otherwise.
ChartRequest request(int fiscalYear, const char* startdate = "4/1", int trendYears = 5)
{
    return { fiscalYear, FiscalCalendar::fromSetting(QString::fromUtf8(startdate)), trendYears };
}

TEST(ChartSeries, FiscalYearStartsOnTheSettingsDay)
{
    struct Case {
        const char* setting;
        int fiscalYear;
        QDate start;
    } const cases[] = {
        { "4/1", 2026, QDate(2026, 4, 1) },
        { "1/1", 2026, QDate(2026, 1, 1) },
        { "2026/10/1", 2030, QDate(2030, 10, 1) }, // a whole date lends its month and day
        { "2/29", 2024, QDate(2024, 2, 29) },
        { "2/29", 2025, QDate(2025, 2, 28) }, // the month's last day when the year lacks it
        { "not a date", 2026, QDate(2026, 4, 1) },
    };
    // Each case also checks that the start day and the day before it fall in consecutive fiscal
    // years, the boundary yearOf decides.
    for (const Case& c : cases) {
        const FiscalCalendar calendar = FiscalCalendar::fromSetting(QString::fromUtf8(c.setting));
        EXPECT_EQ(calendar.yearStart(c.fiscalYear), c.start) << c.setting << " " << c.fiscalYear;
        EXPECT_EQ(calendar.yearOf(c.start), c.fiscalYear) << c.setting;
        EXPECT_EQ(calendar.yearOf(c.start.addDays(-1)), c.fiscalYear - 1) << c.setting;
    }
}

TEST(ChartSeries, MonthsOfAYearFromAprilWithEmptyMonthsFractionsAndNegativeBalances)
{
    Ledger ledger;
    ledger.add(kCash, {
        { "2025-03-31", "食費", 1000, 0 }, // before the year: only in the balances
        { "2025-04-01", "給料", 0, 300 },
        { "2025-04-30", "食費", 0.1, 0 },
        { "2025-04-30", "食費", 0.2, 0 },
        { "2025-06-15", "家賃", 500, 0 },
        { "2025-06-15", "家賃", -50, 0 }, // a negative amount moves the balance, not the bars
        { "2026-03-31", "給料", 0, 0.7 },
        { "2026-04-01", "給料", 0, 9999 }, // the next year
        { "", "食費", 0, 40 }, // no date: counts as earliest in every balance
    });
    const ChartSeries series = computeChartSeries(request(2025), ledger.open(kCash));

    ASSERT_EQ(series.months.size(), 12);
    EXPECT_EQ(series.start, QDate(2025, 4, 1));
    EXPECT_EQ(series.end, QDate(2026, 4, 1));
    struct Expect {
        int k;
        QDate first;
        double income;
        double expense;
        double balance;
    } const expected[] = {
        { 0, QDate(2025, 4, 1), 300, 0.3, -1000 + 40 + 300 - 0.3 },
        { 1, QDate(2025, 5, 1), 0, 0, -660.3 },
        { 2, QDate(2025, 6, 1), 0, 500, -1110.3 },
        { 9, QDate(2026, 1, 1), 0, 0, -1110.3 },
        { 11, QDate(2026, 3, 1), 0.7, 0, -1109.6 },
    };
    // Month 0's balance is -1000 from March, +40 undated, +300 and -0.3 from April: -660.3. June
    // adds -500 and, from the -50 paid-out, +50: -1110.3. The 0.7 of March 2026 gives -1109.6.
    for (const Expect& e : expected) {
        const ChartMonth& month = series.months.at(e.k);
        EXPECT_EQ(month.first, e.first) << e.k;
        EXPECT_EQ(month.income.value(), e.income) << e.k;
        // Exact equality with 0.3 holds only because the sums are exact: 0.1 + 0.2 in plain
        // doubles is 0.30000000000000004.
        EXPECT_EQ(month.expense.value(), e.expense) << e.k;
        EXPECT_EQ(month.closingBalance.value(), e.balance) << e.k;
    }
    EXPECT_EQ(series.months.at(11).end, QDate(2026, 4, 1));
    // Income is 300 + 0.7, without the next year's 9999 or the undated 40; expense is 0.3 + 500,
    // without the -50.
    EXPECT_EQ(series.income.value(), 300.7);
    EXPECT_EQ(series.expense.value(), 500.3);
}

TEST(ChartSeries, AYearFromThe29thOfFebruaryEndsOnTheNextYearsLastFebruaryDay)
{
    Ledger ledger;
    ledger.add(kCash, {
        { "2023-02-28", "給料", 0, 10 }, // the first day of fiscal 2023
        { "2023-03-27", "給料", 0, 20 },
        { "2023-03-28", "給料", 0, 40 }, // the second month starts on the 28th
        { "2024-02-28", "給料", 0, 80 }, // the last day of fiscal 2023
        { "2024-02-29", "給料", 0, 160 }, // the first of fiscal 2024
    });
    const PlaceTable table = ledger.open(kCash);
    const ChartSeries series = computeChartSeries(request(2023, "2/29"), table);
    // The 2/29 start clamps to 2023-02-28 and the year ends 2024-02-29, so the row of 2024-02-28
    // is still in month 11.
    EXPECT_EQ(series.start, QDate(2023, 2, 28));
    EXPECT_EQ(series.end, QDate(2024, 2, 29));
    EXPECT_EQ(series.months.at(1).first, QDate(2023, 3, 28));
    // Month 0 runs through 2023-03-27: 10 + 20.
    EXPECT_EQ(series.months.at(0).income.value(), 30);
    EXPECT_EQ(series.months.at(1).income.value(), 40);
    EXPECT_EQ(series.months.at(11).income.value(), 80);
    EXPECT_EQ(series.income.value(), 150);

    const ChartSeries next = computeChartSeries(request(2024, "2/29"), table);
    EXPECT_EQ(next.months.at(0).first, QDate(2024, 2, 29));
    EXPECT_EQ(next.months.at(0).income.value(), 160);
    // 2025 lacks 29 February, so fiscal 2024 ends 2025-02-28.
    EXPECT_EQ(next.end, QDate(2025, 2, 28));
}

TEST(ChartSeries, SmallCategoriesAreGroupedAsOther)
{
    Ledger ledger;
    ledger.add(kCash, {
        { "2025-05-01", "食費", 6000, 0 },
        { "2025-05-02", "家賃", 3000, 0 },
        { "2025-05-03", "交通", 810, 0 }, // 8.1 %
        { "2025-05-04", "本", 150, 0 }, // 1.5 %
        { "2025-05-05", "その他", 40, 0 }, // the category of that name joins the group
        { "2025-05-06", "菓子", 0, 500 }, // income only: no slice
        { "2024-05-06", "車", 9999, 0 }, // another year
    });
    // The year's expense is 6000 + 3000 + 810 + 150 + 40 = 10000; 本 at 1.5 % and その他 at 0.4 % form
    // one slice of 190, and the 2024 row lies outside the year.
    const ChartSeries series = computeChartSeries(request(2025), ledger.open(kCash));
    ASSERT_EQ(series.slices.size(), 4);
    struct Expect {
        const char* name;
        double amount;
        double share;
    } const expected[] = {
        { "食費", 6000, 0.6 },
        { "家賃", 3000, 0.3 },
        { "交通", 810, 0.081 },
        { "その他", 190, 0.019 },
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(series.slices.at(i).name, QString::fromUtf8(expected[i].name)) << i;
        EXPECT_EQ(series.slices.at(i).amount.value(), expected[i].amount) << i;
        // The share comes from a division, so it is compared within a tolerance.
        EXPECT_NEAR(series.slices.at(i).share, expected[i].share, 1e-12) << i;
    }
    // The grouped names keep their order of first appearance.
    EXPECT_EQ(series.slices.at(3).categories, (QStringList { QStringLiteral("本"), QStringLiteral("その他") }));
}

TEST(ChartSeries, TrendHoldsTheBalanceAtEachYearsEnd)
{
    Ledger ledger;
    ledger.add(kCash, {
        { "2021-04-01", "給料", 0, 1000 },
        { "2022-03-31", "家賃", 300, 0 },
        { "2023-01-01", "家賃", 2000, 0 },
        { "2025-04-01", "給料", 0, 5000.5 },
    });
    // Four trend years, 2022 to 2025; the 2021 row precedes them all yet counts in every balance.
    const ChartSeries series = computeChartSeries(request(2025, "4/1", 4), ledger.open(kCash));
    struct Expect {
        int year;
        double balance;
    } const expected[] = { { 2022, -1300 }, { 2023, -1300 }, { 2024, -1300 }, { 2025, 3700.5 } };
    // Fiscal 2022 ends 2023-04-01, after all three early rows: 1000 - 300 - 2000 = -1300. The
    // 5000.5 of 2025-04-01 first counts at fiscal 2025's end.
    ASSERT_EQ(series.trend.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(series.trend.at(i).fiscalYear, expected[i].year);
        EXPECT_EQ(series.trend.at(i).closingBalance.value(), expected[i].balance) << expected[i].year;
    }
}

TEST(ChartSeries, AllPlacesAddTheFilesPlacesAndLeaveTheShownOneAsItIs)
{
    Ledger ledger;
    ledger.add(kCash, { { "2025-04-10", "食費", 700, 0 } });
    ledger.add(kBank, { { "2025-04-25", "給料", 0, 200000 }, { "2025-05-27", "家賃", 80000, 0 } });
    PlaceTable shown = ledger.open(kCash);
    // The memory holds an entry the file does not: the shown place is read from memory.
    shown.append(*ledger.db, { QDate(2025, 4, 11), QStringLiteral("食費"), {}, 300, 0, 0 });
    // Cash comes from the shown table, 700 + 300; the bank comes from the file.
    const ChartSeries series = computeChartSeries(request(2025), *ledger.db, { kCash, kBank }, &shown);
    EXPECT_EQ(series.months.at(0).income.value(), 200000);
    EXPECT_EQ(series.months.at(0).expense.value(), 1000);
    EXPECT_EQ(series.months.at(1).expense.value(), 80000);
    // Balance at May's end: 200000 - 1000 - 80000 = 119000.
    EXPECT_EQ(series.months.at(1).closingBalance.value(), 119000);
    EXPECT_EQ(shown.name(), kCash);
    // The shown table still holds its in-memory entry after the calculation.
    EXPECT_EQ(shown.count(), 2);

    // The bank alone, read from the file.
    const ChartSeries bank = computeChartSeries(request(2025), *ledger.db, { kBank }, &shown);
    // Cash is not among the places, so the shown table is not used and only the bank's 80000
    // counts.
    EXPECT_EQ(bank.expense.value(), 80000);
    ASSERT_EQ(bank.slices.size(), 1);
    EXPECT_EQ(bank.slices.at(0).name, QStringLiteral("家賃"));
}

TEST(ChartSeries, YearRangeCoversTheEntriesAndToday)
{
    Ledger ledger;
    ledger.add(kCash, { { "2026-01-05", "食費", 1, 0 }, { "2019-04-01", "食費", 1, 0 }, { "", "食費", 1, 0 } });
    const auto range = chartYearRange(ledger.open(kCash), FiscalCalendar {}, QDate(2027, 5, 1));
    // 2019-04-01 is fiscal 2019, 2026-01-05 is fiscal 2025 and today is fiscal 2027; the undated
    // row is skipped.
    EXPECT_EQ(range, std::make_pair(2019, 2027));
    Ledger empty;
    // With no entries the range is today's fiscal year alone: 2027-03-31 falls in fiscal 2026.
    EXPECT_EQ(chartYearRange(empty.open(kCash), FiscalCalendar {}, QDate(2027, 3, 31)), std::make_pair(2026, 2026));
}

TEST(ChartSeries, AmountTexts)
{
    struct Case {
        double amount;
        const char* text;
    } const cases[] = {
        { 0, "0円" }, { 999, "999円" }, { 1000, "1,000円" }, { -1234567, "-1,234,567円" },
        { 123456.5, "123,456.5円" }, { -100, "-100円" }, { 0.25, "0.25円" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(yenText(c.amount), QString::fromUtf8(c.text)) << c.amount;
    // 12.34 is rounded to one decimal.
    EXPECT_EQ(shareText(0.1234), QStringLiteral("12.3%"));
}

} // namespace
