#pragma once
// Places and categories in the file. A place is a name in "場所種類" and a table of the same
// name; a category is a name in "費目". Names are taken as typed: no trimming, exact
// comparison. Each change is one transaction.

#include "core/Database.h"

#include <QString>
#include <QStringList>

// StorageFailed: the file refused the change; the procedure that met it has told the user.
enum class AddPlaceResult { Added, Empty, AlreadyRegistered, FixedTableName, TableExists, StorageFailed };

// A message for the user about a refused place; empty for Added and StorageFailed.
QString addPlaceMessage(AddPlaceResult result, const QString& name);

// Registers the name and creates its table from "sample", both or neither.
AddPlaceResult addPlace(Database& db, const QString& name);
// Unregisters every row of that name and, when there was one, removes its table.
// Returns the number of rows removed.
int deletePlace(Database& db, const QString& name);
QStringList placeNames(Database& db);

void addCategory(Database& db, const QString& name);
// Removes every row of that name; returns how many.
int deleteCategory(Database& db, const QString& name);
QStringList categoryNames(Database& db);

// The years of "年" as their texts, in stored order.
QStringList yearTexts(Database& db);
