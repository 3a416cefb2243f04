#include "reports/Household.h"

#include "catalog/Catalog.h"
#include "core/PlaceTable.h"
#include "core/Tables.h"
#include "core/TextRules.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Row {
    const char* date; // nullptr: no date
    QVariant paidOut;
    QVariant received;
};

void addRows(Database& db, const QString& place, const QList<Row>& rows)
{
    for (const Row& row : rows) {
        FieldValues fields { { 1, QStringLiteral("食費") }, { 2, QStringLiteral("摘要") }, { 3, row.paidOut }, { 4, row.received }, { 5, 0 } };
        if (row.date)
            fields.prepend({ 0, QString::fromLatin1(row.date) });
        insertRow(db, place, fields);
    }
}

struct Expected {
    const char* place;
    double balance;
    double monthIncome;
    double monthExpense;
    bool readable;
};

// Four places under today 2026-03-15, summed by hand. 現金 holds fractions that binary
// sums get wrong (0.1 + 0.2 − 0.3), a negative balance, a future entry and an entry without
// a date; 銀行 an entry of the same month a year ago and one of next year; 財布 nothing;
// 壊れ is registered without a table. 銀行 is registered twice.
class HouseholdBalancesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = ledger.open();
        ASSERT_EQ(addPlace(*db, QStringLiteral("銀行")), AddPlaceResult::Added);
        ASSERT_EQ(addPlace(*db, QStringLiteral("財布")), AddPlaceResult::Added);
        insertRow(*db, QStringLiteral("場所種類"), { { 1, QStringLiteral("壊れ") } });
        insertRow(*db, QStringLiteral("場所種類"), { { 1, QStringLiteral("銀行") } });
        addRows(*db, QStringLiteral("現金"),
                { { "2026-02-28", 1000.5, 0 },
                  { "2026-03-01", 0, 0.1 },
                  { "2026-03-15", 0.3, 0.2 }, // today counts
                  { "2026-03-16", 0, 50000 }, // tomorrow does not
                  { nullptr, 100, 0 }, // no date: in the balance, in no month
                  { "2026-03-10", QVariant(), QVariant() } });
        addRows(*db, QStringLiteral("銀行"),
                { { "2025-03-20", 0, 7 }, { "2025-12-25", 0, 300000 }, { "2026-03-10", 85000, 0 }, { "2027-01-01", 1, 0 } });
    }

    void expectBalances(const HouseholdBalances& result)
    {
        const Expected expected[] = {
            { "現金", -1100.5, 0.3, 0.3, true },
            { "銀行", 215007, 0, 85000, true },
            { "財布", 0, 0, 0, true },
            { "壊れ", 0, 0, 0, false },
        };
        ASSERT_EQ(result.places.size(), qsizetype(std::size(expected)));
        for (size_t i = 0; i < std::size(expected); ++i) {
            const PlaceBalance& place = result.places[qsizetype(i)];
            SCOPED_TRACE(expected[i].place);
            EXPECT_EQ(place.place, QString::fromUtf8(expected[i].place));
            EXPECT_EQ(place.readable(), expected[i].readable) << place.problem.toStdString();
            EXPECT_EQ(place.balance.value(), expected[i].balance);
            EXPECT_EQ(place.monthIncome.value(), expected[i].monthIncome);
            EXPECT_EQ(place.monthExpense.value(), expected[i].monthExpense);
        }
        EXPECT_EQ(result.balance.value(), 213906.5);
        EXPECT_EQ(result.monthIncome.value(), 0.3);
        EXPECT_EQ(result.monthExpense.value(), 85000.3);
        EXPECT_EQ(result.unreadable, 1);
    }

    TestSupport::TempLedger ledger;
    std::unique_ptr<Database> db;
    const QDate today { 2026, 3, 15 };
};

TEST_F(HouseholdBalancesTest, EveryPlaceFromTheFile)
{
    PlaceTable closed;
    expectBalances(householdBalances(*db, closed, today));
}

TEST_F(HouseholdBalancesTest, ThePlaceShownIsSummedFromMemoryWithTheSameFigures)
{
    for (const char* name : { "現金", "銀行", "財布" }) {
        SCOPED_TRACE(name);
        PlaceTable shown;
        shown.open(*db, QString::fromUtf8(name));
        expectBalances(householdBalances(*db, shown, today));
    }

    // What the memory holds is what counts for the place shown: a row the file gained
    // behind its back is not in it.
    PlaceTable shown;
    shown.open(*db, QStringLiteral("財布"));
    addRows(*db, QStringLiteral("財布"), { { "2026-03-02", 0, 999 } });
    expectBalances(householdBalances(*db, shown, today));
    PlaceTable closed;
    EXPECT_EQ(householdBalances(*db, closed, today).places[2].balance.value(), 999);
}

TEST_F(HouseholdBalancesTest, AnUnreadablePlaceCarriesItsReason)
{
    db->execute(QStringLiteral("CREATE TABLE \"狭い\" (\"日付\" DATE, \"費目\" TEXT)"));
    insertRow(*db, QStringLiteral("場所種類"), { { 1, QStringLiteral("狭い") } });
    PlaceTable closed;
    const HouseholdBalances result = householdBalances(*db, closed, today);
    ASSERT_EQ(result.places.size(), 5);
    EXPECT_FALSE(result.places[3].problem.isEmpty());
    EXPECT_TRUE(result.places[4].problem.contains(QStringLiteral("列が 2 個")));
    EXPECT_EQ(result.unreadable, 2);
    EXPECT_EQ(result.balance.value(), 213906.5);
}

TEST(GroupedYenText, GroupsTheWholePartByThrees)
{
    const struct {
        double amount;
        const char* text;
    } cases[] = {
        { 0, "0円" },
        { 999, "999円" },
        { 1000, "1,000円" },
        { -1000, "-1,000円" },
        { -123456, "-123,456円" },
        { 1234567.5, "1,234,567.5円" },
        { -0.25, "-0.25円" },
        { 999999999999999, "999,999,999,999,999円" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(yenText(c.amount), QString::fromUtf8(c.text)) << c.amount;
    // The exponent form stays as it is written elsewhere.
    EXPECT_FALSE(yenText(1e15).contains(QLatin1Char(',')));
}

} // namespace
