/*
 * Tests the ledger storage on a TempLedger. It covers the fixed tables and their column order, and
 * place tables made from sample with the same types and AUTOINCREMENT numbering. It also covers
 * row access by column ordinal, nested transactions that roll back, quoting of any table name,
 * refusal of fixed tables and bad files, the PlaceTable cache, and the mkldg build tool.
 */
#include "catalog/Catalog.h"
#include "core/LedgerLocation.h"
#include "core/PlaceTable.h"
#include "core/Tables.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct ColumnInfo {
    QString name;
    QString type;
    bool primaryKey;
};

QList<ColumnInfo> columnsOf(Database& db, const QString& table)
{
    Statement query(db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1) ORDER BY cid"));
    query.bind(1, table);
    QList<ColumnInfo> columns;
    while (query.step())
        columns << ColumnInfo { query.columnText(0), query.columnText(1), query.columnInt64(2) > 0 };
    return columns;
}

bool isAutoIncrement(Database& db, const QString& table)
{
    // AUTOINCREMENT shows only in the CREATE text kept in sqlite_master, so the stored sql is
    // searched for it; an absent table gives false.
    Statement query(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?1"));
    query.bind(1, table);
    return query.step() && query.columnText(0).contains(QLatin1String("AUTOINCREMENT"));
}

qint64 rowCount(Database& db, const QString& table)
{
    // A table name cannot be bound as a parameter, so it is spliced in through quoteIdentifier.
    Statement query(db, QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(table)));
    query.step();
    return query.columnInt64(0);
}

// The seven columns every place table has, in order, shared by sample and 現金 below; ID comes last,
// at ordinal 6, which values[6] relies on.
const QStringList kPlaceColumns { QStringLiteral("日付"), QStringLiteral("費目"), QStringLiteral("摘要"), QStringLiteral("出金"),
                                  QStringLiteral("入金"), QStringLiteral("税金"), QStringLiteral("ID") };

} // namespace

TEST(ShippedSchema, HoldsEveryFixedTableInItsColumnOrder)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    const struct {
        QString table;
        QStringList columns;
    } expected[] = {
        { QStringLiteral("sample"), kPlaceColumns },
        { QStringLiteral("場所種類"), { QStringLiteral("ID"), QStringLiteral("場所") } },
        { QStringLiteral("費目"), { QStringLiteral("ID"), QStringLiteral("費目") } },
        { QStringLiteral("年"), { QStringLiteral("年") } },
        { QStringLiteral("定期収支"),
          { QStringLiteral("ID"), QStringLiteral("指定年"), QStringLiteral("指定月"), QStringLiteral("指定日"),
            QStringLiteral("期限年月日"), QStringLiteral("金額"), QStringLiteral("場所"), QStringLiteral("処理日"),
            QStringLiteral("費目"), QStringLiteral("摘要"), QStringLiteral("percent") } },
        { QStringLiteral("年間予算"), { QStringLiteral("ID") } },
        { QStringLiteral("月間予算"), { QStringLiteral("ID") } },
        { QStringLiteral("現金"), kPlaceColumns },
    };
    for (const auto& row : expected) {
        SCOPED_TRACE(row.table.toStdString());
        EXPECT_EQ(columnNames(*db, row.table), row.columns);
    }
    // Only 現金 counts as a place: sample and the other fixed tables are not listed, and sample
    // ships empty.
    EXPECT_EQ(placeNames(*db), QStringList { QStringLiteral("現金") });
    EXPECT_EQ(rowCount(*db, QStringLiteral("sample")), 0);
    EXPECT_TRUE(isAutoIncrement(*db, QStringLiteral("現金")));
}

