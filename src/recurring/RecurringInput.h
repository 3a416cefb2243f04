#pragma once
// The recurring-item input of the settings dialog, read into an item. Input that cannot be
// taken is refused with a message naming the field; nothing is stored then.

#include "recurring/RecurringItem.h"

#include <QDate>
#include <QString>

#include <optional>

// The item AddRecurringEntry stores: year 0 is "毎年", month index 0 (the list's "none")
// "毎月", otherwise the month itself; the day is the day index + 1. The last-processed day
// is the day before registration, so an occurrence on that day is posted at the next start.
RecurringItem makeRecurringItem(int year, int monthIndex, int dayIndex, const QDate& expiry, const QString& place,
                                qint64 amount, const QString& category, const QString& note, int percent, const QDate& today);

struct RecurringInput {
    QString year;       // empty: every year
    int monthIndex = 0; // 0 "none" (every month), else the month
    int dayIndex = 0;   // day − 1
    QString expiryYear; // empty or 0: next year
    int expiryMonthIndex = 0;
    int expiryDayIndex = 0;
    QString place;
    QString amount;     // read by the typed-amount rule, rounded half to even
    QString category;
    QString note;
    QString percent; // growth rate, read as amount is; empty: 0
};

struct RecurringInputResult {
    // Set when the four fields the item needs (place, category, note, amount) are all
    // filled; otherwise nothing happens and nothing is said.
    bool complete = false;
    // The expiry year in force ("2027" when it was left empty in 2026); the dialog shows it.
    QString expiryYear;
    std::optional<RecurringItem> item;
    QString error; // why the input was refused
};

RecurringInputResult readRecurringInput(const RecurringInput& input, const QDate& today);
