#include "recurring/RecurringPosting.h"

#include "catalog/Catalog.h"
#include "core/App.h"
#include "core/Main.h"
#include "core/Tables.h"
#include "ledger/mainform.h"
#include "recurring/RecurringItem.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace TestSupport;

const QString kCash = QStringLiteral("現金"); // the first place, shown at start-up
const QString kBank = QStringLiteral("銀行");

RecurringItem item(const QString& year, const QString& month, int day, qint64 amount, const QString& place, QDate last,
                   QDate expiry = QDate(2030, 1, 1))
{
    RecurringItem value;
    value.year = year;
    value.month = month;
    value.day = day;
    value.amount = amount;
    value.place = place;
    value.lastProcessed = last;
    value.expiry = expiry;
    value.category = QStringLiteral("費目") + QString::number(day);
    value.note = QStringLiteral("摘要");
    return value;
}

qint64 addItem(Database& db, const RecurringItem& value)
{
    return insertRow(db, kRecurringTableName, value.fields());
}

struct Posted {
    QString date, category, note;
    qint64 paidOut, received;
    bool operator==(const Posted&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Posted& p)
{
    return out << p.date.toStdString() << ' ' << p.category.toStdString() << ' ' << p.note.toStdString() << ' ' << p.paidOut << ' ' << p.received;
}

std::vector<Posted> entriesIn(Database& db, const QString& place)
{
    std::vector<Posted> entries;
    for (const TableRow& row : readTable(db, place))
        entries.push_back({ row.values[0].toString(), row.values[1].toString(), row.values[2].toString(), row.values[3].toLongLong(),
                            row.values[4].toLongLong() });
    return entries;
}

QString lastProcessedOf(Database& db, qint64 id)
{
    for (const TableRow& row : readTable(db, kRecurringTableName)) {
        if (row.values[0].toLongLong() == id)
            return row.values[RecurringColumn::LastProcessed].toString();
    }
    return QStringLiteral("(deleted)");
}

// A start-up of the whole program on a given day, over the ledger in dir.
std::unique_ptr<App> startOn(const TempLedger& ledger, const QDate& day)
{
    ScopedToday today(day);
    auto app = Main(ledger.dir());
    app->endProgram = [] {};
    return app;
}

TEST(RecurringStartUp, PostsDueItemsIntoTheirPlacesOnceAndRecordsTheDay)
{
    TempLedger ledger;
    ScopedSettings settings;
    qint64 rent, salary, once, missing, expired, nextYear, yearly;
    {
        auto db = ledger.open();
        ASSERT_EQ(addPlace(*db, kBank), AddPlaceResult::Added);
        RecurringItem rentItem = item(kEveryYear, kEveryMonth, 25, 85000, kCash, QDate(2025, 12, 10));
        rentItem.note = QString(); // posted as 臨時
        rent = addItem(*db, rentItem);
        salary = addItem(*db, item(kEveryYear, kEveryMonth, 10, -250000, QStringLiteral(" 銀行 "), QDate(2026, 2, 10)));
        once = addItem(*db, item(QStringLiteral("2026"), QStringLiteral("3"), 5, 300, kBank, QDate(2026, 3, 1)));
        missing = addItem(*db, item(kEveryYear, kEveryMonth, 1, 500, QStringLiteral("なし"), QDate(2026, 2, 1)));
        expired = addItem(*db, item(kEveryYear, kEveryMonth, 1, 700, kCash, QDate(2026, 2, 1), QDate(2026, 3, 10)));
        nextYear = addItem(*db, item(QStringLiteral("2027"), kEveryMonth, 1, 900, kCash, QDate(2026, 2, 1)));
        yearly = addItem(*db, item(kEveryYear, QStringLiteral("3"), 25, 10000, kBank, QDate(2026, 3, 1)));
    }

    MessageRecorder messages;
    {
        auto app = startOn(ledger, QDate(2026, 3, 10));
        // The place shown got its entry in memory too: the list and totals show it.
        ASSERT_TRUE(app->state.place.isOpen());
        EXPECT_EQ(app->state.place.name(), kCash);
        ASSERT_EQ(app->state.place.count(), 1);
        EXPECT_EQ(app->state.place.paidOut(0), 85000.0 * 3);
        EXPECT_EQ(app->state.place.note(0), QStringLiteral("臨時"));
        EXPECT_EQ(app->main->panelText(1), QStringLiteral("255000円"));
        ASSERT_EQ(messages.requests().size(), 1);
        EXPECT_EQ(messages.requests()[0].title, QStringLiteral("定期収支"));
        EXPECT_TRUE(messages.requests()[0].text.contains(QStringLiteral("場所「なし」のテーブルがありません")));
    }

    auto db = ledger.open();
    EXPECT_EQ(entriesIn(*db, kCash), (std::vector<Posted> { { "2026-03-10", "費目25", "臨時", 255000, 0 } }));
    EXPECT_EQ(entriesIn(*db, kBank), (std::vector<Posted> { { "2026-03-10", "費目10", "摘要", 0, 250000 }, { "2026-03-10", "費目5", "摘要", 300, 0 } }));
    EXPECT_EQ(lastProcessedOf(*db, rent), QStringLiteral("2026-03-10"));
    EXPECT_EQ(lastProcessedOf(*db, salary), QStringLiteral("2026-03-10"));
    EXPECT_EQ(lastProcessedOf(*db, once), QStringLiteral("2026-03-10"));
    EXPECT_EQ(lastProcessedOf(*db, missing), QStringLiteral("2026-02-01")); // kept: owed periods are not lost
    EXPECT_EQ(lastProcessedOf(*db, expired), QStringLiteral("(deleted)"));
    EXPECT_EQ(lastProcessedOf(*db, nextYear), QStringLiteral("2026-02-01"));
    EXPECT_EQ(lastProcessedOf(*db, yearly), QStringLiteral("2026-03-01"));

    // Started again the same day and the next day: nothing is posted twice.
    startOn(ledger, QDate(2026, 3, 10));
    startOn(ledger, QDate(2026, 3, 11));
    EXPECT_EQ(entriesIn(*db, kCash).size(), 1u);
    EXPECT_EQ(entriesIn(*db, kBank).size(), 2u);
    EXPECT_EQ(lastProcessedOf(*db, once), QStringLiteral("2026-03-10"));

    // On the 25th the rent and the yearly item fall due, each once.
    startOn(ledger, QDate(2026, 3, 25));
    EXPECT_EQ(entriesIn(*db, kCash).back(), (Posted { "2026-03-25", "費目25", "臨時", 85000, 0 }));
    EXPECT_EQ(entriesIn(*db, kBank).back(), (Posted { "2026-03-25", "費目25", "摘要", 10000, 0 }));
    EXPECT_EQ(entriesIn(*db, kCash).size(), 2u);
    EXPECT_EQ(entriesIn(*db, kBank).size(), 3u);
}

TEST(RecurringStartUp, EmptyTableLeavesTheLedgerUntouched)
{
    TempLedger ledger;
    ScopedSettings settings;
    MessageRecorder messages;
    auto app = startOn(ledger, QDate(2026, 3, 10));
    EXPECT_EQ(app->state.place.count(), 0);
    EXPECT_TRUE(messages.requests().isEmpty());
}

class RecurringPostingCore : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = ledger.open();
        ASSERT_EQ(addPlace(*db, kBank), AddPlaceResult::Added);
        shown.open(*db, kCash);
    }
    TempLedger ledger;
    std::unique_ptr<Database> db;
    PlaceTable shown;
    const QDate today { 2026, 3, 10 };
};

