#pragma once
// Today, for the whole program. Nothing else asks the system for the date, so tests can
// fix the day.

#include <QDate>

namespace Clock {
QDate today();
// Fixes today for tests; an invalid date returns to the system date.
void setToday(const QDate& date);
}
