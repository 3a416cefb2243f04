/*
 * Reads and changes the two name tables and the place tables through core/Tables. A name is taken
 * from the second stored value of each row, and every lookup compares names through catalogName(),
 * so a name typed with blanks around it finds the stored one. Each write opens a Transaction first
 * and commits at the end; in addPlace() and addCategory() every refusing return comes before any
 * insert. Place deletion looks up rows through rowsNamed(), which prefers exact stored matches, so
 * an older file holding two spellings of a name loses only the one asked for.
 */
#include "catalog/Catalog.h"

#include "core/Tables.h"
#include "ledger/LedgerRules.h"

#include <algorithm>

namespace {
const QString kPlaces = QStringLiteral("場所種類");
const QString kCategories = QStringLiteral("費目");

QStringList namesIn(Database& db, const QString& table)
{
    QStringList names;
    for (const TableRow& row : readTable(db, table))
        names << (row.values.size() > 1 ? row.values.at(1).toString() : QString());
    return names;
}

QString storedName(const TableRow& row)
{
    return row.values.size() > 1 ? row.values.at(1).toString() : QString();
}

bool isRegistered(Database& db, const QString& table, const QString& name)
{
    for (const QString& stored : namesIn(db, table)) {
        // Stored names are trimmed before they are compared, but name is compared as given, so
        // callers must pass a name already put through catalogName().
        if (catalogName(stored) == name)
            return true;
    }
    return false;
}

// The rows the name stands for: those stored exactly as given, or when there are none,
// those equal after trimming.
QList<TableRow> rowsNamed(Database& db, const QString& table, const QString& typed)
{
    const QList<TableRow> rows = readTable(db, table);
    QList<TableRow> exact, trimmed;
    const QString name = catalogName(typed);
    for (const TableRow& row : rows) {
        const QString stored = storedName(row);
        if (stored == typed)
            exact << row;
        if (catalogName(stored) == name)
            trimmed << row;
    }
    return exact.isEmpty() ? trimmed : exact;
}
}

QString catalogName(const QString& typed)
{
    return trimBlanks(typed);
}

QString addPlaceMessage(AddPlaceResult result, const QString& name)
{
    switch (result) {
    case AddPlaceResult::Added:
    // StorageFailed gives no text because the procedure that met the failure has already shown its
    // own message.
    case AddPlaceResult::StorageFailed:
        return QString();
    case AddPlaceResult::Empty:
        return QStringLiteral("場所の名前を入力してください。空白だけの名前は使えません。");
    case AddPlaceResult::AlreadyRegistered:
        return QStringLiteral("場所「%1」は既に登録されています。").arg(name);
    case AddPlaceResult::FixedTableName:
        return QStringLiteral("「%1」はデータベースが使っている名前なので、場所の名前にできません。").arg(name);
    case AddPlaceResult::TableExists:
        return QStringLiteral("「%1」という名前のテーブルが既にあるため、場所を追加できません。").arg(name);
    }
    // A value outside the listed cases also gives an empty message.
    return QString();
}

AddPlaceResult addPlace(Database& db, const QString& typed)
{
    const QString name = catalogName(typed);
    if (name.isEmpty())
        return AddPlaceResult::Empty;
    // Fixed table names are refused before the transaction starts, since this check needs nothing
    // from the file.
    if (isFixedTableName(name))
        return AddPlaceResult::FixedTableName;
    // The checks belong to the unit, so nothing registers the name in between.
    Transaction transaction(db);
    if (isRegistered(db, kPlaces, name))
        return AddPlaceResult::AlreadyRegistered;
    // An unregistered table that already has this name is refused rather than taken over as the
    // place's table.
    if (tableExists(db, name))
        return AddPlaceResult::TableExists;
    // The registration row and the new table are written inside the same transaction, so a failure
    // in either leaves neither committed.
    insertRow(db, kPlaces, { { 1, name } });
    createPlaceTable(db, name);
    transaction.commit();
    return AddPlaceResult::Added;
}

QStringList placeTablesNamed(Database& db, const QString& name)
{
    QStringList tables;
    for (const TableRow& row : rowsNamed(db, kPlaces, name)) {
        const QString table = storedName(row);
        // Two rows may name tables that sameTableName() treats as one; that table is listed once,
        // so it is dropped once.
        const bool listed = std::any_of(tables.cbegin(), tables.cend(), [&](const QString& known) { return sameTableName(known, table); });
        // Fixed tables are never listed, and a row whose table no longer exists adds nothing.
        if (!listed && !isFixedTableName(table) && tableExists(db, table))
            tables << table;
    }
    return tables;
}

int deletePlace(Database& db, const QString& name)
{
    Transaction transaction(db);
    // The tables are collected before the rows are deleted, because placeTablesNamed() finds them
    // through the very rows the loop below removes.
    const QStringList tables = placeTablesNamed(db, name);
    int removed = 0;
    for (const TableRow& row : rowsNamed(db, kPlaces, name)) {
        // Only the rows that deleteRow() reports as removed are counted, so 0 means nothing
        // changed.
        if (deleteRow(db, kPlaces, row.rowId))
            ++removed;
    }
    for (const QString& table : tables)
        dropPlaceTable(db, table);
    transaction.commit();
    return removed;
}

QStringList placeNames(Database& db) { return namesIn(db, kPlaces); }

bool isPlaceRegistered(Database& db, const QString& name) { return isRegistered(db, kPlaces, catalogName(name)); }

AddCategoryResult addCategory(Database& db, const QString& typed)
{
    const QString name = catalogName(typed);
    if (name.isEmpty())
        return AddCategoryResult::Empty;
    Transaction transaction(db);
    if (isRegistered(db, kCategories, name))
        return AddCategoryResult::AlreadyRegistered;
    insertRow(db, kCategories, { { 1, name } });
    transaction.commit();
    return AddCategoryResult::Added;
}

int deleteCategory(Database& db, const QString& typed)
{
    const QString name = catalogName(typed);
    Transaction transaction(db);
    int removed = 0;
    for (const TableRow& row : readTable(db, kCategories)) {
        // Unlike deletePlace(), categories match by their trimmed name alone, so every spelling of
        // the name is removed.
        if (catalogName(storedName(row)) == name && deleteRow(db, kCategories, row.rowId))
            ++removed;
    }
    transaction.commit();
    return removed;
}

QStringList categoryNames(Database& db) { return namesIn(db, kCategories); }

QStringList yearTexts(Database& db)
{
    QStringList years;
    // The year is the first value of each row; an empty row gives an empty text.
    for (const TableRow& row : readTable(db, QStringLiteral("年")))
        years << (row.values.isEmpty() ? QString() : row.values.at(0).toString());
    return years;
}
