// Taking a change back puts the file back as it was, row for row with its IDs; making it
// again gives the file the change made; a file changed since refuses both, whole.

#include "catalog/Catalog.h"
#include "core/PlaceTable.h"
#include "core/Tables.h"
#include "core/UndoLog.h"
#include "recurring/RecurringTable.h"

#include "TestSupport.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

const QString kCash = QStringLiteral("現金");
const QString kBank = QStringLiteral("銀行");

// Each value gets a tag for how it was stored, so an integer 5 ("i:5"), a real 5.0 ("d:5") and the
// text "5" ("t:5") give different lines. NULL is written bare, and anything else, text included,
// falls under "t:".
QString typed(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return QStringLiteral("i:") + value.toString();
    case QMetaType::Double:
        // With 17 significant digits, two reals that differ in any bit print differently. The
        // fixture's 12.5 becomes "d:12.5".
        return QStringLiteral("d:") + QString::number(value.toDouble(), 'g', 17);
    default:
        return QStringLiteral("t:") + value.toString();
    }
}

// The whole file: every schema object, every row of every table (sqlite_sequence too) with
// its rowid and the storage class of each value.
QStringList fileContents(Database& db)
{
    // Each schema line joins type, name, table and CREATE statement. An index or trigger that went
    // missing, or came back different, therefore shows even though it holds no rows.
    QStringList lines;
    QStringList tables;
    Statement schema(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"));
    while (schema.step()) {
        lines << QStringList { schema.columnText(0), schema.columnText(1), schema.columnText(2), schema.columnText(3) }.join(QLatin1Char('|'));
        // Only objects of type "table" are read for rows. Indexes and triggers count by their SQL
        // alone.
        if (schema.columnText(0) == QLatin1String("table"))
            tables << schema.columnText(1);
    }
    for (const QString& table : tables) {
        for (const TableRow& row : readTable(db, table)) {
            // sqlite_sequence is keyed by its name; the rowid of its row is SQLite's bookkeeping.
            QStringList line { table, table == QLatin1String("sqlite_sequence") ? QString() : QString::number(row.rowId) };
            for (const QVariant& value : row.values)
                line << typed(value);
            lines << line.join(QLatin1Char('|'));
        }
    }
    // Each line names its table and rowid, so sorting loses nothing but sqlite_sequence's order.
    lines.sort();
    return lines;
}

// What tells two file contents apart: lines only in the first (-) and only in the second (+).
QStringList differences(const QStringList& actual, const QStringList& expected)
{
    // The first two loops look only at whether a line is present, not how many times. Any other
    // mismatch, such as a line repeated a different number of times, falls to the last message, so
    // the result is empty exactly when the two lists are equal.
    QStringList lines;
    for (const QString& line : actual) {
        if (!expected.contains(line))
            lines << QStringLiteral("- ") + line;
    }
    for (const QString& line : expected) {
        if (!actual.contains(line))
            lines << QStringLiteral("+ ") + line;
    }
    if (lines.isEmpty() && actual != expected)
        lines << QStringLiteral("the same lines in another order");
    return lines;
}

// Gives the six values in parameter order, at ordinals 0 to 5. A null date pointer stores NULL
// rather than an empty text.
QVariantList entry(const char* date, const QVariant& category, const QVariant& note, const QVariant& paidOut, const QVariant& received, const QVariant& tax)
{
    return { date ? QVariant(QString::fromLatin1(date)) : QVariant(), category, note, paidOut, received, tax };
}

// Each value's place in the list becomes its column ordinal for insertRow, so the caller's order
// decides the column.
void insertEntry(Database& db, const QString& table, const QVariantList& values)
{
    FieldValues fields;
    for (int i = 0; i < values.size(); ++i)
        fields << std::pair { i, values.at(i) };
    insertRow(db, table, fields);
}

// 現金 with 1,200 entries (stored values as an older file may hold them), 銀行 with an
// index, a gap in its IDs and a counter above its last ID, categories and recurring items.
class UndoLedger : public ::testing::Test {
protected:
    // The 1,200 現金 rows and the two categories go in under one transaction. The rows mix a slashed
    // date, an amount held as text, a real 12.5 and NULLs, so that a restore has to keep each
    // stored form, not a cleaned one: 2 rows plus 1,198 from the loop.
    void SetUp() override
    {
        db = ledger.open();
        Transaction transaction(*db);
        insertEntry(*db, kCash, entry("2026/1/5", QStringLiteral("食費"), QVariant(), QStringLiteral("1,000円"), QVariant(), QVariant()));
        insertEntry(*db, kCash, entry("2026-01-06", QVariant(), QStringLiteral("半端"), 12.5, qint64(0), qint64(1)));
        // Only the seventh loop row (i == 6) gets 500 in the last column, so one row in the run
        // differs from the rest.
        for (int i = 0; i < 1198; ++i)
            insertEntry(*db, kCash, entry("2026-02-01", QStringLiteral("交通費"), QStringLiteral("電車 %1").arg(i), qint64(i), qint64(0), qint64(i == 6 ? 500 : 0)));
        insertRow(*db, QStringLiteral("費目"), { { 1, QStringLiteral("食費") } });
        insertRow(*db, QStringLiteral("費目"), { { 1, QStringLiteral("交通費") } });
        transaction.commit();
        ASSERT_EQ(addPlace(*db, kBank), AddPlaceResult::Added);
        // A place's index lives outside its rows, so removing 銀行 and taking that back must bring
        // this CREATE INDEX back as well.
        db->execute(QStringLiteral("CREATE INDEX \"銀行の日付\" ON \"銀行\" (\"日付\")"));
        for (int i = 0; i < 4; ++i)
            insertEntry(*db, kBank, entry("2026-03-01", QStringLiteral("預金"), QStringLiteral("振込"), QVariant(), qint64(1000 * i), qint64(0)));
        // If the four inserts got IDs 1 to 4, deleting 4 and then 2 leaves rows 1 and 3. That
        // makes a gap, and a counter of 4 above the last ID left.
        const qint64 last = db->lastInsertRowId();
        deleteRow(*db, kBank, last);
        deleteRow(*db, kBank, last - 2);
        RecurringTable recurring;
        recurring.open(*db);
        recurring.add(*db, recurringItem(QStringLiteral("家賃")));
        recurring.add(*db, recurringItem(QStringLiteral("保険")));
    }

    static RecurringItem recurringItem(const QString& note)
    {
        RecurringItem item;
        item.year = QStringLiteral("毎年");
        item.month = QStringLiteral("毎月");
        item.day = 25;
        item.amount = -50000;
        item.place = kCash;
        item.category = QStringLiteral("住居");
        item.note = note;
        return item;
    }

    // Takes the first `count` IDs in the order readTable returns them, but still walks the whole
    // table.
    QList<qint64> cashIds(qsizetype count)
    {
        QList<qint64> ids;
        for (const TableRow& row : readTable(*db, kCash)) {
            if (ids.size() < count)
                ids << row.rowId;
        }
        return ids;
    }

    TestSupport::TempLedger ledger;
    std::unique_ptr<Database> db;
};

using MakeChange = std::function<std::optional<UndoChange>(Database&)>;

struct ChangeCase {
    const char* name;
    const char* label;
    MakeChange make;
};

// There is one case per kind of change, nine in all, as many as UndoChange::Kind has. `label` is
// the menu text expected after "元に戻す: ".
std::vector<ChangeCase> everyKindOfChange()
{
    // The PlaceTable is opened anew on each call, so it reads the file as the earlier cases left
    // it.
    auto placeChange = [](auto change) {
        return [change](Database& db) {
            PlaceTable place;
            place.open(db, kCash);
            return change(db, place);
        };
    };
    return {
        { "a new entry", "新しいデータ", placeChange([](Database& db, PlaceTable& place) {
              // The capture is made before append, and rowsAdded comes after it, because the new
              // row's ID exists only once append returns.
              UndoCapture capture = watchNewEntry(db, kCash);
              const qint64 id = place.append(db, { QDate(2026, 12, 12), QStringLiteral("食費"), QStringLiteral("昼食"), 800, std::nan(""), 1 });
              capture.rowsAdded(kCash, { id });
              return capture.finish();
          }) },
        { "an edited entry stored in an older form", "データの修正", placeChange([](Database& db, PlaceTable& place) {
              const qint64 id = place.id(0);
              UndoCapture capture = watchEditedEntry(db, kCash, id);
              place.update(db, id, { QDate(2026, 1, 7), QStringLiteral("外食"), QStringLiteral("夕食"), 1200, 0, 0 });
              return capture.finish();
          }) },
        { "1,000 deleted entries", "1000 件の削除", placeChange([](Database& db, PlaceTable& place) {
              QList<qint64> ids;
              // Rows 0–4 go, row 5 stays, rows 6–10 go, row 11 stays, and so on. That keeps 200
              // rows (5, 11, …, 1199), so putting the others back means filling IDs between rows
              // that stayed.
              for (qsizetype row = 0; row < place.count(); ++row) {
                  if (row % 6 != 5) // five of every six: 1,000 of 1,200, with rows kept between
                      ids << place.id(row);
              }
              UndoCapture capture = watchDeletedEntries(db, kCash, ids);
              place.removeIds(db, QSet<qint64>(ids.begin(), ids.end()));
              return capture.finish();
          }) },
        { "a place added", "場所「郵便局」の追加", [](Database& db) {
              UndoCapture capture = watchPlaceAdded(db, QStringLiteral("郵便局"));
              addPlace(db, QStringLiteral("郵便局"));
              return capture.finish();
          } },
        { "a place removed with its entries, index and counter", "場所「銀行」の削除", [](Database& db) {
              UndoCapture capture = watchPlaceRemoved(db, kBank, { kBank });
              deletePlace(db, kBank);
              return capture.finish();
          } },
        { "a category added", "費目「住居」の追加", [](Database& db) {
              UndoCapture capture = watchCategoryAdded(db, QStringLiteral("住居"));
              addCategory(db, QStringLiteral("住居"));
              return capture.finish();
          } },
        { "a category removed", "費目「食費」の削除", [](Database& db) {
              UndoCapture capture = watchCategoryRemoved(db, QStringLiteral("食費"));
              deleteCategory(db, QStringLiteral("食費"));
              return capture.finish();
          } },
        { "a recurring item registered", "定期収支の登録", [](Database& db) {
              RecurringTable table;
              table.open(db);
              UndoCapture capture = watchRecurringAdded(db);
              RecurringItem item;
              item.year = QStringLiteral("2027");
              item.month = QStringLiteral("4");
              item.day = 1;
              item.amount = 3000;
              item.place = kBank;
              table.add(db, item);
              return capture.finish();
          } },
        { "recurring items removed", "2 件の定期収支の削除", [](Database& db) {
              RecurringTable table;
              // After the case before has been taken back, only the fixture's two items remain.
              // That matches the "2 件" in the label.
              table.open(db);
              QSet<qint64> ids;
              for (const TableRow& row : table.rows())
                  ids.insert(row.rowId);
              UndoCapture capture = watchRecurringRemoved(db, ids.size());
              table.removeIds(db, ids);
              return capture.finish();
          } },
    };
}

} // namespace

