#include "ledger/LedgerRules.h"

#include "core/Tables.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
LedgerEntry entry(QDate date, QString category, double paidOut = 0, double received = 0, int tax = 0)
{
    return LedgerEntry { date, std::move(category), QStringLiteral("メモ"), paidOut, received, tax, 1 };
}
}

TEST(LedgerFilter, YearMonthDayAndCategory)
{
    const FilterSelection all;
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
        EXPECT_EQ(EntryPassesFilter(row.entry, row.selection), row.passes);
    }
}

TEST(LedgerFilter, TableScanAgreesWithTheRuleAndReportsFlagsToNormalise)
{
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
    for (const auto& row : rows)
        insertRow(*db, table, { { 0, QString::fromLatin1(row.date) }, { 1, QString::fromUtf8(row.category) }, { 5, row.tax } });
    PlaceTable place;
    place.open(*db, table);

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
    EXPECT_EQ(filterPlaceTable(place, { {}, 5, {}, QStringLiteral("食費") }).rows, (std::vector<qint32> { 0, 1, 3 }));
    EXPECT_EQ(filterPlaceTable(place, {}).taxToNormalise, (QList<qsizetype> { 1, 3 })) << "the empty flag and the 7";
}

TEST(LedgerRow, SevenTextsInColumnOrder)
{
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
        const auto texts = foldTotals(row.paidOut, row.received).texts();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(texts[size_t(i)], QString::fromUtf8(row.texts[size_t(i)]));
    }
}
