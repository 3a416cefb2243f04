/*
 * Tests the start-up posting of recurring items in two ways: whole program start-ups through Main
 * on a temporary ledger with a fixed today, and direct calls to the posting functions with a
 * PlaceTable standing for the shown place. item() and addItem() put rows into "定期収支". entriesIn()
 * and lastProcessedOf() read back what reached the file. Failures are forced with temporary
 * triggers that raise ABORT, with one hand-damaged page, and with a second connection that holds
 * the write lock. The two-connection fixture checks that stale lists never post an item twice.
 */
#include "recurring/RecurringPosting.h"

#include "catalog/Catalog.h"
#include "app/App.h"
#include "app/Main.h"
#include "core/Tables.h"
#include "ledger/mainform.h"
#include "recurring/RecurringDue.h"
#include "recurring/RecurringItem.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <numeric>

namespace {

using namespace TestSupport;

const QString kCash = QStringLiteral("現金"); // the first place, shown at start-up
const QString kBank = QStringLiteral("銀行");

// Only the fields the tests vary are parameters. The category is "費目" plus the day, so entries can
// be told apart by it: day 25 gives "費目25". The percent stays 0, so each occurrence has the same
// amount. The default expiry of 2030-01-01 keeps an item from expiring on any date the tests use.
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

// The returned ID is what lastProcessedOf() and the failures' id are matched against.
qint64 addItem(Database& db, const RecurringItem& value)
{
    return insertRow(db, kRecurringTableName, value.fields());
}

// The first five columns of a place row: date, category, note, paid out (column 3) and received
// (column 4). The defaulted == and the << below let EXPECT_EQ compare and print whole lists of
// entries.
struct Posted {
    QString date, category, note;
    qint64 paidOut, received;
    bool operator==(const Posted&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Posted& p)
{
    return out << p.date.toStdString() << ' ' << p.category.toStdString() << ' ' << p.note.toStdString() << ' ' << p.paidOut << ' ' << p.received;
}

// Rows come back in stored order, which is the posting order. Amounts go through toLongLong, so a
// fraction would be cut off here; the fraction test reads the raw values instead.
std::vector<Posted> entriesIn(Database& db, const QString& place)
{
    std::vector<Posted> entries;
    for (const TableRow& row : readTable(db, place))
        entries.push_back({ row.values[0].toString(), row.values[1].toString(), row.values[2].toString(), row.values[3].toLongLong(),
                            row.values[4].toLongLong() });
    return entries;
}

// An item with no row answers "(deleted)" instead of a date, so deletion on expiry is checked the
// same way as a recorded day.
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
    // The posting run happens while Main builds the App, so the fixed day only has to hold for
    // that call.
    ScopedToday today(day);
    auto app = Main(ledger.dir());
    app->endProgram = [] {};
    return app;
}

// Today is 2026-03-10. rent owes 2025-12-25, 2026-01-25 and 2026-02-25, posted as one entry of 3 ×
// 85000. salary owes 2026-03-10; its negative amount lands as received, and its place " 銀行 " with
// spaces still reaches 銀行. once owes 2026-03-05. missing has no table and is refused. nextYear
// names 2027, and yearly's 25 March has not come yet.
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
        // Expired owing nothing (its 1 March is posted already): simply deleted.
        expired = addItem(*db, item(kEveryYear, kEveryMonth, 1, 700, kCash, QDate(2026, 3, 1), QDate(2026, 3, 10)));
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
    // Both entries are in 銀行 in stored order: salary was added before once.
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
    // With no items to post, no message is requested and the shown place stays empty.
    auto app = startOn(ledger, QDate(2026, 3, 10));
    EXPECT_EQ(app->state.place.count(), 0);
    EXPECT_TRUE(messages.requests().isEmpty());
}

class RecurringPostingCore : public ::testing::Test {
protected:
    // Each test starts with 銀行 added and 現金 open as the shown place, so entries into 現金 must also
    // reach shown's memory.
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
    // insertRow aborts after recordProcessed has written the day in the same unit. The rollback
    // undoes the day, and shown is not updated because postInsideUnit throws before any row is
    // returned to followShown.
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
    // The WHEN clause confines this abort to the 現金 item, so the 銀行 item gets past its day and
    // fails only at its insert.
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
    // "費目" names a table that is not a place, so placeProblem refuses it before anything is
    // written.
    const qint64 fixed = addItem(*db, item(kEveryYear, kEveryMonth, 10, 1000, QStringLiteral("費目"), QDate(2026, 2, 10)));
    // Last processed a year earlier, this item owes thirteen months (2025-03-10 to 2026-03-10).
    // Thirteen times kMaxRecurringAmount passes the maximum, so the item is refused.
    const qint64 overflow = addItem(*db, item(kEveryYear, kEveryMonth, 10, kMaxRecurringAmount, kBank, QDate(2025, 2, 10)));
    const qint64 fine = addItem(*db, item(kEveryYear, kEveryMonth, 10, 1000, QStringLiteral("銀行"), QDate(2026, 2, 10)));

