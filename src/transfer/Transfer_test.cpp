/*
 * Tests writeTransfer and transferRefusal against a fresh ledger holding the places 現金 and 銀行,
 * with the PlaceTable shown holding 現金 as the place on screen. Entries are compared as Stored
 * values read back from the file, and the shown place's memory is checked alongside. A write that
 * reaches only one of the two is therefore caught. Failures are forced with a temporary SQLite
 * trigger, and undo is tested through an UndoLog fed in the order the header asks of callers.
 */
#include "transfer/Transfer.h"

#include "catalog/Catalog.h"
#include "core/Tables.h"
#include "core/TextRules.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace {

using namespace TestSupport;

const QString kCash = QStringLiteral("現金");
const QString kBank = QStringLiteral("銀行");
const QDate kDay(2026, 4, 1);

// The date, category, note, paid-out and received columns of a stored row, taken from the first
// five values readTable gives.
struct Stored {
    QString date, category, note;
    QVariant paidOut, received;
    bool operator==(const Stored&) const = default;
};

// Lets gtest print a Stored when an EXPECT_EQ on entries fails.
std::ostream& operator<<(std::ostream& out, const Stored& s)
{
    return out << s.date.toStdString() << ' ' << s.category.toStdString() << ' ' << s.note.toStdString() << ' '
               << s.paidOut.toString().toStdString() << ' ' << s.received.toString().toStdString();
}

// Takes values 0 to 4 of each row in readTable's order; value 6 holds the entry's ID, which the
// first test reads directly.
std::vector<Stored> entriesIn(Database& db, const QString& place)
{
    std::vector<Stored> entries;
    for (const TableRow& row : readTable(db, place))
        entries.push_back({ row.values[0].toString(), row.values[1].toString(), row.values[2].toString(), row.values[3], row.values[4] });
    return entries;
}

qsizetype countOf(const QStringList& names, const QString& name) { return names.count(name); }

TransferRequest request(const QString& from, const QString& to, const QString& amount, const QString& note = QString())
{
    return { kDay, from, to, amount, note };
}

class TransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = ledger.open();
        // Only 銀行 is added; 現金 is opened without being added, so the fresh ledger already has it.
        ASSERT_EQ(addPlace(*db, kBank), AddPlaceResult::Added);
        shown.open(*db, kCash);
    }

    TempLedger ledger;
    std::unique_ptr<Database> db;
    PlaceTable shown;
};

TEST_F(TransferTest, WritesAPaidOutAndAReceivedEntryNamingTheOtherPlace)
{
    // "￥12,000" comes out as 12000 in the paid-out and received columns, and " 家賃 " is trimmed to
    // 家賃 before it follows "→ 銀行 " or "← 現金 ".
    const TransferIds ids = writeTransfer(*db, shown, request(kCash, kBank, QStringLiteral("￥12,000"), QStringLiteral(" 家賃 ")));

    EXPECT_EQ(entriesIn(*db, kCash), (std::vector<Stored> { { "2026-04-01", "振替", "→ 銀行 家賃", qint64(12000), qint64(0) } }));
    EXPECT_EQ(entriesIn(*db, kBank), (std::vector<Stored> { { "2026-04-01", "振替", "← 現金 家賃", qint64(0), qint64(12000) } }));
    // The shown place's memory holds its entry, totals included.
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.id(0), ids.source);
    EXPECT_EQ(shown.note(0), QStringLiteral("→ 銀行 家賃"));
    EXPECT_EQ(shown.paidOutTotal().value(), 12000.0);
    // Value 6 of 銀行's first row is its entry ID, so both returned IDs are checked against what was
    // stored.
    EXPECT_EQ(readTable(*db, kBank).value(0).values.value(6).toLongLong(), ids.destination);
    EXPECT_EQ(countOf(categoryNames(*db), QStringLiteral("振替")), 1);

    // Back the other way, without a note; the category is not registered twice.
    writeTransfer(*db, shown, request(kBank, kCash, QStringLiteral("500")));
    EXPECT_EQ(entriesIn(*db, kCash).back(), (Stored { "2026-04-01", "振替", "← 銀行", qint64(0), qint64(500) }));
    EXPECT_EQ(entriesIn(*db, kBank).back(), (Stored { "2026-04-01", "振替", "→ 現金", qint64(500), qint64(0) }));
    EXPECT_EQ(shown.count(), 2);
    EXPECT_EQ(shown.receivedTotal().value(), 500.0);
    EXPECT_EQ(countOf(categoryNames(*db), QStringLiteral("振替")), 1);
}