// Each case ends with an undo, so when its checks pass, the next case starts from the fixture's
// file. The recurring-removal count depends on this.
TEST_F(UndoLedger, EachKindOfChangeIsTakenBackAndMadeAgainExactly)
{
    for (const ChangeCase& change : everyKindOfChange()) {
        SCOPED_TRACE(change.name);
        const QStringList before = fileContents(*db);
        std::optional<UndoChange> made = change.make(*db);
        ASSERT_TRUE(made.has_value());
        const QStringList after = fileContents(*db);
        // A change that wrote nothing would pass every comparison below for no reason, so it is
        // stopped here.
        ASSERT_NE(before, after);

        UndoLog log;
        log.record(std::move(*made));
        EXPECT_EQ(undoMenuText(log), QStringLiteral("元に戻す: ") + QString::fromUtf8(change.label));
        log.undo(*db);
        EXPECT_EQ(differences(fileContents(*db), before), QStringList());
        EXPECT_EQ(redoMenuText(log), QStringLiteral("やり直し: ") + QString::fromUtf8(change.label));
        // The single recorded change has moved to the redo side, leaving nothing to undo and hence
        // the bare text.
        EXPECT_EQ(undoMenuText(log), QStringLiteral("元に戻す"));
        log.redo(*db);
        EXPECT_EQ(differences(fileContents(*db), after), QStringList());
        log.undo(*db);
        EXPECT_EQ(differences(fileContents(*db), before), QStringList()) << "a second round trip";
    }
}