    const RecurringRunResult result = applyRecurringEntries(*db, shown, today);

    // Failures keep the stored order of the items, which is why the indices below match fixed and
    // overflow.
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

TEST_F(RecurringPostingCore, FailureReasonsAreJapaneseWithTheDetailInParentheses)
{
    // The trigger's text is the detail that has to appear inside the Japanese reason.
    const qint64 id = addItem(*db, item(kEveryYear, kEveryMonth, 10, 1000, kBank, QDate(2026, 2, 10)));
    db->execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON \"銀行\" BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));

    const RecurringRunResult result = applyRecurringEntries(*db, shown, today);

    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_EQ(result.failures[0].id, id);
    const QString& reason = result.failures[0].reason;
    EXPECT_TRUE(reason.startsWith(QStringLiteral("家計簿のファイルの処理に失敗しました。"))) << reason.toStdString();
    EXPECT_TRUE(reason.endsWith(QStringLiteral("（step: disk I/O error）"))) << reason.toStdString();
}

// Posting into a place checks its table first: one it cannot take entries into keeps the
// item's day and is named in the reason.
TEST_F(RecurringPostingCore, NothingIsPostedIntoATableThatIsNoPlace)
{
    // Each table has the place columns but differs in one point: a missing column, an ID that is
    // no primary key, a text key, or the key placed first. None of them may take an entry.
    const struct {
        const char* name;
        const char* columns;
    } cases[] = {
        { "六列", "\"日付\", \"費目\", \"摘要\", \"出金\", \"入金\", \"ID\" INTEGER PRIMARY KEY" },
        { "鍵なし", "\"日付\", \"費目\", \"摘要\", \"出金\", \"入金\", \"税金\", \"ID\" INTEGER" },
        { "文字の鍵", "\"日付\", \"費目\", \"摘要\", \"出金\", \"入金\", \"税金\", \"ID\" TEXT PRIMARY KEY" },
        { "鍵が先頭", "\"ID\" INTEGER PRIMARY KEY, \"日付\", \"費目\", \"摘要\", \"出金\", \"入金\", \"税金\"" },
    };
    QList<qint64> ids;
    for (const auto& row : cases) {
        const QString name = QString::fromUtf8(row.name);
        db->execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(name), QString::fromUtf8(row.columns)));
        ids << addItem(*db, item(kEveryYear, kEveryMonth, 10, 1000, name, QDate(2026, 2, 10)));
    }

    const RecurringRunResult result = applyRecurringEntries(*db, shown, today);

    EXPECT_EQ(result.posted, 0);
    // One failure per table, in the order the items were added, and nothing posted.
    ASSERT_EQ(result.failures.size(), std::size(cases));
    for (qsizetype i = 0; i < result.failures.size(); ++i) {
        const QString name = QString::fromUtf8(cases[i].name);
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(result.failures[i].reason.contains(QStringLiteral("場所「%1」").arg(name))) << result.failures[i].reason.toStdString();
        EXPECT_EQ(readTable(*db, name).size(), 0);
        EXPECT_EQ(lastProcessedOf(*db, ids[i]), QStringLiteral("2026-02-10"));
    }
}

