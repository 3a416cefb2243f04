/*
 * Checks the ledger rules with Google Test, mostly by reaching the same answer two ways. Hand-made
 * cases pin EntryPassesFilter, the row texts and the panel sums. The other tests write a temporary
 * ledger file with TestSupport::TempLedger and insertRow, then open a PlaceTable on it. They
 * require filterPlaceTable to return exactly the rows and flags the per-entry rule gives, and
 * FormatLedgerCell to equal the row texts. They also require the totals the table keeps to equal a
 * fold of a freshly read table after each append, update and removal, and the table's inDateOrder
 * flag to match its rows as stored.
 */
#include "ledger/LedgerRules.h"

#include "core/Tables.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {
// Builds an entry with a fixed note and id, since the filter reads only the date and category;
// amounts and tax default to zero.
LedgerEntry entry(QDate date, QString category, double paidOut = 0, double received = 0, int tax = 0)
{
    return LedgerEntry { date, std::move(category), QStringLiteral("メモ"), paidOut, received, tax, 1 };
}
}

TEST(LedgerFilter, YearMonthDayAndCategory)
{
    const FilterSelection all;
    // Builds a selection from its parts, with the category defaulting to 全費目; passing {} leaves a
    // part as none.
    auto with = [](std::optional<QString> year, std::optional<int> month, std::optional<int> day, QString category = kAllCategories) {
        return FilterSelection { std::move(year), month, day, std::move(category) };
    };
    const QDate may26(2001, 5, 26);
    const struct {
        const char* name;
        LedgerEntry entry;
        FilterSelection selection;
        bool passes;
    } cases[] = {
        { "all none", entry(may26, QStringLiteral("食費")), all, true },
        { "year matches", entry(may26, QStringLiteral("食費")), with(QStringLiteral("2001"), {}, {}), true },
        { "year differs", entry(may26, QStringLiteral("食費")), with(QStringLiteral("2002"), {}, {}), false },
        { "year compared as text", entry(may26, QStringLiteral("食費")), with(QStringLiteral("02001"), {}, {}), false },
        { "month", entry(may26, QStringLiteral("食費")), with({}, 5, {}), true },
        { "month differs", entry(may26, QStringLiteral("食費")), with({}, 6, {}), false },
        { "day of every month of the year", entry(QDate(2001, 8, 15), QStringLiteral("x")), with(QStringLiteral("2001"), {}, 15), true },
        { "day differs", entry(QDate(2001, 8, 16), QStringLiteral("x")), with(QStringLiteral("2001"), {}, 15), false },
        { "whole month, day none", entry(QDate(2001, 5, 1), QStringLiteral("x")), with(QStringLiteral("2001"), 5, {}), true },
        { "全費目 lets every category through", entry(may26, QStringLiteral("何でも")), all, true },
        { "empty category under 全費目", entry(may26, QString()), all, true },
        { "category equal", entry(may26, QStringLiteral("食費")), with({}, {}, {}, QStringLiteral("食費")), true },
        { "category differs", entry(may26, QStringLiteral("食費")), with({}, {}, {}, QStringLiteral("交通費")), false },
        { "stored with blanks", entry(may26, QStringLiteral("  食費 ")), with({}, {}, {}, QStringLiteral("食費")), true },
        { "stored with ideographic spaces", entry(may26, QStringLiteral("　食費　")), with({}, {}, {}, QStringLiteral("食費")), true },
        { "case counts", entry(may26, QStringLiteral("food")), with({}, {}, {}, QStringLiteral("Food")), false },
        { "no date passes only without date filters", entry(QDate(), QStringLiteral("x")), with({}, 5, {}), false },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The trace names the case, so a failing expectation reports which row of the table
        // failed.
        EXPECT_EQ(EntryPassesFilter(row.entry, row.selection), row.passes);
    }
}

