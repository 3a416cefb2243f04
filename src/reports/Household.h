#pragma once
// The whole household: every place's balance and this month's income and expense, and
// their totals. The place shown is summed from its ledger in memory; every other place is
// read from the file a row at a time, so the place shown stays as it is.

#include "core/Database.h"
#include "core/Money.h"

#include <QDate>
#include <QList>
#include <QString>

class PlaceTable;

struct PlaceBalance {
    QString place;
    // Why the place could not be read (the error's text); empty when it was read. A place
    // that cannot be read counts in no total.
    QString problem;
    // Every 入金 less every 出金 of entries dated today or earlier. Entries without a date
    // count here (as the earliest, as the list orders them): the money did move; they count
    // in no month.
    MoneySum balance;
    // 入金 and 出金 of entries dated from the first of today's month to today.
    MoneySum monthIncome;
    MoneySum monthExpense;

    bool readable() const { return problem.isEmpty(); }
    // Adds one entry (a Julian day or PlaceTable::kNoDay; NaN for an empty amount).
    void add(qint64 day, double paidOut, double received, qint64 monthStart, qint64 today);
};

struct HouseholdBalances {
    QList<PlaceBalance> places;
    // Over the places that could be read.
    MoneySum balance;
    MoneySum monthIncome;
    MoneySum monthExpense;
    int unreadable = 0;
};

// Every place of the catalog in its order, a name listed twice once. shown is the ledger
// of the place shown (open or not): when open, the place of its name is summed from it.
// Throws DatabaseError only when the list of places cannot be read.
HouseholdBalances householdBalances(Database& db, const PlaceTable& shown, const QDate& today);