TEST(RecurringPostingDamage, NothingIsPostedIntoAPlaceWithADamagedPage)
{
    TempLedger ledger;
    const QString place = QStringLiteral("壊れ");
    qint64 id = 0;
    qint64 leafPage = 0, pageSize = 0;
    {
        auto db = ledger.open();
        ASSERT_EQ(addPlace(*db, place), AddPlaceResult::Added);
        // 300 rows with 200-character notes spread the table over several leaf pages, so the first
        // leaf is not the one an insert touches.
        db->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                   "INSERT INTO \"壊れ\" (\"日付\", \"費目\", \"摘要\", \"出金\", \"入金\", \"税金\") "
                                   "SELECT '2026-01-01', '食費', printf('%.200c', 'x'), i, 0, 0 FROM n"));
        id = addItem(*db, item(kEveryYear, kEveryMonth, 10, 1000, place, QDate(2026, 2, 10)));
        // The first leaf of the table: the posting itself only touches the last one.
        Statement leaf(*db, QStringLiteral("SELECT min(pageno) FROM dbstat WHERE name = ?1 AND pagetype = 'leaf'"));
        leaf.bind(1, place);
        ASSERT_TRUE(leaf.step());
        leafPage = leaf.columnInt64(0);
        Statement size(*db, QStringLiteral("PRAGMA page_size"));
        ASSERT_TRUE(size.step());
        pageSize = size.columnInt64(0);
    }
    // Page 1 begins with the file header, so its first byte is not a page type; the damage has to
    // go into a later page.
    ASSERT_GT(leafPage, 1);
    {
        QFile file(ledger.path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Pages are numbered from 1, so page n starts (n - 1) × pageSize bytes into the file.
        ASSERT_TRUE(file.seek((leafPage - 1) * pageSize));
        ASSERT_EQ(file.write(QByteArray(1, '\x00')), 1); // no page type is 0
    }

    auto db = ledger.open();
    PlaceTable shown;
    shown.open(*db, kCash);
    const RecurringRunResult result = applyRecurringEntries(*db, shown, QDate(2026, 3, 10));

    EXPECT_EQ(result.posted, 0);
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_TRUE(result.failures[0].reason.contains(QStringLiteral("場所「壊れ」のテーブルが壊れている"))) << result.failures[0].reason.toStdString();
    EXPECT_EQ(lastProcessedOf(*db, id), QStringLiteral("2026-02-10"));
    // No row past the 300 inserted ones means the entry was never appended, even though the last
    // leaf it would go into is intact.
    Statement count(*db, QStringLiteral("SELECT count(*) FROM \"壊れ\" WHERE rowid > 300"));
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.columnInt64(0), 0);
}

TEST_F(RecurringPostingCore, AFractionReachesTheFileWhole)
{
    const qint64 rowId = addItem(*db, item(kEveryYear, kEveryMonth, 10, 1000, kBank, QDate(2026, 2, 10)));
    // The decision is built by hand, so PostRecurringEntry receives an amount that no stored item
    // could produce.
    RecurringDecision decision;
    decision.action = RecurringDecision::Action::Post;
    decision.place = kBank;
    decision.entry = { today, QStringLiteral("利息"), QStringLiteral("端数"), 1280.5, 0, 0 };

    PostRecurringEntry(*db, shown, rowId, decision, today);

    const QList<TableRow> rows = readTable(*db, kBank);
    ASSERT_EQ(rows.size(), 1);
    // The paid-out amount 1280.5 stays a double, while the whole 0 in the received column comes
    // back as a 64-bit integer.
    EXPECT_EQ(rows[0].values[3], QVariant(1280.5));
    EXPECT_EQ(rows[0].values[4], QVariant(qint64(0))) << "a whole amount stays an integer";
}

// Instalments a user missed over New Year, with the default expiry of 1 January.
TEST_F(RecurringPostingCore, AnExpiredItemPostsWhatItOwesOnceAndGoes)
{
    // Day 25, last processed 2025-01-09, expiry 2026-01-01: it owes 25 January through 25 December
    // 2025, twelve occurrences, so the one entry is 12 × 85000 = 1020000.
    const qint64 yearMissed = addItem(*db, item(kEveryYear, kEveryMonth, 25, 85000, kCash, QDate(2025, 1, 9), QDate(2026, 1, 1)));
    const qint64 december = addItem(*db, item(kEveryYear, kEveryMonth, 25, 3000, kBank, QDate(2025, 12, 20), QDate(2026, 1, 1)));
    // Processed on 31 December, it owes nothing before expiry, so it is only deleted; it counts in
    // expired but not in posted.
    const qint64 settled = addItem(*db, item(kEveryYear, kEveryMonth, 25, 500, kBank, QDate(2025, 12, 31), QDate(2026, 1, 1)));
    const qint64 nowhere = addItem(*db, item(kEveryYear, kEveryMonth, 25, 700, QStringLiteral("なし"), QDate(2025, 12, 20), QDate(2026, 1, 1)));
    const QDate day(2026, 1, 5);

    const RecurringRunResult result = applyRecurringEntries(*db, shown, day);

    // Posted: yearMissed and december. Expired: those two plus settled. nowhere has no table, so
    // it stays with its day.
    EXPECT_EQ(result.posted, 2);
    EXPECT_EQ(result.expired, 3);
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_EQ(result.failures[0].id, nowhere);
    EXPECT_EQ(entriesIn(*db, kCash), (std::vector<Posted> { { "2026-01-05", "費目25", "摘要", 12 * 85000, 0 } }));
    EXPECT_EQ(entriesIn(*db, kBank), (std::vector<Posted> { { "2026-01-05", "費目25", "摘要", 3000, 0 } }));
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.paidOut(0), 12 * 85000.0);
    for (const qint64 id : { yearMissed, december, settled })
        EXPECT_EQ(lastProcessedOf(*db, id), QStringLiteral("(deleted)"));
    EXPECT_EQ(lastProcessedOf(*db, nowhere), QStringLiteral("2025-12-20")) << "what it owes is kept until it can be posted";

    // Nothing is posted again.
    applyRecurringEntries(*db, shown, day.addDays(1));
    EXPECT_EQ(entriesIn(*db, kCash).size(), 1u);
    EXPECT_EQ(entriesIn(*db, kBank).size(), 1u);
}