TEST(LedgerFilter, TableScanAgreesWithTheRuleAndReportsFlagsToNormalise)
{
    // Each test gets its own temporary ledger file, opened as a database.
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    const QString table = QStringLiteral("現金");
    const struct {
        const char* date;
        const char* category;
        QVariant tax;
    } rows[] = {
        { "2001-05-26", "食費", 1 }, { "2001-05-15", "　食費", QVariant() }, { "2001-06-15", "交通費", 0 },
        { "2002-05-15", "食費", 7 }, { "2001-05-15", "交通費", 1 },
    };
    // Column 0 is the date, 1 the category and 5 the tax flag; row 1 has a leading ideographic
    // space and an empty flag, and row 3 has a flag of 7.
    for (const auto& row : rows)
        insertRow(*db, table, { { 0, QString::fromLatin1(row.date) }, { 1, QString::fromUtf8(row.category) }, { 5, row.tax } });
    PlaceTable place;
    // Reads the stored rows into the PlaceTable that every filter call below works on.
    place.open(*db, table);

    // No filter at all; a year with a day but no month, which lets rows 1, 2 and 4 pass; a month
    // with a category; and a year no row has.
    const FilterSelection selections[] = {
        {},
        { QStringLiteral("2001"), {}, 15, kAllCategories },
        { {}, 5, {}, QStringLiteral("食費") },
        { QStringLiteral("1999"), {}, {}, kAllCategories },
    };
    for (const FilterSelection& selection : selections) {
        const FilterResult result = filterPlaceTable(place, selection);
        std::vector<qint32> expected;
        QList<qsizetype> toNormalise;
        // The expected answer comes from applying the per-entry rule to each row in stored order,
        // noting flags other than 0 and 1 among the rows that pass.
        for (qsizetype row = 0; row < place.count(); ++row) {
            if (EntryPassesFilter(entryAt(place, row), selection)) {
                expected.push_back(qint32(row));
                if (place.taxFlag(row) != 1 && place.taxFlag(row) != 0)
                    toNormalise << row;
            }
        }
        EXPECT_EQ(result.rows, expected);
        EXPECT_EQ(result.taxToNormalise, toNormalise);
    }
    // Rows 0, 1 and 3 are May entries of 食費, row 1 only after trimming; row 2 is in June and row 4
    // is 交通費.
    EXPECT_EQ(filterPlaceTable(place, { {}, 5, {}, QStringLiteral("食費") }).rows, (std::vector<qint32> { 0, 1, 3 }));
    EXPECT_EQ(filterPlaceTable(place, {}).taxToNormalise, (QList<qsizetype> { 1, 3 })) << "the empty flag and the 7";
}

TEST(LedgerRow, SevenTextsInColumnOrder)
{
    // Category and note show as stored, blanks included; an empty amount shows as an empty text,
    // and every flag but 1 shows as 不適用.
    const struct {
        const char* name;
        LedgerEntry entry;
        std::array<const char*, 7> texts;
    } cases[] = {
        { "plain", { QDate(2001, 5, 26), QStringLiteral(" 食費 "), QStringLiteral("昼食"), 1500, 0, 1, 12 },
          { "2001/05/26", " 食費 ", "昼食", "1500", "0", "適用", "12" } },
        { "fraction and no tax", { QDate(2026, 12, 1), QStringLiteral("x"), QString(), 12.5, 1000000, 0, 7 },
          { "2026/12/01", "x", "", "12.5", "1000000", "不適用", "7" } },
        { "empty flag and amounts", { QDate(2026, 1, 9), QString(), QString(), std::nan(""), -3, PlaceTable::kNullTax, 99999 },
          { "2026/01/09", "", "", "", "-3", "不適用", "99999" } },
        { "other flag", { QDate(2026, 1, 9), QString(), QString(), 0, 0, 2, 40000 },
          { "2026/01/09", "", "", "0", "0", "不適用", "40000" } },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const auto texts = FormatLedgerRow(row.entry);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(texts[size_t(i)], QString::fromUtf8(row.texts[size_t(i)])) << "column " << i;
    }
}

