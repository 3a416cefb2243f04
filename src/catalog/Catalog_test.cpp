/*
 * Checks the catalog functions on throwaway ledgers: adding and removing places and categories,
 * the refusal each add can give, the trimming of blanks that makes padded and unpadded names one,
 * and that a place's registration row and its own table come and go together. Each case opens a
 * fresh ledger through TempLedger, which holds one place, 現金, and no categories, so every expected
 * list starts from that.
 */
#include "catalog/Catalog.h"
#include "core/Tables.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using TestSupport::TempLedger;

// The cases run in order on one ledger. The second 財布 is refused because the first added it, and
// 現金 because every ledger starts with it. sample, 費目 and 定期収支 are refused as names of the ledger's
// fixed tables.
TEST(Places, AddingRegistersAndCreatesTogetherOrRefuses)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    const struct {
        QString name;
        AddPlaceResult result;
    } cases[] = {
        { QStringLiteral("財布"), AddPlaceResult::Added },
        { QStringLiteral("my card"), AddPlaceResult::Added },
        { QStringLiteral("x\"; DROP TABLE \"費目"), AddPlaceResult::Added },
        { QStringLiteral("財布"), AddPlaceResult::AlreadyRegistered },
        { QStringLiteral("現金"), AddPlaceResult::AlreadyRegistered },
        { QStringLiteral("sample"), AddPlaceResult::FixedTableName },
        { QStringLiteral("費目"), AddPlaceResult::FixedTableName },
        { QStringLiteral("定期収支"), AddPlaceResult::FixedTableName },
        { QString(), AddPlaceResult::Empty },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_EQ(addPlace(*db, row.name), row.result);
        // Every refusal has a text for the user; Added needs none.
        if (row.result != AddPlaceResult::Added) {
            EXPECT_FALSE(addPlaceMessage(row.result, row.name).isEmpty());
        }
    }
    // Names are expected in the order they were added, after the starting place; the one holding
    // quotes is kept whole as typed.
    EXPECT_EQ(placeNames(*db), QStringList({ "現金", "財布", "my card", "x\"; DROP TABLE \"費目" }));
    for (const QString& name : placeNames(*db))
        EXPECT_TRUE(tableExists(*db, name)) << name.toStdString();
    // The fixed table 費目 is still there after that quoted name was added.
    EXPECT_TRUE(tableExists(*db, QStringLiteral("費目")));

    // A stray table of that name: refused, and nothing registered.
    db->execute(QStringLiteral("CREATE TABLE \"stray\" (x)"));
    // A table under a name that has no registration row is refused as TableExists.
    EXPECT_EQ(addPlace(*db, QStringLiteral("stray")), AddPlaceResult::TableExists);
    EXPECT_FALSE(placeNames(*db).contains(QStringLiteral("stray")));
}

TEST(Places, RegistrationAndTableAreOneUnit)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    // Without the template the table cannot be made: the registration must not stay behind.
    db->execute(QStringLiteral("DROP TABLE \"sample\""));
    EXPECT_THROW(addPlace(*db, QStringLiteral("財布")), DatabaseError);
    EXPECT_EQ(placeNames(*db), QStringList { QStringLiteral("現金") });
}

TEST(Places, RemovingTakesEveryRowOfTheNameAndItsTable)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    ASSERT_EQ(addPlace(*db, QStringLiteral("財布")), AddPlaceResult::Added);
    // Column 1 of 場所種類 holds the name. A repeated row is one addPlace would refuse, so it is
    // written directly, and deletePlace counts both rows in its result of 2.
    insertRow(*db, QStringLiteral("場所種類"), { { 1, QStringLiteral("財布") } }); // a twice-registered name from an older file
    EXPECT_EQ(deletePlace(*db, QStringLiteral("財布")), 2);
    EXPECT_FALSE(tableExists(*db, QStringLiteral("財布")));

    // Not registered: nothing removed, even a table of that name.
    db->execute(QStringLiteral("CREATE TABLE \"迷子\" (x)"));
    EXPECT_EQ(deletePlace(*db, QStringLiteral("迷子")), 0);
    EXPECT_TRUE(tableExists(*db, QStringLiteral("迷子")));
    EXPECT_EQ(placeNames(*db), QStringList { QStringLiteral("現金") });
}

TEST(CatalogNames, BlanksAreTrimmedAlikeWhenAddedFoundAndRemoved)
{
    const struct {
        const char* typed;
        const char* name; // empty: refused
    } cases[] = {
        { "　", "" },
        { " ", "" },
        { " 　 ", "" },
        { "\t", "" },
        { " 銀行　", "銀行" },
        { "　給 料 ", "給 料" },
    };
    for (const auto& row : cases) {
        const QString typed = QString::fromUtf8(row.typed);
        const QString name = QString::fromUtf8(row.name);
        SCOPED_TRACE(row.typed);
        EXPECT_EQ(catalogName(typed), name);

        TempLedger ledger;
        auto db = ledger.open();
        if (name.isEmpty()) {
            EXPECT_EQ(addPlace(*db, typed), AddPlaceResult::Empty);
            EXPECT_FALSE(addPlaceMessage(AddPlaceResult::Empty, typed).isEmpty());
            EXPECT_EQ(addCategory(*db, typed), AddCategoryResult::Empty);
            EXPECT_EQ(placeNames(*db), QStringList { QStringLiteral("現金") });
            EXPECT_TRUE(categoryNames(*db).isEmpty());
            EXPECT_FALSE(tableExists(*db, typed));
            continue;
        }
        // Added trimmed, found again however it is padded, and removed by its typed form.
        ASSERT_EQ(addPlace(*db, typed), AddPlaceResult::Added);
        EXPECT_EQ(placeNames(*db), QStringList({ QStringLiteral("現金"), name }));
        EXPECT_TRUE(tableExists(*db, name));
        // The name with an ideographic space after it trims to the stored name, so it is found as
        // already registered.
        EXPECT_EQ(addPlace(*db, name + QStringLiteral("　")), AddPlaceResult::AlreadyRegistered);
        // Removal trims the typed form too, so the padded input finds the one trimmed row and
        // drops its table.
        EXPECT_EQ(deletePlace(*db, typed), 1);
        EXPECT_FALSE(tableExists(*db, name));
        EXPECT_EQ(placeNames(*db), QStringList { QStringLiteral("現金") });

        ASSERT_EQ(addCategory(*db, typed), AddCategoryResult::Added);
        EXPECT_EQ(addCategory(*db, QStringLiteral(" ") + name), AddCategoryResult::AlreadyRegistered);
        EXPECT_EQ(categoryNames(*db), QStringList { name });
        EXPECT_EQ(deleteCategory(*db, typed), 1);
        EXPECT_TRUE(categoryNames(*db).isEmpty());
    }
}