TEST_F(RecurringPostingCore, FailedPostingIntoTheShownPlaceChangesNothing)
{
    const qint64 id = addItem(*db, item(kEveryYear, kEveryMonth, 10, 1000, kCash, QDate(2026, 2, 10)));
    db->execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON \"現金\" BEGIN SELECT RAISE(ABORT, 'disk full'); END"));

    const RecurringRunResult result = applyRecurringEntries(*db, shown, today);

    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_TRUE(result.failures[0].reason.contains(QStringLiteral("disk full")));
    EXPECT_EQ(result.posted, 0);
    EXPECT_TRUE(shown.isOpen());
    EXPECT_EQ(shown.count(), 0);
    EXPECT_EQ(lastProcessedOf(*db, id), QStringLiteral("2026-02-10"));
}

TEST_F(RecurringPostingCore, EntryAndDayAreOneTransaction)
{
    // Into 銀行 the day is recorded and then the entry fails; for 現金 (shown) recording
    // the day fails. Either way neither the entry nor the day may stay.
    const qint64 bankId = addItem(*db, item(kEveryYear, kEveryMonth, 10, 1000, kBank, QDate(2026, 2, 10)));
    const qint64 cashId = addItem(*db, item(kEveryYear, kEveryMonth, 10, 2000, kCash, QDate(2026, 2, 10)));
    db->execute(QStringLiteral("CREATE TEMP TRIGGER refuseEntry BEFORE INSERT ON \"銀行\" BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    db->execute(QStringLiteral("CREATE TEMP TRIGGER refuseDay AFTER UPDATE ON \"定期収支\" WHEN NEW.\"場所\" = '現金' "
                               "BEGIN SELECT RAISE(ABORT, 'locked'); END"));

    const RecurringRunResult result = applyRecurringEntries(*db, shown, today);

    EXPECT_EQ(result.failures.size(), 2);
    EXPECT_EQ(result.posted, 0);
    EXPECT_TRUE(entriesIn(*db, kBank).empty());
    EXPECT_TRUE(entriesIn(*db, kCash).empty());
    EXPECT_EQ(shown.count(), 0);
    EXPECT_EQ(lastProcessedOf(*db, bankId), QStringLiteral("2026-02-10"));
    EXPECT_EQ(lastProcessedOf(*db, cashId), QStringLiteral("2026-02-10"));
}