TEST(LedgerTotals, PanelsShowExactSums)
{
    const double nan = std::nan("");
    // Each case gives the amounts in the order they are folded, then the three panel texts: paid
    // out, received, balance.
    const struct {
        const char* name;
        std::vector<double> paidOut;
        std::vector<double> received;
        std::array<const char*, 3> texts;
    } cases[] = {
        { "no records", {}, {}, { "0円", "0円", "0円" } },
        { "one payment", { 1500 }, { 0 }, { "1500円", "0円", "-1500円" } },
        { "two payments and an income", { 300, 200, 0 }, { 0, 0, 1000 }, { "500円", "1000円", "500円" } },
        { "fraction", { 12.5 }, { 0 }, { "12.5円", "0円", "-12.5円" } },
        { "fractions that binary cannot hold", { 0.1, 0.2 }, { 0, 0 }, { "0.3円", "0円", "-0.3円" } },
        { "empty amounts add nothing", { nan, 100 }, { nan, nan }, { "100円", "0円", "-100円" } },
        { "shown with fifteen digits", { 1e15, 1 }, { 0, 0 }, { "1E+15円", "0円", "-1E+15円" } },
        { "a tenth each way cancels", { 0.3 }, { 0.1, 0.2 }, { "0.3円", "0.3円", "0円" } },
        { "third decimals cancel", { 0.001, 0.002 }, { 0.003 }, { "0.003円", "0.003円", "0円" } },
        { "negatives", { -0.1, -0.2 }, { -0.3 }, { "-0.3円", "-0.3円", "0円" } },
        // The quarter lies beyond fifteen digits of the paid-out total, but it is not lost.
        { "a quarter beside 10^14", { 1e14, 0.25 }, { 1e14 }, { "100000000000000円", "100000000000000円", "-0.25円" } },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The fold must show 0.3 for 0.1 plus 0.2, which as binary doubles add to
        // 0.30000000000000004, and must keep the -0.25 balance beside 10^14.
        const auto texts = foldTotals(row.paidOut, row.received).texts();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(texts[size_t(i)], QString::fromUtf8(row.texts[size_t(i)]));
    }
}

namespace {

// The six amounts of the totals as a fold of a freshly read table gives them.
PanelTotals freshFold(Database& db, const QString& table)
{
    // Opening a new PlaceTable reads the rows from the file again, so this fold reflects what was
    // stored, not what the kept totals hold.
    PlaceTable fresh;
    fresh.open(db, table);
    std::vector<double> paidOut, received;
    for (qsizetype row = 0; row < fresh.count(); ++row) {
        paidOut.push_back(fresh.paidOut(row));
        received.push_back(fresh.received(row));
    }
    return foldTotals(paidOut, received);
}

} // namespace

