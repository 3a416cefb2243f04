#include "core/Tables.h"

#include <QFile>

// Built once on the first call and returned by reference, so every caller shares the same list.
const QStringList& fixedTableNames()
{
    static const QStringList names {
        QStringLiteral("sample"), QStringLiteral("場所種類"), QStringLiteral("費目"), QStringLiteral("年"),
        QStringLiteral("定期収支"), QStringLiteral("年間予算"), QStringLiteral("月間予算"),
    };
    return names;
}

bool isFixedTableName(const QString& name)
{
    // SQLite compares table names without regard to ASCII case.
    for (const QString& fixed : fixedTableNames()) {
        if (fixed.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    // Names beginning with sqlite_ in any case belong to SQLite's internal tables, so they count
    // as fixed too: "SQLITE_stat1" is refused as a place name.
    return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

bool tableExists(Database& db, const QString& name)
{
    // COLLATE NOCASE matches the name the way SQLite resolves table names, so asking for "Sample"
    // finds "sample". One result row is enough, and step() returning true means the table exists.
    Statement query(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE"));
    query.bind(1, name);
    return query.step();
}

QStringList missingLedgerTables(Database& db)
{
    // The tables the program reads at every start; the template and the unused budget
    // tables are left out, so that a ledger missing only those still opens.
    static const QStringList required { QStringLiteral("場所種類"), QStringLiteral("費目"), QStringLiteral("年"),
                                        QStringLiteral("定期収支") };
    // Keeps the order of required. An empty result means the file can be opened as a ledger.
    QStringList missing;
    for (const QString& name : required) {
        if (!tableExists(db, name))
            missing << name;
    }
    return missing;
}

QStringList columnNames(Database& db, const QString& table)
{
    Statement query(db, QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid"));
    query.bind(1, table);
    QStringList names;
    while (query.step())
        names << query.columnText(0);
    // A table that does not exist yields no rows rather than an error, so an empty result is
    // turned into DatabaseError here. readTable, insertRow and updateRow rely on this to fail
    // before building any SQL.
    if (names.isEmpty())
        throw DatabaseError(QStringLiteral("テーブル「%1」がありません。").arg(table));
    return names;
}

QString quotedColumnList(const QStringList& columns)
{
    QStringList quoted;
    for (const QString& column : columns)
        quoted << quoteIdentifier(column);
    return quoted.join(QLatin1String(", "));
}

std::optional<int> rowIdAliasColumn(Database& db, const QString& table)
{
    // pk is 0 for a column outside the key, and otherwise the column's 1-based position within the
    // key.
    Statement info(db, QStringLiteral("SELECT cid, type, pk FROM pragma_table_info(?1)"));
    info.bind(1, table);
    int keyColumns = 0;
    std::optional<int> integerKey;
    while (info.step()) {
        if (info.columnInt64(2) > 0) {
            ++keyColumns;
            if (info.columnText(1).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                integerKey = int(info.columnInt64(0));
        }
    }
    // Only a key of exactly one column whose declared type is INTEGER can stand for the rowid. A
    // two-column key, or a lone key declared INT or TEXT, gives nothing. For example, (id INTEGER
    // PRIMARY KEY, name) gives 0.
    if (keyColumns != 1 || !integerKey)
        return std::nullopt;
    Statement list(db, QStringLiteral("SELECT wr FROM pragma_table_list(?1)"));
    list.bind(1, table);
    // wr is nonzero for a WITHOUT ROWID table, whose INTEGER key is an ordinary column. No row
    // means there is no such table.
    if (!list.step() || list.columnInt64(0) != 0)
        return std::nullopt;
    return integerKey;
}

QList<TableRow> readTable(Database& db, const QString& table)
{
    const QStringList columns = columnNames(db, table);
    // Column 0 of the result is rowid, so stored column i sits at result index i + 1 in the loop
    // below. Every name is quoted, so names with blanks or non-ASCII characters are valid
    // identifiers.
    Statement query(db, QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid").arg(quotedColumnList(columns), quoteIdentifier(table)));
    QList<TableRow> rows;
    while (query.step()) {
        TableRow row;
        row.rowId = query.columnInt64(0);
        row.values.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row.values << query.columnValue(i + 1);
        rows << row;
    }
    return rows;
}

namespace {
QString columnAt(const QStringList& columns, int ordinal, const QString& table)
{
    // Ordinals arrive as plain ints. One outside 0..size-1, such as 5 for a four-column table,
    // throws instead of producing SQL with no column name.
    if (ordinal < 0 || ordinal >= columns.size())
        throw DatabaseError(QStringLiteral("テーブル「%1」に列 %2 がありません。").arg(table).arg(ordinal));
    return quoteIdentifier(columns.at(ordinal));
}
}

qint64 insertRow(Database& db, const QString& table, const FieldValues& fields)
{
    const QStringList columns = columnNames(db, table);
    QString sql;
    // With no fields given, every column takes its default and the INTEGER key numbers itself.
    if (fields.isEmpty()) {
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(table));
    } else {
        QStringList names, marks;
        // Placeholder numbers follow the order of fields, not of the columns. Fields {(2, a), (0,
        // b)} give (col2, col0) VALUES (?1, ?2), and the bind loop below binds a to ?1 and b to
        // ?2.
        for (qsizetype i = 0; i < fields.size(); ++i) {
            names << columnAt(columns, fields[i].first, table);
            marks << QStringLiteral("?%1").arg(i + 1);
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoteIdentifier(table), names.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
    }
    Transaction transaction(db);
    Statement insert(db, sql);
    for (qsizetype i = 0; i < fields.size(); ++i)
        insert.bind(int(i + 1), fields[i].second);
    insert.step();
    // Read before the commit, while this connection's last insert is still this one.
    const qint64 rowId = db.lastInsertRowId();
    transaction.commit();
    return rowId;
}

bool updateRow(Database& db, const QString& table, qint64 rowId, const FieldValues& fields)
{
    const QStringList columns = columnNames(db, table);
    // The empty check comes after columnNames, so an absent table throws even when there is
    // nothing to change. With a present table and nothing to change, no statement runs and false
    // is returned.
    if (fields.isEmpty())
        return false;
    QStringList sets;
    for (qsizetype i = 0; i < fields.size(); ++i)
        sets << QStringLiteral("%1 = ?%2").arg(columnAt(columns, fields[i].first, table)).arg(i + 1);
    Transaction transaction(db);
    // The rowid placeholder is numbered after the field placeholders: two fields give SET a = ?1,
    // b = ?2 WHERE rowid = ?3.
    Statement update(db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                             .arg(quoteIdentifier(table), sets.join(QLatin1String(", ")))
                             .arg(fields.size() + 1));
    for (qsizetype i = 0; i < fields.size(); ++i)
        update.bind(int(i + 1), fields[i].second);
    update.bind(int(fields.size() + 1), rowId);
    update.step();
    // Read inside the transaction. A count of 0 means no row has that rowid.
    const bool changed = db.changes() > 0;
    transaction.commit();
    return changed;
}

bool deleteRow(Database& db, const QString& table, qint64 rowId)
{
    Transaction transaction(db);
    // Unlike updateRow, this does not look up columns; the quoted table name is the only
    // identifier in the SQL.
    Statement remove(db, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoteIdentifier(table)));
    remove.bind(1, rowId);
    remove.step();
    const bool removed = db.changes() > 0;
    transaction.commit();
    return removed;
}

void createPlaceTable(Database& db, const QString& name)
{
    // Checked before existence, so a fixed name gets its own message even when that table is
    // present.
    if (isFixedTableName(name))
        throw DatabaseError(QStringLiteral("「%1」は場所の名前に使えません。").arg(name));
    if (tableExists(db, name))
        throw DatabaseError(QStringLiteral("テーブル「%1」は既にあります。").arg(name));

    // The template's columns, declared types and key, rebuilt under the new name.
    Statement info(db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info('sample') ORDER BY cid"));
    QStringList definitions, names;
    while (info.step()) {
        const QString column = info.columnText(0);
        const QString type = info.columnText(1);
        QString definition = quoteIdentifier(column);
        if (!type.isEmpty())
            definition += QLatin1Char(' ') + type;
        // Only an INTEGER key column is redeclared, as PRIMARY KEY AUTOINCREMENT. Any other key,
        // and any default or constraint of sample, is not carried over, because only name, type
        // and pk are read.
        if (info.columnInt64(2) > 0 && type.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            definition += QLatin1String(" PRIMARY KEY AUTOINCREMENT");
        definitions << definition;
        names << quoteIdentifier(column);
    }
    if (definitions.isEmpty())
        throw DatabaseError(QStringLiteral("テンプレートのテーブル「sample」がありません。"));

    // The create and the row copy share one transaction, committed only after both statements
    // succeed.
    Transaction transaction(db);
    db.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(name), definitions.join(QLatin1String(", "))));
    // The same quoted list, %2, names both the target columns and the selected ones, so values
    // land by position. The key values of sample's rows are copied as well.
    db.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM \"sample\"").arg(quoteIdentifier(name), names.join(QLatin1String(", "))));
    transaction.commit();
}

void dropPlaceTable(Database& db, const QString& name)
{
    if (isFixedTableName(name))
        throw DatabaseError(QStringLiteral("「%1」は場所のテーブルではありません。").arg(name));
    Transaction transaction(db);
    db.execute(QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(name)));
    transaction.commit();
}

void AddYear(Database& db, int year)
{
    // Ordinal 0 of 年 receives the year. The other columns keep their defaults.
    insertRow(db, QStringLiteral("年"), { { 0, year } });
}

void createDatabaseFromScript(const QString& path, const QString& script)
{
    // Checked first, so that an existing file is never opened with Create::Yes and has the script
    // run over it.
    if (QFile::exists(path))
        throw DatabaseError(QStringLiteral("%1 は既にあります。").arg(path));
    Database db(path, Database::Create::Yes);
    db.execute(script);
}

QString tableNameKey(const QString& name)
{
    // Lowers only A-Z, by adding 32, the gap between ASCII upper and lower case. "Sample" becomes
    // "sample", while "É" or a full-width letter stays as it is.
    QString key = name;
    for (QChar& c : key) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return key;
}

bool sameTableName(const QString& a, const QString& b)
{
    // The key keeps the length of the name, so names of different lengths are rejected before
    // either key is built.
    return a.size() == b.size() && tableNameKey(a) == tableNameKey(b);
}
