// Writes into a place table reach exactly the rows the list shows, or none.

#include "core/PlaceTable.h"
#include "core/Tables.h"

#include "TestSupport.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

const QString kOld = QStringLiteral("古い財布");

QList<QVariantList> storedRows(Database& db, const QString& table)
{
    QList<QVariantList> rows;
    for (const TableRow& row : readTable(db, table))
        rows << row.values;
    return rows;
}

} // namespace

TEST(PlaceTableWrites, ATableThatCannotAddressARowByItsIdIsShownButNeverWritten)
{
    const struct {
        const char* name;
        const char* idColumn; // the 7th column and what follows it
        const char* secondId;
        bool writable;
    } cases[] = {
        { "ID without a key, reused", "\"ID\" INTEGER", "1", false },
        { "ID as a text key", "\"ID\" TEXT PRIMARY KEY", "'2'", false },
        { "key over two columns", "\"ID\" INTEGER, PRIMARY KEY (\"日付\", \"ID\")", "2", false },
        { "ID of an untyped column", "\"ID\" PRIMARY KEY", "2", false },
        { "INTEGER PRIMARY KEY", "\"ID\" INTEGER PRIMARY KEY", "2", true },
        { "as the template makes it, in lower case", "\"ID\" integer primary key autoincrement", "2", true },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TestSupport::TempLedger ledger;
        auto db = ledger.open();
        db->execute(QStringLiteral("CREATE TABLE %1 (\"日付\" DATE, \"費目\" TEXT, \"摘要\" TEXT, \"出金\" NUMERIC, \"入金\" NUMERIC, "
                                   "\"税金\" SMALLINT, %2)")
                        .arg(quoteIdentifier(kOld), QString::fromUtf8(row.idColumn)));
        db->execute(QStringLiteral("INSERT INTO %1 VALUES ('2026-01-01', 'a', 'first', 100, 0, 9, 1), "
                                   "('2026-01-02', 'b', 'second', 200, 0, 9, %2)")
                        .arg(quoteIdentifier(kOld), QString::fromUtf8(row.secondId)));
        EXPECT_EQ(placeTableWritable(*db, kOld), row.writable);

        PlaceTable place;
        place.open(*db, kOld);
        ASSERT_EQ(place.count(), 2) << "shown either way";
        EXPECT_EQ(place.isWritable(), row.writable);
        if (row.writable) {
            EXPECT_EQ(place.removeIds(*db, { place.id(0) }), 1);
            EXPECT_EQ(storedRows(*db, kOld).size(), 1);
            continue;
        }
        const QList<QVariantList> before = storedRows(*db, kOld);
        const EntryValues values { QDate(2026, 1, 3), QStringLiteral("c"), QStringLiteral("third"), 300, 0, 0 };
        const std::function<void()> writes[] = {
            [&] { place.append(*db, values); },
            [&] { place.update(*db, place.id(1), values); },
            [&] { place.removeIds(*db, { place.id(1) }); },
            [&] { place.normalizeTaxFlags(*db, { 0, 1 }); },
        };
        for (const auto& write : writes) {
            try {
                write();
                ADD_FAILURE() << "a write went through";
            } catch (const DatabaseError& error) {
                EXPECT_TRUE(error.message().startsWith(QStringLiteral("場所「古い財布」のテーブルは ID で行を特定できないため、書き込めません。")))
                    << error.message().toStdString();
            }
        }
        EXPECT_EQ(storedRows(*db, kOld), before);
        EXPECT_EQ(place.count(), 2);
        EXPECT_EQ(place.note(1), QStringLiteral("second"));
        EXPECT_EQ(place.taxFlag(0), 9);
    }

    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    db->execute(QStringLiteral("CREATE TABLE \"短い\" (\"日付\" DATE, \"ID\" INTEGER PRIMARY KEY)"));
    db->execute(QStringLiteral("CREATE TABLE \"行番号なし\" (\"日付\" DATE, \"費目\" TEXT, \"摘要\" TEXT, \"出金\" NUMERIC, "
                               "\"入金\" NUMERIC, \"税金\" SMALLINT, \"ID\" INTEGER PRIMARY KEY) WITHOUT ROWID"));
    EXPECT_FALSE(placeTableWritable(*db, QStringLiteral("短い")));
    EXPECT_FALSE(placeTableWritable(*db, QStringLiteral("行番号なし")));
    EXPECT_FALSE(placeTableWritable(*db, QStringLiteral("ない")));
    EXPECT_TRUE(placeTableWritable(*db, QStringLiteral("現金")));
}

TEST(PlaceTableWrites, ADeleteOfRowsTheFileNoLongerHoldsRemovesNothing)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    const QString cash = QStringLiteral("現金");
    for (const char* note : { "a", "b", "c" })
        insertRow(*db, cash, { { 0, QStringLiteral("2026-12-12") }, { 2, QString::fromUtf8(note) } });
    PlaceTable place;
    place.open(*db, cash);
    ASSERT_EQ(place.count(), 3);
    {
        auto other = ledger.open(); // another program removes "b" meanwhile
        deleteRow(*other, cash, place.id(1));
    }
    try {
        place.removeIds(*db, { place.id(0), place.id(1) });
        ADD_FAILURE() << "a delete that removed fewer rows than asked was taken as done";
    } catch (const DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("削除しようとした 2 件のうち 1 件は、家計簿のファイルにありませんでした")))
            << error.message().toStdString();
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(place.count(), 3);
    const QList<QVariantList> rows = storedRows(*db, cash);
    ASSERT_EQ(rows.size(), 2) << "\"a\" was not deleted";
    EXPECT_EQ(rows[0].at(2).toString(), QStringLiteral("a"));
    EXPECT_EQ(rows[1].at(2).toString(), QStringLiteral("c"));
}
