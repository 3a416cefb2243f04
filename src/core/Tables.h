#pragma once
// Tables opened whole by name, columns addressed by ordinal (the column order is the file
// format). Every write here is its own transaction unless the caller holds one already.

#include "core/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>

// The tables the shipped file holds. None of them may be created or dropped as a place.
const QStringList& fixedTableNames();
bool isFixedTableName(const QString& name);

bool tableExists(Database& db, const QString& name);
// SQLite matches table names without regard to ASCII case, and only ASCII case: the name
// with A-Z lowered is the key under which two names are the same table.
QString tableNameKey(const QString& name);
bool sameTableName(const QString& a, const QString& b);
// The tables every ledger holds that this file lacks; a file lacking any is not a ledger.
QStringList missingLedgerTables(Database& db);
// Column names in ordinal order; throws DatabaseError for a table that does not exist.
QStringList columnNames(Database& db, const QString& table);
// The names quoted and joined by commas, as a column list of a statement.
QString quotedColumnList(const QStringList& columns);
// The ordinal of the column that is the rowid itself, so that writing its value writes the
// rowid: a lone INTEGER PRIMARY KEY in a table with rowids (one WITHOUT ROWID has none).
// Absent when no column is. Reads the schema only.
std::optional<int> rowIdAliasColumn(Database& db, const QString& table);

struct TableRow {
    qint64 rowId = 0;
    QVariantList values; // by ordinal
};

// The whole table in stored order.
QList<TableRow> readTable(Database& db, const QString& table);

using FieldValues = QList<std::pair<int, QVariant>>; // (ordinal, value)

// Adds a row; columns not named keep their default (the ID numbers itself). Returns rowid.
qint64 insertRow(Database& db, const QString& table, const FieldValues& fields);
// Changes the row with this rowid; returns false when no such row exists.
bool updateRow(Database& db, const QString& table, qint64 rowId, const FieldValues& fields);
// Removes the row with this rowid; returns false when no such row exists.
bool deleteRow(Database& db, const QString& table, qint64 rowId);

// The two table statements of places. The new table gets the columns, types and
// auto-numbered ID of "sample" and a copy of its rows. Both refuse the fixed tables.
void createPlaceTable(Database& db, const QString& name);
void dropPlaceTable(Database& db, const QString& name);

// Records a year in "年".
void AddYear(Database& db, int year);

// Builds a database file from a schema script (the shipped ldg.sql). Used by the build
// step and by tests; refuses to touch an existing file.
void createDatabaseFromScript(const QString& path, const QString& script);