TEST_F(UndoLedger, AChangeTheFileNoLongerMatchesIsRefusedWholeAndKept)
{
    // Filled by the second case's make and read by its meanwhile step. The loop below runs make
    // before meanwhile, so the value is set in time.
    QList<qint64> deleted;
    const struct {
        const char* name;
        std::function<std::optional<UndoChange>(Database&)> make;
        std::function<void(Database&)> meanwhile; // what another program did since
    } cases[] = {
        { "the new entry was changed since",
          [&](Database& d) {
              UndoCapture capture = watchNewEntry(d, kCash);
              insertEntry(d, kCash, entry("2026-12-12", QStringLiteral("食費"), QStringLiteral("昼食"), qint64(800), qint64(0), qint64(0)));
              capture.rowsAdded(kCash, { d.lastInsertRowId() });
              return capture.finish();
          },
          [](Database& d) { d.execute(QStringLiteral("UPDATE \"現金\" SET \"出金\" = 900 WHERE rowid = (SELECT max(rowid) FROM \"現金\")")); } },
        { "a deleted entry's ID was taken since, the first of three to go back last",
          [&](Database& d) {
              // Steps are taken back from last to first, so the first deleted ID goes back last.
              // Two rows would be written before the taken ID refuses, and the whole transaction
              // must leave neither.
              deleted = cashIds(3);
              UndoCapture capture = watchDeletedEntries(d, kCash, deleted);
              for (const qint64 id : deleted)
                  deleteRow(d, kCash, id);
              return capture.finish();
          },
          [&](Database& d) { insertRow(d, kCash, { { 0, QStringLiteral("2026-12-12") }, { 6, deleted.first() } }); } },
        { "the place of the deleted entries was removed since",
          [&](Database& d) {
              // One row of 銀行 is deleted, and then the whole table is dropped, so the undo finds
              // no table to write it into.
              const qint64 id = readTable(d, kBank).first().rowId;
              UndoCapture capture = watchDeletedEntries(d, kBank, { id });
              deleteRow(d, kBank, id);
              return capture.finish();
          },
          [](Database& d) { dropPlaceTable(d, kBank); } },
        { "the added place received an entry since",
          [](Database& d) {
              // After the place is added, it receives an entry the capture never saw. Taking the
              // addition back would then remove a table that holds rows the change did not make.
              UndoCapture capture = watchPlaceAdded(d, QStringLiteral("郵便局"));
              addPlace(d, QStringLiteral("郵便局"));
              return capture.finish();
          },
          [](Database& d) { insertEntry(d, QStringLiteral("郵便局"), entry("2026-12-12", QVariant(), QVariant(), qint64(1), qint64(0), qint64(0))); } },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        UndoLog log;
        // Every make changes the file, so finish is expected to return a change, and it is
        // dereferenced without a check.
        log.record(*row.make(*db));
        row.meanwhile(*db);
        const QStringList now = fileContents(*db);
        const QString text = undoMenuText(log);
        try {
            log.undo(*db);
            ADD_FAILURE() << "the undo was not refused";
        } catch (const DatabaseError& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("何も変えていません"))) << error.what();
        }
        // The file must match the state after the meanwhile step, not the one before the change. A
        // refusal writes nothing.
        EXPECT_EQ(differences(fileContents(*db), now), QStringList());
        // No transaction is left open after the throw.
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(undoMenuText(log), text);
        // A refused undo moves nothing to the redo list.
        EXPECT_FALSE(log.canRedo());
    }
}