TEST(ShippedSchema, PlaceTableMadeFromSampleKeepsColumnsTypesAndNumbering)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    createPlaceTable(*db, QStringLiteral("財布"));
    const auto sample = columnsOf(*db, QStringLiteral("sample"));
    const auto made = columnsOf(*db, QStringLiteral("財布"));
    ASSERT_EQ(made.size(), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(made[i].name, sample[i].name);
        EXPECT_EQ(made[i].type, sample[i].type);
        EXPECT_EQ(made[i].primaryKey, sample[i].primaryKey);
    }
    EXPECT_TRUE(isAutoIncrement(*db, QStringLiteral("財布")));

    // IDs number themselves and are never reused after a deletion.
    const qint64 first = insertRow(*db, QStringLiteral("財布"), { { 0, QStringLiteral("2026-01-02") }, { 3, 500 } });
    const qint64 second = insertRow(*db, QStringLiteral("財布"), { { 0, QStringLiteral("2026-01-03") } });
    EXPECT_EQ(second, first + 1);
    ASSERT_TRUE(deleteRow(*db, QStringLiteral("財布"), second));
    // After the highest ID is deleted, AUTOINCREMENT still moves on: with first = n, second = n +
    // 1 is removed and the next insert gets n + 2, not n + 1.
    EXPECT_EQ(insertRow(*db, QStringLiteral("財布"), {}), second + 1);
}

TEST(Storage, RowsAreReadAndWrittenByOrdinal)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    const QString table = QStringLiteral("現金");
    // The QDate is stored as ISO text, as values[0] shows below, while 1500 stays an integer and
    // 12.5 a real.
    const qint64 id = insertRow(*db, table, { { 0, QDate(2001, 4, 1) }, { 1, QStringLiteral("食費") }, { 3, 1500 }, { 4, 12.5 }, { 5, 1 } });
    ASSERT_TRUE(updateRow(*db, table, id, { { 2, QStringLiteral("昼食") } }));
    // An ID that matches no row makes updateRow return false rather than throw.
    EXPECT_FALSE(updateRow(*db, table, id + 100, { { 2, QStringLiteral("x") } }));

    const QList<TableRow> rows = readTable(*db, table);
    ASSERT_EQ(rows.size(), 1);
    const QVariantList& values = rows[0].values;
    EXPECT_EQ(values[0].toString(), QStringLiteral("2001-04-01"));
    EXPECT_EQ(values[1].toString(), QStringLiteral("食費"));
    EXPECT_EQ(values[2].toString(), QStringLiteral("昼食"));
    EXPECT_EQ(values[3].typeId(), QMetaType::LongLong) << "integers stay integers";
    EXPECT_EQ(values[3].toLongLong(), 1500);
    EXPECT_DOUBLE_EQ(values[4].toDouble(), 12.5);
    EXPECT_EQ(values[6].toLongLong(), id);
    EXPECT_THROW(insertRow(*db, table, { { 7, 1 } }), DatabaseError) << "there is no eighth column";
    EXPECT_THROW(readTable(*db, QStringLiteral("ない")), DatabaseError);
}

TEST(Storage, AddYearStoresAYearThatReadsBackAsItsText)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    AddYear(*db, 2001);
    EXPECT_EQ(yearTexts(*db), QStringList { QStringLiteral("2001") });
}

