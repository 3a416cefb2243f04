#pragma once
// Gregorian dates and Julian day numbers by integer arithmetic, as QDate reckons them for
// years 1 and later, without building a QDate (a million rows are read and written a day
// at a time).

#include <QtGlobal>

struct CivilDate {
    qint64 year;
    int month;
    int day;
};

// The Julian day of a Gregorian date (year 1 or later).
constexpr qint64 julianDayOf(qint64 year, int month, int day)
{
    // Years counted from March, so that the leap day ends each year.
    const qint64 y = month <= 2 ? year - 1 : year;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const qint64 yearOfEra = y - era * 400;
    const qint64 dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra + 1721120;
}

// The Gregorian date of a Julian day (a year of 0 or less where QDate counts BC years).
constexpr CivilDate civilFromJulianDay(qint64 julianDay)
{
    // Days counted from 0000-03-01, so that the leap day ends each 4-year cycle.
    const qint64 z = julianDay - 1721120;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 dayOfEra = z - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return { yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day };
}