TEST_F(RecurringPostingCore, ExpiryCatchUpAndDeletionAreOneTransaction)
{
    // Last processed 2025-10-20, so 25 October, November and December are owed, which gives 3 ×
    // 3000.
    const qint64 id = addItem(*db, item(kEveryYear, kEveryMonth, 25, 3000, kBank, QDate(2025, 10, 20), QDate(2026, 1, 1)));
    db->execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON \"銀行\" BEGIN SELECT RAISE(ABORT, 'disk full'); END"));

    // postInsideUnit deletes the item before inserting the entry, so the failed insert rolls back
    // the deletion as well.
    const RecurringRunResult result = applyRecurringEntries(*db, shown, QDate(2026, 1, 5));

    EXPECT_EQ(result.failures.size(), 1);
    EXPECT_EQ(result.expired, 0);
    EXPECT_EQ(lastProcessedOf(*db, id), QStringLiteral("2025-10-20"));
    db->execute(QStringLiteral("DROP TRIGGER refuse"));
    // With the trigger dropped, the item still owes the same three occurrences; only the entry's
    // date follows the new day.
    applyRecurringEntries(*db, shown, QDate(2026, 1, 6));
    EXPECT_EQ(entriesIn(*db, kBank), (std::vector<Posted> { { "2026-01-06", "費目25", "摘要", 3 * 3000, 0 } }));
    EXPECT_EQ(lastProcessedOf(*db, id), QStringLiteral("(deleted)"));
}

// Two connections on one file, as two copies of the program would have.
class RecurringTwoConnections : public ::testing::Test {
protected:
    static constexpr int kItems = 200;

    // Items 1 to 200 have amounts 1 to 200 and alternate: odd ones go to 現金, even ones to 銀行. Each
    // owes only 1 March. One transaction covers the 200 inserts, and both connections open after
    // it commits.
    void SetUp() override
    {
        auto db = ledger.open();
        ASSERT_EQ(addPlace(*db, kBank), AddPlaceResult::Added);
        Transaction unit(*db);
        for (int i = 1; i <= kItems; ++i)
            addItem(*db, item(kEveryYear, kEveryMonth, 1, i, i % 2 ? kCash : kBank, QDate(2026, 2, 1)));
        unit.commit();
        first = ledger.open();
        second = ledger.open();
        shownFirst.open(*first, kCash);
        shownSecond.open(*second, kCash);
    }

    // Every item is in the file exactly once: the amounts 1..kItems, each once.
    void expectEachItemPostedOnce()
    {
        auto db = ledger.open();
        std::vector<qint64> amounts;
        for (const QString& place : { kCash, kBank }) {
            for (const Posted& entry : entriesIn(*db, place))
                amounts.push_back(entry.paidOut);
        }
        // Sorting the amounts and comparing them with 1..kItems catches an item that is missing as
        // well as one posted twice.
        std::sort(amounts.begin(), amounts.end());
        std::vector<qint64> expected(kItems);
        std::iota(expected.begin(), expected.end(), 1);
        EXPECT_EQ(amounts, expected);
        for (const TableRow& row : readTable(*db, kRecurringTableName))
            EXPECT_EQ(row.values[RecurringColumn::LastProcessed].toString(), QStringLiteral("2026-03-10"));
    }

    TempLedger ledger;
    std::unique_ptr<Database> first, second;
    PlaceTable shownFirst, shownSecond;
    const QDate today { 2026, 3, 10 };
};