// A PlaceTable stays open through the changes and is updated only from each UndoEffect. After
// every step it must agree field for field with a freshly opened one.
TEST_F(UndoLedger, TheShownPlaceFollowsRowByRowAsIfReadAgain)
{
    PlaceTable place;
    place.open(*db, kCash);
    UndoLog log;
    auto follow = [&](const UndoEffect& effect) {
        // QHash::value gives an empty set or list for a table the effect does not name, so changes
        // elsewhere leave the shown place alone.
        place.forgetIds(effect.rowsGone.value(kCash));
        place.putBackRows(effect.rowsNowHeld.value(kCash));
    };
    auto expectSameAsRead = [&](const char* when) {
        SCOPED_TRACE(when);
        PlaceTable read;
        read.open(*db, kCash);
        ASSERT_EQ(place.count(), read.count());
        EXPECT_EQ(place.paidOutTotal().value(), read.paidOutTotal().value());
        EXPECT_EQ(place.receivedTotal().value(), read.receivedTotal().value());
        EXPECT_EQ(place.inDateOrder(), read.inDateOrder());
        for (qsizetype row = 0; row < read.count(); ++row) {
            ASSERT_EQ(place.id(row), read.id(row)) << row;
            EXPECT_EQ(place.julianDay(row), read.julianDay(row)) << row;
            EXPECT_EQ(place.category(row), read.category(row)) << row;
            EXPECT_EQ(place.note(row), read.note(row)) << row;
            // NaN never equals itself, so whether the value is present is compared first. The
            // amounts are compared only when they are.
            EXPECT_EQ(std::isnan(place.paidOut(row)), std::isnan(read.paidOut(row))) << row;
            if (!std::isnan(read.paidOut(row))) {
                EXPECT_EQ(place.paidOut(row), read.paidOut(row)) << row;
            }
            EXPECT_EQ(std::isnan(place.received(row)), std::isnan(read.received(row))) << row;
            if (!std::isnan(read.received(row))) {
                EXPECT_EQ(place.received(row), read.received(row)) << row;
            }
            EXPECT_EQ(place.taxFlag(row), read.taxFlag(row)) << row;
        }
    };

    QList<qint64> ids;
    // Rows 0, 2, 4, … are chosen: 600 of the 1,200.
    for (qsizetype row = 0; row < place.count(); row += 2)
        ids << place.id(row); // every other row, the oddly stored first one among them
    UndoCapture deletion = watchDeletedEntries(*db, kCash, ids);
    place.removeIds(*db, QSet<qint64>(ids.begin(), ids.end()));
    log.record(*deletion.finish());
    // Edits the first row that is left once the deletion is done.
    UndoCapture edit = watchEditedEntry(*db, kCash, place.id(0));
    place.update(*db, place.id(0), { QDate(2026, 5, 5), QStringLiteral("外食"), QString(), 1, 2, 0 });
    log.record(*edit.finish());

    // Undo goes from the last recorded change backward: the edit first, then the deletion. The
    // redo then makes the deletion again, since it was the last one taken back.
    follow(log.undo(*db));
    expectSameAsRead("edit taken back");
    follow(log.undo(*db));
    expectSameAsRead("600 deleted entries put back between the others");
    follow(log.redo(*db));
    expectSameAsRead("deleted again");
}

