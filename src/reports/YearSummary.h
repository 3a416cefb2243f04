#pragma once
// The one-year summary: how much came in and went out in each month of the year that ends
// the day before today, in total and per category, with each month's share of the year.
// Pure: today, the category names and the entries come in; texts and totals come out.
//
// The year runs from the same calendar day one year earlier (inclusive) up to today
// (exclusive). Its first, partial month is the column "初月", the eleven whole months
// follow in time order, and the current, partial month is "終月".

#include "core/Money.h"
#include "core/PlaceTable.h"
#include "ledger/LedgerRules.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct YearSummary {
    static constexpr int kMonthColumns = 13;
    static constexpr int kFixedRows = 4; // 収入合計, 支出合計, 収入割合, 支出割合

    // 14 texts: "費目", "初月", the middle months ("5月" …), "終月".
    QStringList headers;
    // 4 + C rows of 14 texts: the row's label, then its 13 month cells.
    QList<QStringList> rows;
    // Summed exactly; income and expense are the sums' values.
    MoneySum incomeSum;
    MoneySum expenseSum;
    double income = 0; // I
    double expense = 0; // E
    double balance() const; // I − E, exactly as the status bar's balance
};

// The first day the summary counts: the same day a year before today. From 29 February
// it is 28 February, the last day of that month a year earlier.
QDate summaryStart(const QDate& today);

// The month column (1 to 13) of a date, or 0 when the date lies outside the year.
int summaryColumn(const QDate& today, const QDate& date);

// The 14 column headers for a given today.
QStringList summaryHeaders(const QDate& today);

// Categories are the names of the category list in list order, without "全費目";
// a name listed twice gets two rows. An entry whose category matches no row still counts
// in the totals. Amounts that are zero, negative or empty are not counted.
YearSummary computeYearSummary(const QDate& today, const QStringList& categories, const PlaceTable& table);
YearSummary computeYearSummary(const QDate& today, const QStringList& categories, const QList<LedgerEntry>& entries);