// Rows inserted directly skip the trimming and stand for padded names an older program stored.
// Each gets a table of exactly its stored text.
TEST(CatalogNames, PaddedNamesOfAnOlderFileCanBeRemoved)
{
    TempLedger ledger;
    auto db = ledger.open();
    // Stored untrimmed by an older program, each with its table.
    for (const QString& name : { QStringLiteral("　"), QStringLiteral("銀行"), QStringLiteral("銀行 ") }) {
        insertRow(*db, QStringLiteral("場所種類"), { { 1, name } });
        db->execute(QStringLiteral("CREATE TABLE %1 (x)").arg(quoteIdentifier(name)));
    }
    // A name stored exactly as given goes alone: "銀行" keeps its own table and entries.
    EXPECT_EQ(deletePlace(*db, QStringLiteral("銀行 ")), 1);
    EXPECT_FALSE(tableExists(*db, QStringLiteral("銀行 ")));
    EXPECT_TRUE(tableExists(*db, QStringLiteral("銀行")));
    // A stored blank name is removed by its exact text, even though it trims to nothing and could
    // not be added now.
    EXPECT_EQ(deletePlace(*db, QStringLiteral("　")), 1);
    EXPECT_FALSE(tableExists(*db, QStringLiteral("　")));
    EXPECT_EQ(placeNames(*db), QStringList({ QStringLiteral("現金"), QStringLiteral("銀行") }));

    for (const QString& name : { QStringLiteral(" 食費"), QStringLiteral("食費"), QStringLiteral("　") })
        insertRow(*db, QStringLiteral("費目"), { { 1, name } });
    // Unlike places, a category removal takes every row whose trimmed text matches, even when an
    // exactly stored row exists: " 食費" and "食費" both go, giving 2.
    EXPECT_EQ(deleteCategory(*db, QStringLiteral("食費")), 2);
    EXPECT_EQ(deleteCategory(*db, QStringLiteral(" ")), 1);
    EXPECT_TRUE(categoryNames(*db).isEmpty());
}

// What a removal is told will go (to keep it for undo, to close the shown place) is what
// it removes: an exactly stored name takes its own table only.
TEST(CatalogNames, TheTablesANameStandsForAreThoseItsRemovalDrops)
{
    // 財布 is stored twice but has one table, because the loop below creates a table only when none
    // exists.
    const QStringList stored { QStringLiteral("銀行"), QStringLiteral("銀行 "), QStringLiteral("財布"), QStringLiteral("財布"), QStringLiteral("年") };
    const struct {
        const char* typed;
        QStringList tables;
    } cases[] = {
        { "銀行", { QStringLiteral("銀行") } },
        { "銀行 ", { QStringLiteral("銀行 ") } },
        { "　銀行", { QStringLiteral("銀行"), QStringLiteral("銀行 ") } }, // stored by neither: both, by their trimmed name
        { "財布", { QStringLiteral("財布") } }, // registered twice, one table
        { "年", {} }, // a fixed table is never a place's
        { "迷子", {} },
    };
    for (const auto& row : cases) {
        const QString typed = QString::fromUtf8(row.typed);
        SCOPED_TRACE(typed.toStdString());
        TempLedger ledger;
        auto db = ledger.open();
        for (const QString& name : stored) {
            insertRow(*db, QStringLiteral("場所種類"), { { 1, name } });
            if (!tableExists(*db, name))
                db->execute(QStringLiteral("CREATE TABLE %1 (x)").arg(quoteIdentifier(name)));
        }
        EXPECT_EQ(placeTablesNamed(*db, typed), row.tables);
        deletePlace(*db, typed);
        // Each stored table must survive exactly when the report left it out.
        for (const QString& name : stored)
            EXPECT_EQ(tableExists(*db, name), !row.tables.contains(name)) << name.toStdString();
    }
}

// Names compare case-sensitively, so Food and food are two categories. "食費 " trims to a repeat of
// 食費 and adds nothing. Removing FOOD or an unregistered name finds no row and returns 0.
TEST(Categories, CaseCountsAndANameIsRegisteredOnce)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    for (const char* name : { "Food", "food", "食費", "食費", "食費 " })
        addCategory(*db, QString::fromUtf8(name));
    EXPECT_EQ(categoryNames(*db), QStringList({ "Food", "food", "食費" }));
    EXPECT_EQ(deleteCategory(*db, QStringLiteral("食費")), 1);
    EXPECT_EQ(deleteCategory(*db, QStringLiteral("FOOD")), 0);
    EXPECT_EQ(deleteCategory(*db, QStringLiteral("全費目")), 0);
    EXPECT_EQ(categoryNames(*db), QStringList({ "Food", "food" }));
}
