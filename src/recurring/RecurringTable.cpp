/*
 * Keeps an in-memory copy of the recurring table that changes only after the database transaction
 * behind it commits. open reads every row, and add and removeIds throw DatabaseError unless the
 * table is open.
 */
#include "recurring/RecurringTable.h"

namespace {
DatabaseError notOpen()
{
    return DatabaseError(QStringLiteral("定期収支のテーブルが開かれていません。"));
}
}

void RecurringTable::open(Database& db)
{
    // Closing first means a readTable that throws leaves no rows and m_open false.
    close();
    m_rows = readTable(db, kRecurringTableName);
    m_open = true;
}

void RecurringTable::close()
{
    m_rows.clear();
    m_open = false;
}

qint64 RecurringTable::add(Database& db, const RecurringItem& item)
{
    if (!m_open)
        throw notOpen();
    Transaction transaction(db);
    const qint64 rowId = insertRow(db, kRecurringTableName, item.fields());
    // Read back as stored, so the list shows what the file holds.
    Statement query(db, QStringLiteral("SELECT * FROM %1 WHERE rowid = ?1").arg(quoteIdentifier(kRecurringTableName)));
    query.bind(1, rowId);
    // A failed read-back throws before commit and before m_rows is touched, so memory never holds
    // an uncommitted row.
    if (!query.step())
        throw DatabaseError(QStringLiteral("追加した定期収支を読み返せません。"));
    TableRow row;
    row.rowId = rowId;
    for (int column = 0; column < query.columnCount(); ++column)
        row.values << query.columnValue(column);
    transaction.commit();
    m_rows.append(row);
    // Returns the stored ID column, not the rowid used to find the row.
    return row.values.value(RecurringColumn::Id).toLongLong();
}

qsizetype RecurringTable::removeIds(Database& db, const QSet<qint64>& ids)
{
    if (!m_open)
        throw notOpen();
    if (ids.isEmpty())
        return 0;
    // The ID column's name is looked up by its ordinal, so the SQL follows whatever that column is
    // called.
    const QStringList columns = columnNames(db, kRecurringTableName);
    Transaction transaction(db);
    Statement remove(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(quoteIdentifier(kRecurringTableName), quoteIdentifier(columns.at(RecurringColumn::Id))));
    qsizetype removed = 0;
    for (const qint64 id : ids) {
        remove.reset();
        remove.bind(1, id);
        remove.step();
        // removed sums db.changes() after each step, so the total comes from the database, not
        // from the size of ids.
        removed += db.changes();
    }
    transaction.commit();
    m_rows.removeIf([&ids](const TableRow& row) { return ids.contains(row.values.value(RecurringColumn::Id).toLongLong()); });
    return removed;
}
