#include "catalog/Catalog.h"

#include "core/Tables.h"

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

int deleteNamed(Database& db, const QString& table, const QString& name)
{
    int removed = 0;
    for (const TableRow& row : readTable(db, table)) {
        if (row.values.size() > 1 && row.values.at(1).toString() == name && deleteRow(db, table, row.rowId))
            ++removed;
    }
    return removed;
}
}

QString addPlaceMessage(AddPlaceResult result, const QString& name)
{
    switch (result) {
    case AddPlaceResult::Added:
    case AddPlaceResult::StorageFailed:
        return QString();
    case AddPlaceResult::Empty:
        return QStringLiteral("場所の名前を入力してください。");
    case AddPlaceResult::AlreadyRegistered:
        return QStringLiteral("場所「%1」は既に登録されています。").arg(name);
    case AddPlaceResult::FixedTableName:
        return QStringLiteral("「%1」はデータベースが使っている名前なので、場所の名前にできません。").arg(name);
    case AddPlaceResult::TableExists:
        return QStringLiteral("「%1」という名前のテーブルが既にあるため、場所を追加できません。").arg(name);
    }
    return QString();
}

AddPlaceResult addPlace(Database& db, const QString& name)
{
    if (name.isEmpty())
        return AddPlaceResult::Empty;
    if (isFixedTableName(name))
        return AddPlaceResult::FixedTableName;
    if (placeNames(db).contains(name))
        return AddPlaceResult::AlreadyRegistered;
    if (tableExists(db, name))
        return AddPlaceResult::TableExists;
    Transaction transaction(db);
    insertRow(db, kPlaces, { { 1, name } });
    createPlaceTable(db, name);
    transaction.commit();
    return AddPlaceResult::Added;
}

int deletePlace(Database& db, const QString& name)
{
    Transaction transaction(db);
    const int removed = deleteNamed(db, kPlaces, name);
    if (removed > 0 && !isFixedTableName(name) && tableExists(db, name))
        dropPlaceTable(db, name);
    transaction.commit();
    return removed;
}

QStringList placeNames(Database& db) { return namesIn(db, kPlaces); }

void addCategory(Database& db, const QString& name)
{
    insertRow(db, kCategories, { { 1, name } });
}

int deleteCategory(Database& db, const QString& name)
{
    Transaction transaction(db);
    const int removed = deleteNamed(db, kCategories, name);
    transaction.commit();
    return removed;
}

QStringList categoryNames(Database& db) { return namesIn(db, kCategories); }

QStringList yearTexts(Database& db)
{
    QStringList years;
    for (const TableRow& row : readTable(db, QStringLiteral("年")))
        years << (row.values.isEmpty() ? QString() : row.values.at(0).toString());
    return years;
}