// The second entry written is refused: the first one, already in the unit, goes too. The
// shown place's entry is written last, so each case fails at the second write.
TEST_F(TransferTest, AFailureAtTheSecondEntryLeavesNothingInEitherPlace)
{
    struct Case {
        QString from, to, refusing;
        bool shownOpen;
    };
    const Case cases[] = {
        { kCash, kBank, kBank, false }, // neither shown: source first, destination second
        { kBank, kCash, kCash, true }, // the destination is shown
        { kCash, kBank, kCash, true }, // the source is shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toStdString() + " -> " + c.to.toStdString());
        // In the first case the shown table is closed, so no entry goes through a ledger; the
        // later cases reopen 現金, which also resets its memory.
        if (c.shownOpen)
            shown.open(*db, kCash);
        else
            shown.close();
        // A TEMP trigger makes any insert into the refusing place's table abort; it is dropped
        // after each case so that the next case starts without it.
        db->execute(QStringLiteral("CREATE TEMP TRIGGER refuse AFTER INSERT ON main.%1 BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                        .arg(quoteIdentifier(c.refusing)));
        EXPECT_THROW(writeTransfer(*db, shown, request(c.from, c.to, QStringLiteral("3000"))), DatabaseError);
        db->execute(QStringLiteral("DROP TRIGGER temp.refuse"));

        EXPECT_TRUE(entriesIn(*db, kCash).empty());
        EXPECT_TRUE(entriesIn(*db, kBank).empty());
        // The category registered earlier in the same transaction is rolled back as well, so a
        // failed transfer leaves the category list as it was.
        EXPECT_EQ(countOf(categoryNames(*db), QStringLiteral("振替")), 0);
        EXPECT_EQ(shown.count(), 0);
        EXPECT_EQ(shown.paidOutTotal().value(), 0.0);
        EXPECT_EQ(shown.receivedTotal().value(), 0.0);
        // The failed write must have ended its transaction instead of leaving it open.
        EXPECT_FALSE(db->inTransaction());
    }
}

TEST_F(TransferTest, RefusesWithAMessageAndWritesNothing)
{
    // A registered place whose table is gone.
    {
        // Registers 財布 in 場所種類 without making its table, so that transferRefusal reaches the table
        // check; the block destroys the Statement before the cases run.
        Statement add(*db, QStringLiteral("INSERT INTO \"場所種類\" (\"場所\") VALUES (?1)"));
        add.bind(1, QStringLiteral("財布"));
        add.step();
    }
    struct Case {
        TransferRequest request;
        QString says;
    };
    const Case cases[] = {
        { request(kCash, kCash, "100"), "振替元と振替先が同じ場所「現金」です" },
        { request(kCash, QStringLiteral("　現金 "), "100"), "振替元と振替先が同じ場所「現金」です" },
        { request(kCash, kBank, ""), "金額を入力してください" },
        { request(kCash, kBank, "  "), "金額を入力してください" },
        { request(kCash, kBank, "百円"), typedAmountRefusal(QStringLiteral("金額"), QStringLiteral("百円")) },
        { request(kCash, kBank, "0"), "0 より大きい金額" },
        { request(kCash, kBank, "-500"), "0 より大きい金額" },
        { request("", kBank, "100"), "振替元の場所を選んでください" },
        { request(kCash, "", "100"), "振替先の場所を選んでください" },
        { request(kCash, QStringLiteral("なし"), "100"), "振替先の場所「なし」は登録されていません" },
        { request(QStringLiteral("財布"), kBank, "100"), placeTableProblem(*db, QStringLiteral("財布")) },
        { { QDate(), kCash, kBank, "100", "" }, "日付を選んでください" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says.toStdString());
        // An empty expected text would make contains() pass for any refusal, so such a case is
        // stopped here.
        ASSERT_FALSE(c.says.isEmpty());
        const QString refusal = transferRefusal(*db, shown, c.request);
        EXPECT_TRUE(refusal.contains(c.says)) << refusal.toStdString();
        // Each case must throw TransferRefused carrying exactly the text transferRefusal gave; a
        // write that returns is reported as written, and any other exception fails the test.
        try {
            writeTransfer(*db, shown, c.request);
            ADD_FAILURE() << "written";
        } catch (const TransferRefused& error) {
            EXPECT_EQ(error.message(), refusal);
        }
    }
    // After every refused case, nothing is in either place, in the shown memory or in the category
    // list.
    EXPECT_TRUE(entriesIn(*db, kCash).empty());
    EXPECT_TRUE(entriesIn(*db, kBank).empty());
    EXPECT_EQ(shown.count(), 0);
    EXPECT_EQ(countOf(categoryNames(*db), QStringLiteral("振替")), 0);
}

TEST_F(TransferTest, OneUndoTakesBackBothEntriesAndTheCategoryAndRedoMakesThemAgain)
{
    UndoLog log;
    const TransferRequest asked = request(kCash, kBank, QStringLiteral("2,500"), QStringLiteral("引き出し"));
    // watchTransfer comes before writeTransfer and the rowsAdded calls come after it, in the order
    // the header asks of callers.
    UndoCapture capture = watchTransfer(*db, asked);
    const TransferIds ids = writeTransfer(*db, shown, asked);
    capture.rowsAdded(kCash, { ids.source });
    capture.rowsAdded(kBank, { ids.destination });
    std::optional<UndoChange> change = capture.finish();
    ASSERT_TRUE(change);
    EXPECT_EQ(change->label, QStringLiteral("振替"));
    log.record(std::move(*change));
    // Copies of both places just after the write, so that redo is checked against exactly what was
    // written.
    const std::vector<Stored> cash = entriesIn(*db, kCash), bank = entriesIn(*db, kBank);

    const UndoEffect back = log.undo(*db);
    EXPECT_TRUE(entriesIn(*db, kCash).empty());
    EXPECT_TRUE(entriesIn(*db, kBank).empty());
    EXPECT_EQ(countOf(categoryNames(*db), QStringLiteral("振替")), 0);
    // The undo reports, for each place name, the entry IDs that left it.
    EXPECT_EQ(back.rowsGone.value(kCash), QSet<qint64> { ids.source });
    EXPECT_EQ(back.rowsGone.value(kBank), QSet<qint64> { ids.destination });
    // A single record covers the whole transfer, so after one undo nothing is left to undo.
    EXPECT_FALSE(log.canUndo());

    log.redo(*db);
    EXPECT_EQ(entriesIn(*db, kCash), cash);
    EXPECT_EQ(entriesIn(*db, kBank), bank);
    EXPECT_EQ(countOf(categoryNames(*db), QStringLiteral("振替")), 1);
}

} // namespace