TEST(UndoLogOrder, ANewChangeEndsTheRedoListAndAJoinedChangeGoesBackAsOne)
{
    // A bare ledger with no fixture, so the category list starts from what the file already holds.
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    UndoLog log;
    EXPECT_FALSE(log.canUndo());
    EXPECT_EQ(undoMenuText(log), QStringLiteral("元に戻す"));
    EXPECT_EQ(redoMenuText(log), QStringLiteral("やり直し"));

    auto addCategoryLogged = [&](const QString& name) {
        UndoCapture capture = watchCategoryAdded(*db, name);
        addCategory(*db, name);
        log.record(*capture.finish());
    };
    addCategoryLogged(QStringLiteral("食費"));
    addCategoryLogged(QStringLiteral("交通費"));
    log.undo(*db);
    ASSERT_TRUE(log.canRedo());
    // A new change after an undo clears the redo list, so 交通費 can no longer come back.
    addCategoryLogged(QStringLiteral("医療費"));
    EXPECT_FALSE(log.canRedo());
    EXPECT_EQ(categoryNames(*db), QStringList({ "食費", "医療費" }));

    // A new entry that registered its category: one undo takes back both.
    const QStringList before = fileContents(*db);
    PlaceTable place;
    place.open(*db, kCash);
    UndoCapture entryCapture = watchNewEntry(*db, kCash);
    const qint64 id = place.append(*db, { QDate(2026, 12, 12), QStringLiteral("日用品"), QString(), 300, 0, 0 });
    entryCapture.rowsAdded(kCash, { id });
    // The count before the category is recorded. recordWith folds every change recorded after it,
    // here the category, into the entry's change.
    const size_t mark = log.undoCount();
    addCategoryLogged(QStringLiteral("日用品"));
    // The entry's capture is finished only after the category was added and recorded, so the
    // joined change covers both writes.
    log.recordWith(mark, *entryCapture.finish());
    EXPECT_EQ(undoMenuText(log), QStringLiteral("元に戻す: 新しいデータ"));
    log.undo(*db);
    EXPECT_EQ(differences(fileContents(*db), before), QStringList());
    // One undo took back both the entry and its category. The next undo is the earlier category,
    // which shows nothing was left over from the joined change.
    EXPECT_EQ(undoMenuText(log), QStringLiteral("元に戻す: 費目「医療費」の追加"));
}
