/*
 * Computes, up to a given day, each place's running balance and this month's income and expense,
 * then the household totals. The place the window shows is summed from memory, while every other
 * place is queued and scanned from the file through readSideBySide, each worker writing only its
 * own PlaceBalance. A place whose scan throws keeps its error text with zeroed sums, and places
 * that are not readable() are counted in unreadable instead of being added to the totals.
 */
#include "reports/Household.h"

#include "catalog/Catalog.h"
#include "core/PlaceTable.h"
#include "core/ReadSideBySide.h"
#include "core/TextRules.h"

#include <QSet>

#include <algorithm>
#include <vector>

void PlaceBalance::add(qint64 day, double paidOut, double received, qint64 monthStart, qint64 today)
{
    // Rows after today are skipped, and undated rows count toward the balance but never toward the
    // month. With today = 100 and monthStart = 90, day 95 counts in both, day 80 only in the
    // balance, and day 101 in neither.
    if (day != PlaceTable::kNoDay && day > today)
        return;
    balance.add(received);
    balance.subtract(paidOut);
    if (day != PlaceTable::kNoDay && day >= monthStart) {
        monthIncome.add(received);
        monthExpense.add(paidOut);
    }
}

namespace {

void scanPlace(Database& db, PlaceBalance& place, qint64 monthStart, qint64 today)
{
    try {
        PlaceTable::scanRows(db, place.place, [&](const PlaceRowView& row) {
            place.add(row.day, row.paidOut, row.received, monthStart, today);
            return true;
        }, PlaceRowParts::WithoutNote);
    } catch (const std::exception& error) {
        // Resetting the sums drops partial totals from rows read before the error, so a half-read
        // place adds nothing.
        place.problem = QString::fromUtf8(error.what());
        place.balance = {};
        place.monthIncome = {};
        place.monthExpense = {};
    }
}

} // namespace

HouseholdBalances householdBalances(Database& db, const PlaceTable& shown, const QDate& today)
{
    const qint64 todayDay = today.toJulianDay();
    // The Julian day of the 1st of today's month; rows from that day on count toward the month.
    const qint64 monthStart = QDate(today.year(), today.month(), 1).toJulianDay();
    HouseholdBalances result;
    QSet<QString> seen;
    std::vector<qsizetype> fromFile;
    for (const QString& name : placeNames(db)) {
        // A name listed twice is summed once.
        if (seen.contains(name))
            continue;
        seen.insert(name);
        PlaceBalance place;
        place.place = name;
        if (shown.isOpen() && shown.name() == name) {
            for (qsizetype row = 0; row < shown.count(); ++row)
                place.add(shown.julianDay(row), shown.paidOut(row), shown.received(row), monthStart, todayDay);
        } else {
            // Records the index this place will get when it is appended just below.
            fromFile.push_back(result.places.size());
        }
        result.places << place;
    }

    PlaceBalance* const places = result.places.data(); // detached once, before the threads
    // Every entry of fromFile is a different index, so no two workers write the same PlaceBalance.
    readSideBySide(db, fromFile.size(), [&](Database& connection, size_t i) { scanPlace(connection, places[fromFile[i]], monthStart, todayDay); });

    for (const PlaceBalance& place : std::as_const(result.places)) {
        if (place.readable()) {
            result.balance.add(place.balance);
            result.monthIncome.add(place.monthIncome);
            result.monthExpense.add(place.monthExpense);
        } else {
            ++result.unreadable;
        }
    }
    return result;
}