TEST(LedgerTotals, KeptTotalsEqualAFullFoldAfterSavesAndDeletes)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // One write to the table; a Remove uses only the row.
    struct Step {
        enum Kind { Append, Update, Remove } kind;
        int row; // the row updated or removed, as it stands before the step
        double paidOut = 0;
        double received = 0;
    };
    const struct {
        const char* name;
        std::vector<std::pair<QVariant, QVariant>> stored; // 出金, 入金 as the file holds them
        std::vector<Step> steps;
    } cases[] = {
        { "whole yen", { { 100, 0 }, { 0, 5000 }, { 250, 0 } },
          { { Step::Append, 0, 300, 0 }, { Step::Update, 1, 0, 4000 }, { Step::Remove, 0 } } },
        { "fractions binary cannot hold", { { 0.1, 0 }, { 0.2, 0 }, { 0, 0.3 } },
          { { Step::Update, 0, 0.7, 0 }, { Step::Append, 0, 0.01, 0.02 }, { Step::Remove, 1 }, { Step::Remove, 0 } } },
        { "finer than hundredths", { { 0.001, 0 }, { 1e-7, 0 }, { 0, 0.003 } },
          { { Step::Remove, 1 }, { Step::Append, 0, 0.0005, 1e-12 }, { Step::Update, 0, 12.345, 0.001 } } },
        { "empty amounts", { { QVariant(), 0 }, { 500, QVariant() }, { QVariant(), QVariant() } },
          { { Step::Update, 0, 20, nan }, { Step::Update, 1, nan, 30 }, { Step::Remove, 2 }, { Step::Append, 0, nan, nan } } },
        { "amounts as text", { { QStringLiteral("120円"), 0 }, { QStringLiteral("abc"), QStringLiteral("3.5") } },
          { { Step::Remove, 0 }, { Step::Update, 0, 1, 2 } } },
        { "large sums beside small fractions", { { 1e14, 0 }, { 0.25, 0 }, { 0, 1e14 }, { 9e14, 0 } },
          { { Step::Remove, 1 }, { Step::Append, 0, 0.75, 0 }, { Step::Update, 0, 99999999999999.5, 0 }, { Step::Remove, 3 } } },
        { "beyond exact sums, taken out again", { { 1e19, 0 }, { 5, 0 }, { 0, -3e20 } },
          { { Step::Remove, 0 }, { Step::Update, 1, 1.5, 0 }, { Step::Append, 0, 2e18, 0 }, { Step::Remove, 2 } } },
        { "an infinity removed", { { inf, 0 }, { 7.5, 0 } }, { { Step::Remove, 0 }, { Step::Append, 0, 2.25, 0 } } },
        { "an infinity replaced", { { 1, -inf }, { 2, 0 } }, { { Step::Update, 0, 1, 4 } } },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        TestSupport::TempLedger ledger;
        auto db = ledger.open();
        const QString table = QStringLiteral("現金");
        // Every row gets the same date and category; column 3 is 出金 and 4 is 入金, so the cases put
        // nulls, texts and infinite values into the amount columns.
        for (const auto& [paidOut, received] : test.stored)
            insertRow(*db, table, { { 0, QStringLiteral("2026-12-12") }, { 1, QStringLiteral("食費") }, { 3, paidOut }, { 4, received } });
        PlaceTable place;
        place.open(*db, table);
        // Compares the three texts and, separately, whether each sum is NaN, so the kept and
        // folded totals must agree on both.
        auto expectFold = [&](const char* when) {
            SCOPED_TRACE(when);
            const PanelTotals kept = tableTotals(place);
            const PanelTotals fold = freshFold(*db, table);
            const auto keptTexts = kept.texts(), foldTexts = fold.texts();
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(keptTexts[size_t(i)], foldTexts[size_t(i)]) << "panel " << i + 1;
            EXPECT_EQ(std::isnan(kept.paidOut.value()), std::isnan(fold.paidOut.value()));
            EXPECT_EQ(std::isnan(kept.received.value()), std::isnan(fold.received.value()));
        };
        expectFold("as read");
        int stepNumber = 0;
        for (const Step& step : test.steps) {
            const std::string when = "after step " + std::to_string(++stepNumber);
            // Every step writes the same date and category, with no note and a tax flag of 0; only
            // the two amounts vary.
            const EntryValues values { QDate(2026, 12, 12), QStringLiteral("食費"), QString(), step.paidOut, step.received, 0 };
            switch (step.kind) {
            case Step::Append:
                place.append(*db, values);
                break;
            case Step::Update:
                // ASSERT ends the case when the update or removal did not happen, since later
                // steps depend on the row numbers it leaves.
                ASSERT_TRUE(place.update(*db, place.id(step.row), values));
                break;
            case Step::Remove:
                ASSERT_EQ(place.removeIds(*db, { place.id(step.row) }), 1);
                break;
            }
            expectFold(when.c_str());
        }
    }
}

namespace {

// Every selection the main window's lists can make, a few impossible ones among them.
std::vector<FilterSelection> everySelection(const QStringList& categories)
{
    // There are six years, none or 1 to 12 for the month, and none or 1 to 31 for the day, giving
    // 6 × 13 × 32 = 2496 selections per category. "1999" has no rows, "0000" is a year QDate
    // cannot hold, and days such as the 31st of April or the 30th of February can match nothing.
    std::vector<FilterSelection> selections;
    const std::optional<QString> years[] = { std::nullopt, QStringLiteral("2023"), QStringLiteral("2024"), QStringLiteral("2025"),
                                             QStringLiteral("1999"), QStringLiteral("0000") };
    std::vector<std::optional<int>> months { std::nullopt }, days { std::nullopt };
    for (int month = 1; month <= 12; ++month)
        months.push_back(month);
    for (int day = 1; day <= 31; ++day)
        days.push_back(day);
    for (const auto& year : years) {
        for (const auto& month : months) {
            for (const auto& day : days) {
                for (const QString& category : categories)
                    selections.push_back({ year, month, day, category });
            }
        }
    }
    return selections;
}

void expectFilterFollowsTheRule(const PlaceTable& place, const std::vector<FilterSelection>& selections)
{
    // Builds the expected rows with the per-entry rule first, then compares the table scan; ASSERT
    // stops at the first selection that differs and prints that selection.
    for (const FilterSelection& selection : selections) {
        std::vector<qint32> expected;
        QList<qsizetype> toNormalise;
        for (qsizetype row = 0; row < place.count(); ++row) {
            if (EntryPassesFilter(entryAt(place, row), selection)) {
                expected.push_back(qint32(row));
                if (place.taxFlag(row) != 1 && place.taxFlag(row) != 0)
                    toNormalise << row;
            }
        }
        const FilterResult result = filterPlaceTable(place, selection);
        ASSERT_EQ(result.rows, expected) << "year " << selection.year.value_or(QStringLiteral("none")).toStdString() << " month "
                                         << selection.month.value_or(0) << " day " << selection.day.value_or(0) << " category "
                                         << selection.category.toStdString();
        ASSERT_EQ(result.taxToNormalise, toNormalise);
    }
}

bool datesAscend(const PlaceTable& place)
{
    // Counts the table as ascending when no row's day number is below the one before it; rows
    // without a date take part with whatever day number the table stores for them.
    for (qsizetype row = 1; row < place.count(); ++row) {
        if (place.julianDay(row) < place.julianDay(row - 1))
            return false;
    }
    return true;
}

} // namespace