TEST(Storage, TransactionRollsBackUnlessCommittedAndNests)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    {
        // These transactions nest: inner.commit() only ends the inner unit, and both rows stay
        // undone because the outermost Transaction never commits.
        Transaction outer(*db);
        insertRow(*db, QStringLiteral("費目"), { { 1, QStringLiteral("a") } });
        {
            Transaction inner(*db);
            insertRow(*db, QStringLiteral("費目"), { { 1, QStringLiteral("b") } });
            inner.commit();
        }
        // outer leaves without commit: both rows go
    }
    EXPECT_EQ(rowCount(*db, QStringLiteral("費目")), 0);

    // A failure in the middle of a unit leaves the book as it was.
    db->execute(QStringLiteral("CREATE TEMP TRIGGER third_fails BEFORE INSERT ON \"費目\" "
                               "WHEN (SELECT count(*) FROM \"費目\") >= 2 BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    // The temporary trigger aborts the third insert after two have gone in. The exception skips
    // commit(), and the Transaction's destructor rolls both rows back.
    EXPECT_THROW(
        {
            Transaction unit(*db);
            for (int i = 0; i < 3; ++i)
                insertRow(*db, QStringLiteral("費目"), { { 1, QString::number(i) } });
            unit.commit();
        },
        DatabaseError);
    EXPECT_EQ(rowCount(*db, QStringLiteral("費目")), 0);
}

TEST(Storage, HostileNamesReachSqlOnlyQuoted)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    // The names hold spaces, double quotes, SQL text, a full-width space, single quotes and
    // brackets. Each one must create, fill, read and drop only its own table.
    const QString names[] = {
        QStringLiteral("my purse"), QStringLiteral("a\"b"), QStringLiteral("x; DROP TABLE \"費目\"; --"),
        QStringLiteral("銀行　口座"), QStringLiteral("'quoted'"), QStringLiteral("[br]"),
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        createPlaceTable(*db, name);
        EXPECT_TRUE(tableExists(*db, name));
        insertRow(*db, name, { { 0, QStringLiteral("2026-12-12") }, { 2, name } });
        EXPECT_EQ(readTable(*db, name).at(0).values.at(2).toString(), name);
        dropPlaceTable(*db, name);
        EXPECT_FALSE(tableExists(*db, name));
    }
    // The DROP written inside one name never ran: the fixed table is still there.
    EXPECT_TRUE(tableExists(*db, QStringLiteral("費目")));
    EXPECT_EQ(quoteIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

TEST(Storage, FixedTablesCanNeverBeMadeOrRemovedAsPlaces)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    for (const QString& name : fixedTableNames()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(createPlaceTable(*db, name), DatabaseError);
        EXPECT_THROW(dropPlaceTable(*db, name), DatabaseError);
        EXPECT_TRUE(tableExists(*db, name));
    }
    EXPECT_THROW(dropPlaceTable(*db, QStringLiteral("SAMPLE")), DatabaseError) << "table names ignore ASCII case";
}

TEST(Storage, MissingFileIsReportedNotCreated)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("ldg.mdb"));
    // Opening a path with no file throws and leaves no file behind, unlike SQLite's default of
    // creating one.
    EXPECT_THROW(Database { path }, DatabaseError);
    EXPECT_FALSE(QFile::exists(path));

    QFile garbage(path);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // A file whose bytes are not an SQLite database also makes the constructor throw.
    garbage.write("this is not a ledger, just some bytes that are long enough to be read");
    garbage.close();
    EXPECT_THROW(Database { path }, DatabaseError);
}

