#pragma once
// When a recurring item falls due and what it posts. Pure functions of the item, its
// last-processed day and today; the start-up procedure around them only reads, posts and
// records.
//
// Every occurrence is posted exactly once: an occurrence counts when it falls after the
// last-processed day and on or before today, and before the item's expiry date (an item is
// deleted on its expiry day before anything is counted, so that day is never owed). A day
// the month lacks (31 in April, 29–31 in February) falls on that month's last day. The runs
// of a day post everything due since the last one in a single entry dated that day; an
// item found expired posts what it still owes the same way before it goes.

#include "core/PlaceTable.h"
#include "recurring/RecurringItem.h"

#include <QDate>
#include <QString>

#include <optional>

// The occurrence in a month: that month's day, or its last day when it has fewer.
QDate occurrenceIn(int year, int month, int day);

// How many occurrences of the item fall in (lastProcessed, today]. A kind-2 item counts
// only the months of its own year; a once-only item counts at most one. 0 for an item
// whose date cannot be worked out.
qint64 dueCount(const RecurringItem& item, const QDate& lastProcessed, const QDate& today);

// The amount posted for count periods: count × amount, or with a growth rate above 0 the
// amount grown count times by (100 + percent)%, rounded half to even after each period.
// Nothing when the result would leave ±kMaxRecurringAmount: no wrong sum is ever posted.
std::optional<qint64> dueAmount(qint64 amount, int percent, qint64 count);

// What one start-up does with one item.
struct RecurringDecision {
    enum class Action {
        AlreadyProcessed, // processed today (or later) already
        Expire,           // its expiry date has come and it owes nothing: delete it
        NothingDue,       // no occurrence since the last run, or an amount of 0
        Post,             // post entry into place and record today
        PostAndExpire,    // expired, owing occurrences before its expiry: post entry, then delete it
        Refuse,           // cannot be worked out: post nothing, keep the item, tell why
    };
    Action action = Action::NothingDue;
    qint64 count = 0;
    QString place;     // as a place name is compared (blanks trimmed)
    EntryValues entry; // dated today; "臨時" for a blank category or note; tax 0
    QString reason;    // for Refuse
};
RecurringDecision decideRecurring(const StoredRecurringItem& stored, const QDate& today);