TEST(LedgerFilter, DateOrderIsKeptUnderWritesAndFilteringFollowsTheRuleEitherWay)
{
    // Rows around year and month ends, a leap day, the 31st, dates that are no dates, and
    // categories with blanks; once in date order and once with one row out of it.
    const struct {
        const char* name;
        std::vector<const char*> dates;
    } cases[] = {
        { "in date order", { "bad", "2023-12-31", "2024-01-01", "2024-01-01", "2024-01-31", "2024-02-29", "2024-03-01", "2024-03-31",
                             "2024-12-31", "2025-01-01", "2025-05-15", "2025-12-31" } },
        { "one row out of order", { "2024-01-01", "2024-02-29", "2023-12-31", "2024-03-31", "2024-12-31", "2025-01-01" } },
        { "a row without a date inside", { "2024-01-01", "2024-02-29", "", "2024-03-31", "2025-01-01" } },
    };
    // Rows take these categories in turn, so blanks, an ideographic space and an empty category
    // all occur; the filter list adds 全費目 and an empty filter category.
    const char* const categories[] = { "食費", "　食費", "交通費", "" };
    const QStringList filterCategories { kAllCategories, QStringLiteral("食費"), QStringLiteral("交通費"), QString() };
    const std::vector<FilterSelection> selections = everySelection(filterCategories);
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        TestSupport::TempLedger ledger;
        auto db = ledger.open();
        const QString table = QStringLiteral("現金");
        int n = 0;
        for (const char* date : test.dates) {
            // An empty text stores a null date, while "bad" stores text that is no date.
            const QVariant stored = *date ? QVariant(QString::fromLatin1(date)) : QVariant();
            // Row n gets amount n and tax flag n % 3, so every third row carries a flag of 2 that
            // must be reported for normalising.
            insertRow(*db, table, { { 0, stored }, { 1, QString::fromUtf8(categories[n % 4]) }, { 3, n }, { 5, n % 3 } });
            ++n;
        }
        PlaceTable place;
        place.open(*db, table);
        auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            // inDateOrder must follow the rows as they stand after each write, because the binary
            // search relies on it.
            EXPECT_EQ(place.inDateOrder(), datesAscend(place));
            expectFilterFollowsTheRule(place, selections);
        };
        check("as read");
        auto values = [](int y, int m, int d, const char* category) {
            return EntryValues { QDate(y, m, d), QString::fromUtf8(category), QString(), 1, 0, 1 };
        };
        // Each write is followed by a full check; these two appends add a latest date and then an
        // earlier one.
        place.append(*db, values(2025, 12, 31, "食費"));
        check("after an entry at the end");
        place.append(*db, values(2024, 2, 29, "交通費"));
        check("after an entry dated earlier");
        // Redating the last row to 2026-01-01 puts the latest date at the end again.
        ASSERT_TRUE(place.update(*db, place.id(place.count() - 1), values(2026, 1, 1, "食費")));
        check("after moving it to the end");
        // Dating row 1 before row 0 breaks the order near the start.
        ASSERT_TRUE(place.update(*db, place.id(1), values(2022, 6, 30, "食費")));
        check("after dating the second row before the first");
        // When the first row has no valid date, as in the case starting with "bad", 2023-01-01 is
        // used instead.
        const QDate firstDate = place.date(0).isValid() ? place.date(0) : QDate(2023, 1, 1);
        ASSERT_TRUE(place.update(*db, place.id(1), EntryValues { firstDate, QStringLiteral("食費"), QString(), 2, 0, 0 }));
        check("after giving it the first row's date or a later one");
        // Removes two rows at once by id; removeIds reports how many rows went.
        ASSERT_EQ(place.removeIds(*db, { place.id(2), place.id(place.count() - 2) }), 2);
        check("after removing two rows");
        // Collects each row whose day number is below that of the row before it, removes them
        // together, and then checks the flag again.
        QSet<qint64> outOfOrder;
        for (qsizetype row = 1; row < place.count(); ++row) {
            if (place.julianDay(row) < place.julianDay(row - 1))
                outOfOrder << place.id(row);
        }
        if (!outOfOrder.isEmpty()) {
            place.removeIds(*db, outOfOrder);
            check("after removing every row out of order");
        }
    }
}

