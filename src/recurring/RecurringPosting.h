#pragma once
// The start-up run over "定期収支": every item once, in stored order. An item with
// occurrences due gets one entry dated today in its place and today as its last-processed
// day, both in one transaction; an expired item first gets the entry for what fell due
// before its expiry and is then deleted, again in one transaction. Each item is read again
// inside the transaction that acts on it, so an item another connection has posted,
// changed or deleted meanwhile is never posted twice. An item that cannot be posted keeps
// its last-processed day, so nothing it owes is lost, and is listed for the user.

#include "core/Database.h"
#include "core/PlaceTable.h"
#include "core/Tables.h"

#include <QDate>
#include <QList>
#include <QString>

struct RecurringDecision;

struct RecurringFailure {
    qint64 id = 0;
    QString item;   // a description the user recognises
    QString reason; // in Japanese; technical detail, if any, in parentheses at the end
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

// The same run over rows of "定期収支" read earlier, however stale: they only say which
// items to look at. An item that looks due is read again by its rowid inside its own unit
// and decided afresh with the same today; one that is gone, was replaced or is no longer
// due is skipped quietly and counted nowhere.
RecurringRunResult applyRecurringRows(Database& db, PlaceTable& shown, const QList<TableRow>& rows, const QDate& today);

// Carries out a Post or PostAndExpire decision for the item at rowid itemRowId of
// "定期収支": the entry into its place, then today as the item's last-processed day (Post)
// or the item deleted (PostAndExpire), all or nothing. Into the shown place through its
// ledger, elsewhere directly; a place whose table fails placeTableProblem() is refused.
// Amounts are written as numbers: whole ones as integers, a fraction kept. Throws
// DatabaseError.
void PostRecurringEntry(Database& db, PlaceTable& shown, qint64 itemRowId, const RecurringDecision& decision, const QDate& today);

// One message listing what could not be posted and why; empty when everything went well.
QString recurringFailureMessage(const RecurringRunResult& result);
