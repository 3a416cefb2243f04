#pragma once
// The series the charts window draws: income and expense per month of a fiscal year with
// the balance at each month's end, expense by category, and the balance at the end of
// each of the last years. Pure: the entries, the year and the fiscal year's first day
// come in; the figures come out, summed exactly.
//
// The fiscal year is named by the calendar year it starts in and starts on the "startdate"
// setting's month and day (4/1 unless set; a day the year lacks, 29 February, is that
// month's last day). Its twelve months start on that day of each month.
//
// Income and expense count only positive amounts, as the one-year summary does. A balance
// is every 入金 − every 出金 dated before the moment, as the status bar's balance is; an
// entry without a date counts as the earliest.

#include "core/Database.h"
#include "core/Money.h"
#include "core/PlaceTable.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

struct FiscalCalendar {
    int month = 4;
    int day = 1;

    // From the setting's text ("4/1", or a whole date whose month and day are taken);
    // a text that is no date gives 4/1.
    static FiscalCalendar fromSetting(const QString& startdate);
    // The one from the settings store.
    static FiscalCalendar current();

    QDate yearStart(int fiscalYear) const;
    // The fiscal year a date falls in.
    int yearOf(const QDate& date) const;
};

struct ChartRequest {
    int fiscalYear = 0;
    FiscalCalendar calendar;
    int trendYears = 5; // the last N fiscal years, ending with the chosen one
};

struct ChartMonth {
    QDate first; // the month's first day
    QDate end; // the next month's first day (exclusive)
    MoneySum income;
    MoneySum expense;
    MoneySum closingBalance; // the balance of everything dated before end
};

struct ChartSlice {
    QString name; // the category, or "その他" for the small ones grouped
    MoneySum amount;
    double share = 0; // of the year's expense, 0 to 1
    // The categories in the slice: one, or several grouped under "その他".
    QStringList categories;
};

struct ChartYear {
    int fiscalYear = 0;
    QDate end; // the next fiscal year's first day (exclusive)
    MoneySum closingBalance;
};

struct ChartSeries {
    int fiscalYear = 0;
    QDate start;
    QDate end;
    QList<ChartMonth> months; // 12
    MoneySum income;
    MoneySum expense;
    // By amount, largest first; "その他" last. Categories under 2 % of the year's expense
    // are grouped; a category named "その他" joins that slice.
    QList<ChartSlice> slices;
    QList<ChartYear> trend; // oldest first, the chosen year last
};

inline const QString kOtherCategory = QStringLiteral("その他");
constexpr double kSmallShare = 0.02;

// The place shown, from memory.
ChartSeries computeChartSeries(const ChartRequest& request, const PlaceTable& table);
// Several places: the shown one (when it is among them and open) from memory, each other
// one read from the file on its own. Throws DatabaseError.
ChartSeries computeChartSeries(const ChartRequest& request, Database& db, const QStringList& places, const PlaceTable* shown);

// The first and last fiscal years holding a dated entry of the table, widened to take in
// the fiscal year of today; the years a chooser offers.
std::pair<int, int> chartYearRange(const PlaceTable& table, const FiscalCalendar& calendar, const QDate& today);

// A share as a percent with one decimal ("12.3%").
QString shareText(double share);