TEST(LedgerFilter, MonthAndDayOfEveryDayAgreeWithTheCalendar)
{
    // A month or day without a year is read from each row's day number: one row for every
    // day across 1900 (no leap day), 2000 (one) and 2100 (none).
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    // A recursive query writes one row per day, each the day after the last, with category x and
    // no amounts.
    db->execute(QStringLiteral("WITH RECURSIVE d(day) AS (SELECT '1896-01-01' UNION ALL SELECT date(day, '+1 day') FROM d "
                               "WHERE day < '2104-12-31') INSERT INTO \"現金\" (\"日付\", \"費目\") SELECT day, 'x' FROM d"));
    PlaceTable place;
    place.open(*db, QStringLiteral("現金"));
    // Both end days are stored, so the count is the days between them plus one.
    ASSERT_EQ(place.count(), QDate(1896, 1, 1).daysTo(QDate(2104, 12, 31)) + 1);
    for (qsizetype row = 0; row < place.count(); ++row)
        ASSERT_EQ(place.date(row), QDate(1896, 1, 1).addDays(row));
    std::vector<FilterSelection> selections;
    for (int month = 1; month <= 12; ++month)
        selections.push_back({ {}, month, {}, kAllCategories });
    for (int day = 1; day <= 31; ++day)
        selections.push_back({ {}, {}, day, kAllCategories });
    // February 29 without a year must match the leap day of each leap year in the range and
    // nothing in 1900 or 2100.
    selections.push_back({ {}, 2, 29, kAllCategories });
    expectFilterFollowsTheRule(place, selections);
}

TEST(LedgerRow, EachCellIsItsColumnOfTheRowTexts)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    const QString table = QStringLiteral("現金");
    const QVariant null;
    // The rows include text that is no date, a null category, null amounts, a null tax flag, a
    // flag of 7, 1e15 and a full-width note, so the cell path meets empty and odd values.
    const QVariantList rows[] = {
        { QStringLiteral("2001-05-26"), QStringLiteral(" 食費 "), QStringLiteral("昼食"), 1500, 0, 1 },
        { QStringLiteral("2026-12-01"), QStringLiteral("x"), null, 12.5, 1000000, 0 },
        { QStringLiteral("not a date"), null, QString(), null, -3, null },
        { QStringLiteral("2026-01-09"), QString(), QStringLiteral("長い摘要　全角"), 0.1, 1e15, 7 },
    };
    for (const QVariantList& row : rows)
        insertRow(*db, table, { { 0, row[0] }, { 1, row[1] }, { 2, row[2] }, { 3, row[3] }, { 4, row[4] }, { 5, row[5] } });
    PlaceTable place;
    place.open(*db, table);
    ASSERT_EQ(place.count(), 4);
    // Each cell must equal the same column of the row texts made from the whole entry.
    for (qsizetype row = 0; row < place.count(); ++row) {
        const auto texts = FormatLedgerRow(entryAt(place, row));
        for (int column = 0; column < 7; ++column)
            EXPECT_EQ(FormatLedgerCell(place, row, column), texts[size_t(column)]) << "row " << row << " column " << column;
    }
}
