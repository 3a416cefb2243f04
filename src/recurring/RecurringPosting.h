#pragma once
// The start-up run over "定期収支": every item once, in stored order. An expired item is
// deleted; an item with occurrences due gets one entry dated today in its place and today
// as its last-processed day, both in one transaction. An item that cannot be posted keeps
// its last-processed day, so nothing it owes is lost, and is listed for the user.

#include "core/Database.h"
#include "core/PlaceTable.h"

#include <QDate>
#include <QList>
#include <QString>

struct RecurringDecision;

struct RecurringFailure {
    qint64 id = 0;
    QString item;   // a description the user recognises
    QString reason;
};

struct RecurringRunResult {
    int posted = 0;
    int expired = 0;
    QList<RecurringFailure> failures;
    // Why the table itself could not be read (then nothing was done).
    QString tableError;

    bool ok() const { return failures.isEmpty() && tableError.isEmpty(); }
};

// shown is the ledger of the place shown in the main window: an entry for that place is
// appended through it, so the list shows it at once; other places are written directly.
// The shown ledger stays open whatever happens.
RecurringRunResult applyRecurringEntries(Database& db, PlaceTable& shown, const QDate& today);

// Writes the decided entry into its place and today into the item (the row itemRowId of
// "定期収支"), both or neither. Into the shown place through its ledger, elsewhere
// directly; a place without a table, or a fixed table, is refused. Throws DatabaseError.
void PostRecurringEntry(Database& db, PlaceTable& shown, qint64 itemRowId, const RecurringDecision& decision, const QDate& today);

// One message listing what could not be posted and why; empty when everything went well.
QString recurringFailureMessage(const RecurringRunResult& result);
