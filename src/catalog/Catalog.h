#pragma once
// Places and categories in the file. A place is a name in "場所種類" and a table of the same
// name; a category is a name in "費目". A name is added, found and removed as catalogName()
// gives it, so blanks typed around it never make a name that cannot be found again. Each
// change is one transaction.

#include "core/Database.h"

#include <QString>
#include <QStringList>

// A place or category name as it is stored and compared: blanks (ASCII and the ideographic
// space U+3000) trimmed from both ends. Empty when the text holds no name.
QString catalogName(const QString& typed);

// StorageFailed: the file refused the change; the procedure that met it has told the user.
enum class AddPlaceResult { Added, Empty, AlreadyRegistered, FixedTableName, TableExists, StorageFailed };

// A message for the user about a refused place; empty for Added and StorageFailed.
QString addPlaceMessage(AddPlaceResult result, const QString& name);

// Registers the name and creates its table from "sample", both or neither.
AddPlaceResult addPlace(Database& db, const QString& name);
// Unregisters every row of that name and, when there was one, removes its table. Rows are
// matched by catalogName(); when one is stored exactly as given (an older file may hold
// "銀行" and "銀行 " with a table each), only those go. Returns the number of rows removed.
int deletePlace(Database& db, const QString& name);
// The tables deletePlace() removes for this name: those of the rows it stands for that
// exist and are no fixed table, each once.
QStringList placeTablesNamed(Database& db, const QString& name);
QStringList placeNames(Database& db);
// Whether a row of "場所種類" holds this name, compared by catalogName().
bool isPlaceRegistered(Database& db, const QString& name);

// A name already registered is not added again: saving entries registers their categories.
enum class AddCategoryResult { Added, Empty, AlreadyRegistered };
AddCategoryResult addCategory(Database& db, const QString& name);
// Removes every row of that name (compared by catalogName()); returns how many.
int deleteCategory(Database& db, const QString& name);
QStringList categoryNames(Database& db);

// The years of "年" as their texts, in stored order.
QStringList yearTexts(Database& db);
