/*
 * Builds the one-year summary table from a place's entries. An Accumulator fixes fourteen
 * Julian-day bounds from today, maps each dated entry to one of the 13 month columns, and adds its
 * amounts as MoneySum values to the income and expense rows and to every row of its category.
 * result() then turns each cell into text, with rows 2 and 3 as shares. The two computeYearSummary
 * overloads feed it from a PlaceTable or from a LedgerEntry list, skipping undated entries, and
 * summaryColumn and summaryHeaders use the same bounds and month numbering.
 */
#include "reports/YearSummary.h"

#include "core/TextRules.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The order matters: add writes income into row 0 and expense into row 1, and cellText reads rows
// 2 and 3 as shares of those two.
const QString kRowLabels[YearSummary::kFixedRows] = {
    QStringLiteral("収入合計"),
    QStringLiteral("支出合計"),
    QStringLiteral("収入割合"),
    QStringLiteral("支出割合"),
};

// Sums the entries into the 13 month columns. The columns are consecutive runs of days
// that together cover the year exactly, so a column is found by the day number alone.
class Accumulator {
public:
    // Only a reference to categories is kept, so the list must outlive the accumulator; every
    // caller here uses it within one call.
    Accumulator(const QDate& today, const QStringList& categories)
        : m_categories(categories)
        , m_cells(size_t(YearSummary::kFixedRows + categories.size()))
    {
        // A name listed twice gets two rows, and add puts each amount into both of them.
        for (qsizetype i = 0; i < categories.size(); ++i)
            m_rowsByName[categories.at(i)].push_back(int(YearSummary::kFixedRows + i));
        if (!today.isValid()) {
            m_bounds.fill(0); // an empty year: nothing counts
            return;
        }
        // bounds[c - 1] is the first day of column c, bounds[13] is today.
        const QDate firstMonth(today.year() - 1, today.month(), 1);
        // For today 2026-04-02 the bounds are 2025-04-02, then 2025-05-01 through 2026-04-01 month
        // by month, then 2026-04-02. Column 1 runs from 4/2 to 4/30 and column 13 holds only 4/1.
        // Today lies past the last bound and counts nowhere; on the 1st of a month the last two
        // bounds are equal and column 13 is empty.
        m_bounds[0] = summaryStart(today).toJulianDay();
        for (int c = 1; c < YearSummary::kMonthColumns; ++c)
            m_bounds[size_t(c)] = firstMonth.addMonths(c).toJulianDay();
        m_bounds[YearSummary::kMonthColumns] = today.toJulianDay();
    }

    // The category rows of a name (several when the list holds it more than once).
    const std::vector<int>& rowsFor(const QString& category) const
    {
        static const std::vector<int> none;
        const auto found = m_rowsByName.constFind(category);
        return found == m_rowsByName.constEnd() ? none : found.value();
    }

    int column(qint64 julianDay) const
    {
        if (julianDay < m_bounds.front() || julianDay >= m_bounds.back())
            return 0;
        // Within range the result is 1 to 13. With the bounds above, 2025-06-10 is first exceeded
        // by 2025-07-01, index 3, the 6月 column.
        return int(std::upper_bound(m_bounds.begin(), m_bounds.end(), julianDay) - m_bounds.begin());
    }

    void add(qint64 julianDay, const std::vector<int>& categoryRows, double paidOut, double received)
    {
        const int c = column(julianDay);
        if (c == 0)
            return;
        // NaN (an empty amount) fails both comparisons and counts nowhere.
        if (paidOut > 0) {
            // Row 1 collects paid-out money, while category rows take it as negative, so a
            // category row shows received less paid out.
            m_cells[1][size_t(c)].add(paidOut);
            for (const int row : categoryRows)
                m_cells[size_t(row)][size_t(c)].subtract(paidOut);
        }
        if (received > 0) {
            m_cells[0][size_t(c)].add(received);
            for (const int row : categoryRows)
                m_cells[size_t(row)][size_t(c)].add(received);
        }
    }