TEST(PlaceTableCache, FollowsTheFileAndFindsRowsById)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    const QString table = QStringLiteral("現金");
    insertRow(*db, table, { { 0, QStringLiteral("2001-05-26") }, { 1, QStringLiteral("食費") }, { 2, QStringLiteral("昼") }, { 3, 700 }, { 4, 0 }, { 5, 1 } });
    insertRow(*db, table, { { 0, QStringLiteral("bad") } }); // a date the program did not write, empty amounts

    PlaceTable place;
    // Text that is no date reads as an invalid QDate, an empty amount as NaN and an empty tax flag
    // as kNullTax; none of these makes the open fail.
    place.open(*db, table);
    ASSERT_EQ(place.count(), 2);
    EXPECT_EQ(place.date(0), QDate(2001, 5, 26));
    EXPECT_EQ(place.note(0), QStringLiteral("昼"));
    EXPECT_EQ(place.paidOut(0), 700);
    EXPECT_FALSE(place.date(1).isValid());
    EXPECT_TRUE(std::isnan(place.paidOut(1)));
    EXPECT_EQ(place.taxFlag(1), PlaceTable::kNullTax);

    // append, update and removeIds write to the file and the cache together. update on an unknown
    // ID returns false, and removeIds returns how many rows went.
    const qint64 id = place.append(*db, { QDate(2026, 12, 12), QStringLiteral("交通費"), QStringLiteral("バス"), 220, 0, 0 });
    ASSERT_TRUE(place.update(*db, id, { QDate(2026, 12, 11), QStringLiteral("交通費"), QStringLiteral("電車"), 180, 0, 1 }));
    EXPECT_FALSE(place.update(*db, id + 50, { QDate(2026, 12, 11), {}, {}, 0, 0, 0 }));
    EXPECT_EQ(place.removeIds(*db, { place.id(0) }), 1);

    // A second PlaceTable read fresh from the file must match the edited cache row by row, which
    // shows the cache followed each write.
    PlaceTable reread;
    reread.open(*db, table);
    ASSERT_EQ(reread.count(), place.count());
    for (qsizetype row = 0; row < reread.count(); ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(reread.id(row), place.id(row));
        EXPECT_EQ(reread.julianDay(row), place.julianDay(row));
        EXPECT_EQ(reread.note(row), place.note(row));
        EXPECT_EQ(reread.category(row), place.category(row));
    }
    EXPECT_EQ(reread.note(reread.indexOfId(id)), QStringLiteral("電車"));
    EXPECT_EQ(reread.paidOut(reread.indexOfId(id)), 180);

    EXPECT_THROW(place.open(*db, QStringLiteral("ない")), DatabaseError);
    EXPECT_FALSE(place.isOpen());
}

TEST(PlaceTableCache, FailedWriteLeavesFileAndMemoryAsTheyWere)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    PlaceTable place;
    place.open(*db, QStringLiteral("現金"));
    const qint64 id = place.append(*db, { QDate(2026, 1, 1), QStringLiteral("a"), QStringLiteral("b"), 1, 0, 0 });
    // The trigger makes the DELETE fail, so the cache must keep the row, just as the file does.
    db->execute(QStringLiteral("CREATE TEMP TRIGGER no_delete BEFORE DELETE ON \"現金\" BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    EXPECT_THROW(place.removeIds(*db, { id }), DatabaseError);
    EXPECT_EQ(place.count(), 1);
    EXPECT_EQ(rowCount(*db, QStringLiteral("現金")), 1);
}

TEST(BuildStep, TheProgramCarriesTheShippedSchema)
{
    // The macro names the schema file in the source tree, and the program's built-in script must
    // equal its text exactly.
    QFile schema(QStringLiteral(ORLABY_SOURCE_SCHEMA));
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    EXPECT_EQ(LedgerLocation::emptyLedgerScript(), QString::fromUtf8(schema.readAll()));
}

TEST(BuildStep, MakesTheLedgerOnceAndNeverReplacesIt)
{
    // mkldg must sit beside the test binary; it is run with the script and the target path and
    // must exit with 0.
    const QString tool = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("mkldg"));
    ASSERT_TRUE(QFile::exists(tool));
    QTemporaryDir dir;
    const QString target = QDir(dir.path()).filePath(QStringLiteral("ldg.mdb"));
    const QString script = QStringLiteral(ORLABY_SOURCE_SCHEMA);
    ASSERT_EQ(QProcess::execute(tool, { script, target }), 0);
    {
        Database db(target);
        insertRow(db, QStringLiteral("費目"), { { 1, QStringLiteral("利用者のデータ") } });
    }
    auto digest = [&] {
        QFile file(target);
        file.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = digest();
    // A second run on an existing ledger still exits with 0 but leaves the file's bytes unchanged,
    // so the user's row written in between is still the only category.
    ASSERT_EQ(QProcess::execute(tool, { script, target }), 0);
    EXPECT_EQ(digest(), before);
    Database db(target);
    EXPECT_EQ(categoryNames(db), QStringList { QStringLiteral("利用者のデータ") });
}