TEST_F(RecurringPostingCore, RefusesPlacesThatAreNoPlaceTables)
{
    const qint64 fixed = addItem(*db, item(kEveryYear, kEveryMonth, 10, 1000, QStringLiteral("費目"), QDate(2026, 2, 10)));
    const qint64 overflow = addItem(*db, item(kEveryYear, kEveryMonth, 10, kMaxRecurringAmount, kBank, QDate(2025, 2, 10)));
    const qint64 fine = addItem(*db, item(kEveryYear, kEveryMonth, 10, 1000, QStringLiteral("銀行"), QDate(2026, 2, 10)));

    const RecurringRunResult result = applyRecurringEntries(*db, shown, today);

    ASSERT_EQ(result.failures.size(), 2);
    EXPECT_EQ(result.failures[0].id, fixed);
    EXPECT_EQ(result.failures[1].id, overflow);
    EXPECT_EQ(result.posted, 1);
    EXPECT_EQ(readTable(*db, QStringLiteral("費目")).size(), 0);
    EXPECT_EQ(entriesIn(*db, kBank).size(), 1u);
    EXPECT_EQ(lastProcessedOf(*db, fixed), QStringLiteral("2026-02-10"));
    EXPECT_EQ(lastProcessedOf(*db, overflow), QStringLiteral("2025-02-10"));
    EXPECT_EQ(lastProcessedOf(*db, fine), QStringLiteral("2026-03-10"));

    const QString message = recurringFailureMessage(result);
    EXPECT_TRUE(message.contains(QStringLiteral("「費目」は場所ではありません")));
    EXPECT_TRUE(message.contains(QStringLiteral("記帳できません")));
}

} // namespace