TEST_F(RecurringTwoConnections, StaleListsPostEachItemOnce)
{
    // Both read the table before either posts, so the second always works from a stale list.
    const QList<TableRow> rowsFirst = readTable(*first, kRecurringTableName);
    const QList<TableRow> rowsSecond = readTable(*second, kRecurringTableName);
    ASSERT_EQ(rowsFirst.size(), kItems);
    int posted = 0;
    for (int i = 0; i < kItems; ++i) {
        // Two items in three go to the first connection and the rest to the second, so each
        // connection acts both as the leader and as the late one. Each call gets a single stale
        // row.
        const bool firstLeads = i % 3 != 0;
        posted += applyRecurringRows(firstLeads ? *first : *second, firstLeads ? shownFirst : shownSecond,
                                     { (firstLeads ? rowsFirst : rowsSecond)[i] }, today).posted;
        const RecurringRunResult late = applyRecurringRows(firstLeads ? *second : *first, firstLeads ? shownSecond : shownFirst,
                                                           { (firstLeads ? rowsSecond : rowsFirst)[i] }, today);
        EXPECT_EQ(late.posted, 0);
        EXPECT_TRUE(late.ok()) << "an item posted by the other is skipped quietly";
    }
    EXPECT_EQ(posted, kItems);
    expectEachItemPostedOnce();
}

TEST_F(RecurringTwoConnections, WholeRunsOneAfterTheOther)
{
    const QList<TableRow> staleSecond = readTable(*second, kRecurringTableName);
    EXPECT_EQ(applyRecurringEntries(*first, shownFirst, today).posted, kItems);
    EXPECT_EQ(applyRecurringRows(*second, shownSecond, staleSecond, today).posted, 0);
    EXPECT_EQ(applyRecurringEntries(*second, shownSecond, today).posted, 0);
    expectEachItemPostedOnce();
}

TEST_F(RecurringTwoConnections, EachUnitActsOnTheItemAsItIsNow)
{
    // The stale list is read before the changes below, so all three rows still look due.
    const QList<TableRow> stale = readTable(*second, kRecurringTableName);
    // Meanwhile the other connection deletes item 1, posts item 2 and changes item 3.
    first->execute(QStringLiteral("DELETE FROM \"定期収支\" WHERE rowid = 1"));
    first->execute(QStringLiteral("UPDATE \"定期収支\" SET \"処理日\" = '2026-03-10' WHERE rowid = 2"));
    first->execute(QStringLiteral("UPDATE \"定期収支\" SET \"金額\" = 4321 WHERE rowid = 3"));

    // Row 1 is gone, so rereadItem gives nothing. Row 2 now has today as its day, so it is
    // AlreadyProcessed. Row 3 posts with the amount as re-read, 4321, into 現金, its odd-numbered
    // place. None of the three is a failure.
    const RecurringRunResult result = applyRecurringRows(*second, shownSecond, stale.mid(0, 3), today);

    EXPECT_EQ(result.posted, 1);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(entriesIn(*second, kCash), (std::vector<Posted> { { "2026-03-10", "費目1", "摘要", 4321, 0 } }));
    // 銀行 is empty because its only item among the three, row 2, was skipped.
    EXPECT_TRUE(entriesIn(*second, kBank).empty());
}

TEST_F(RecurringTwoConnections, AFileHeldByAnotherWriterKeepsEveryItemAndSaysSo)
{
    first->setBusyTimeout(200); // the wait is not what is tested
    // BEGIN IMMEDIATE takes the write lock at once, so every unit the first connection opens fails
    // as busy until the ROLLBACK.
    second->execute(QStringLiteral("BEGIN IMMEDIATE"));
    const RecurringRunResult held = applyRecurringEntries(*first, shownFirst, today);
    second->execute(QStringLiteral("ROLLBACK"));

    EXPECT_EQ(held.posted, 0);
    // Only the first item waits out the timeout. The other 199 get the stored busy reason without
    // opening a unit, yet every one is listed.
    ASSERT_EQ(held.failures.size(), kItems);
    for (const RecurringFailure& failure : held.failures)
        EXPECT_TRUE(failure.reason.startsWith(QStringLiteral("別のプログラムが家計簿のファイルを使っています。"))) << failure.reason.toStdString();
    EXPECT_EQ(shownFirst.count(), 0);
    // One message the user can close: twenty items named, the rest counted.
    const QString message = recurringFailureMessage(held);
    EXPECT_EQ(message.count(QStringLiteral("\n・")), 20);
    // 200 failures with 20 listed leaves 180 to be counted.
    EXPECT_TRUE(message.contains(QStringLiteral("ほかに 180 件"))) << message.toStdString();

    // No day was recorded while the file was held, so the next run posts all 200 items.
    EXPECT_EQ(applyRecurringEntries(*first, shownFirst, today).posted, kItems);
    expectEachItemPostedOnce();
}

} // namespace