    YearSummary result(const QDate& today) const
    {
        YearSummary summary;
        summary.headers = summaryHeaders(today);
        for (int c = 1; c <= YearSummary::kMonthColumns; ++c) {
            // The totals add up the MoneySum cells themselves, so they stay exact, and so does
            // balance() built from them.
            summary.incomeSum.add(m_cells[0][size_t(c)]);
            summary.expenseSum.add(m_cells[1][size_t(c)]);
        }
        summary.income = summary.incomeSum.value();
        summary.expense = summary.expenseSum.value();
        summary.rows.reserve(qsizetype(m_cells.size()));
        for (size_t r = 0; r < m_cells.size(); ++r) {
            QStringList row;
            row.reserve(1 + YearSummary::kMonthColumns);
            row << (r < YearSummary::kFixedRows ? kRowLabels[r] : m_categories.at(qsizetype(r) - YearSummary::kFixedRows));
            for (int c = 1; c <= YearSummary::kMonthColumns; ++c)
                row << cellText(r, c, summary);
            summary.rows << row;
        }
        return summary;
    }

private:
    QString cellText(size_t row, int c, const YearSummary& summary) const
    {
        // A share row keeps its starting 0 when the year's total is not positive.
        if (row == 2 || row == 3) {
            const double total = row == 2 ? summary.income : summary.expense;
            if (!(total > 0))
                return QStringLiteral("0");
            const double part = m_cells[row - 2][size_t(c)].value();
            // Part and total are rounded off to doubles first, then the percentage is rounded half
            // away from zero: 99999 of 100199 is 99.80, shown as 100%.
            return numberText(roundHalfAwayFromZero(part / total * 100)) + QLatin1Char('%');
        }
        return numberText(m_cells[row][size_t(c)].value());
    }

    const QStringList& m_categories;
    QHash<QString, std::vector<int>> m_rowsByName;
    // One array per fixed row and category; index 0 is never written, and the month columns are 1
    // to 13.
    std::vector<std::array<MoneySum, 1 + YearSummary::kMonthColumns>> m_cells;
    std::array<qint64, 1 + YearSummary::kMonthColumns> m_bounds {};
};

} // namespace

double YearSummary::balance() const
{
    MoneySum balance = incomeSum;
    balance.subtract(expenseSum);
    return balance.value();
}

QDate summaryStart(const QDate& today)
{
    // addYears keeps the day unless that month is shorter: 29 February gives 28 February.
    return today.addYears(-1);
}

int summaryColumn(const QDate& today, const QDate& date)
{
    if (!date.isValid())
        return 0;
    const QStringList none;
    // 0 means the date falls outside the year.
    return Accumulator(today, none).column(date.toJulianDay());
}

QStringList summaryHeaders(const QDate& today)
{
    QStringList headers { QStringLiteral("費目"), QStringLiteral("初月") };
    // An invalid today numbers the months as if it were January. For April, column 2 is (3 + 1) %
    // 12 + 1 = 5月 and column 12 is 14 % 12 + 1 = 3月.
    const int month = today.isValid() ? today.month() : 1;
    for (int c = 2; c < YearSummary::kMonthColumns; ++c)
        headers << QString::number((month - 1 + c - 1) % 12 + 1) + QStringLiteral("月");
    headers << QStringLiteral("終月");
    return headers;
}

YearSummary computeYearSummary(const QDate& today, const QStringList& categories, const PlaceTable& table)
{
    Accumulator sums(today, categories);
    // Categories are interned in the table; resolve each distinct name to its rows once.
    std::vector<const std::vector<int>*> rowsByIndex;
    rowsByIndex.reserve(size_t(table.categoryPool().size()));
    for (const QString& name : table.categoryPool())
        rowsByIndex.push_back(&sums.rowsFor(name));
    for (qsizetype row = 0; row < table.count(); ++row) {
        const qint64 day = table.julianDay(row);
        // Entries without a date count in no column.
        if (day == PlaceTable::kNoDay)
            continue;
        sums.add(day, *rowsByIndex[table.categoryIndex(row)], table.paidOut(row), table.received(row));
    }
    return sums.result(today);
}

YearSummary computeYearSummary(const QDate& today, const QStringList& categories, const QList<LedgerEntry>& entries)
{
    Accumulator sums(today, categories);
    for (const LedgerEntry& entry : entries) {
        if (!entry.date.isValid())
            continue;
        sums.add(entry.date.toJulianDay(), sums.rowsFor(entry.category), entry.paidOut, entry.received);
    }
    return sums.result(today);
}
