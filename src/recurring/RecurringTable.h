#pragma once
// "定期収支" as the settings dialog holds it from its load to its unload: read once when
// opened, and every change written to the file first (one transaction) and then applied
// here. Rows keep the stored order; a new item comes last.

#include "core/Database.h"
#include "core/Tables.h"
#include "recurring/RecurringItem.h"

#include <QList>
#include <QSet>

class RecurringTable {
public:
    // Reads the whole table; throws DatabaseError, leaving this closed.
    void open(Database& db);
    void close();
    bool isOpen() const { return m_open; }

    // The rows as stored, values by ordinal.
    const QList<TableRow>& rows() const { return m_rows; }

    // Adds the item (its ID is the database's) and returns the new ID.
    qint64 add(Database& db, const RecurringItem& item);
    // Removes every item whose ID is in the set, in one transaction; returns how many.
    qsizetype removeIds(Database& db, const QSet<qint64>& ids);

private:
    bool m_open = false;
    QList<TableRow> m_rows;
};
