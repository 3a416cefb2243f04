/*
 * Sums a ledger's entries into the figures the charts draw for one fiscal year: per-month income
 * and expense, balances at each month's end and each trend year's end, and expense by category. An
 * Accumulator is built from the request, fed rows one at a time through add(), optionally merged
 * with others built from the same request, and read once with result(). Rows come either from a
 * PlaceTable in memory through addTable or, for several places, from per-place database scans
 * whose accumulators are merged in the places' order. FiscalCalendar turns the start-date setting
 * into each fiscal year's first day.
 */
#include "reports/ChartSeries.h"

#include "core/ReadSideBySide.h"
#include "core/SettingsStore.h"
#include "core/TextRules.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

FiscalCalendar FiscalCalendar::fromSetting(const QString& startdate)
{
    // 2000 is a leap year: "2/29" is a day there.
    QDate date = parseDateText(startdate);
    // The text is tried as a whole date first; only when that fails is it read again with 2000
    // passed as well.
    if (!date.isValid())
        date = parseDateText(startdate, 2000);
    // Neither reading gave a date: the default-constructed calendar keeps 4/1.
    if (!date.isValid())
        return {};
    // Only month and day are kept, so "2026/10/1" gives 10/1 for every year.
    return { date.month(), date.day() };
}

FiscalCalendar FiscalCalendar::current()
{
    return fromSetting(SettingsStore::read(Settings::kSetting, Settings::kStartDate, Settings::kDefaultStartDate));
}

QDate FiscalCalendar::yearStart(int fiscalYear) const
{
    const QDate first(fiscalYear, month, 1);
    // The day is clamped to the month's length: with 2/29 and fiscal 2025, first is 2025-02-01, a
    // month of 28 days, so the year starts 2025-02-28.
    return QDate(fiscalYear, month, std::min(day, first.daysInMonth()));
}

int FiscalCalendar::yearOf(const QDate& date) const
{
    // A date before its own calendar year's fiscal start belongs to the previous fiscal year: with
    // 4/1, 2026-03-31 is fiscal 2025 and 2026-04-01 is fiscal 2026.
    return date < yearStart(date.year()) ? date.year() - 1 : date.year();
}

namespace {

// Sums rows into the year's months, its categories and the balance buckets. The bucket
// boundaries are every month's end and every trend year's end, sorted; a row lands in the
// bucket of the first boundary after its day, so a balance at a boundary is the sum of the
// buckets up to it.
class Accumulator {
public:
    // The twelve months and the trend years are fixed here, and every later call indexes into
    // them, so only accumulators of the same request line up for merge().
    explicit Accumulator(const ChartRequest& request)
    {
        const FiscalCalendar& calendar = request.calendar;
        m_series.fiscalYear = request.fiscalYear;
        m_series.start = calendar.yearStart(request.fiscalYear);
        m_series.end = calendar.yearStart(request.fiscalYear + 1);
        for (int k = 0; k < 12; ++k) {
            ChartMonth month;
            // From the year's first day each time, so a 31st start keeps the 31st where it can.
            month.first = k == 0 ? m_series.start : m_series.start.addMonths(k);
            // The last month ends on the next year's start, not on start.addMonths(12): with 2/29,
            // fiscal 2023 starts 2023-02-28, twelve months on is 2024-02-28, but fiscal 2024
            // starts 2024-02-29.
            month.end = k == 11 ? m_series.end : m_series.start.addMonths(k + 1);
            m_series.months << month;
            m_monthStarts.push_back(month.first.toJulianDay());
        }
        // The year's end closes the list, so add() can tell a row past the year by comparing it
        // with back().
        m_monthStarts.push_back(m_series.end.toJulianDay());
        // At least one trend year, so the chosen year is always in the trend; with 2025 and 5 the
        // years run 2021 to 2025, oldest first.
        const int years = std::max(1, request.trendYears);
        for (int y = request.fiscalYear - years + 1; y <= request.fiscalYear; ++y)
            m_series.trend << ChartYear { y, calendar.yearStart(y + 1), {} };

        for (const ChartMonth& month : m_series.months)
            m_bounds.push_back(month.end.toJulianDay());
        for (const ChartYear& year : m_series.trend)
            m_bounds.push_back(year.end.toJulianDay());
        std::sort(m_bounds.begin(), m_bounds.end());
        // The last month's end is also the chosen year's end, so duplicates are dropped to keep
        // one boundary per day.
        m_bounds.erase(std::unique(m_bounds.begin(), m_bounds.end()), m_bounds.end());
        // One bucket per boundary plus one more: rows on or after the latest boundary land in that
        // last bucket and are in no balance.
        m_buckets.resize(m_bounds.size() + 1);
    }

    // category: an index from categoryIndex(); -1 when the row's category is not wanted.
    void add(qint64 day, int category, double paidOut, double received)
    {
        size_t bucket = 0;
        if (day != PlaceTable::kNoDay)
            bucket = size_t(std::upper_bound(m_bounds.begin(), m_bounds.end(), day) - m_bounds.begin());
        MoneySum& balance = m_buckets[bucket];
        balance.add(received);
        balance.subtract(paidOut);
        // A row outside [start, end), or without a date, only moves the balances.
        if (day == PlaceTable::kNoDay || day < m_monthStarts.front() || day >= m_monthStarts.back())
            return;
        // Since front() <= day < back(), upper_bound is at least 1 and at most 12, so k runs 0 to
        // 11.
        const size_t k = size_t(std::upper_bound(m_monthStarts.begin(), m_monthStarts.end(), day) - m_monthStarts.begin()) - 1;
        ChartMonth& month = m_series.months[qsizetype(k)];
        // NaN (an empty amount) fails the comparison and counts nowhere.
        if (received > 0)
            month.income.add(received);
        // A negative paid-out counts in no bar and no slice, only in the balance, where
        // subtracting it adds.
        if (paidOut > 0) {
            month.expense.add(paidOut);
            if (category >= 0)
                m_categorySums[size_t(category)].add(paidOut);
        }
    }

    // Names get indexes in order of first appearance; m_categoryNames and m_categorySums grow
    // together, so one index reaches both.
    int categoryIndex(const QString& name)
    {
        const auto found = m_categoryIndex.constFind(name);
        if (found != m_categoryIndex.constEnd())
            return found.value();
        const int index = int(m_categoryNames.size());
        m_categoryIndex.insert(name, index);
        m_categoryNames << name;
        m_categorySums.emplace_back();
        return index;
    }

    // Adds the sums of another accumulator of the same request; categories it names are
    // taken in its order, so merging place by place names them as one pass would.
    void merge(const Accumulator& other)
    {
        // Bucket and month lists have equal sizes in both accumulators because both were built
        // from the same request.
        for (size_t b = 0; b < m_buckets.size(); ++b)
            m_buckets[b].add(other.m_buckets[b]);
        for (qsizetype k = 0; k < m_series.months.size(); ++k) {
            m_series.months[k].income.add(other.m_series.months[k].income);
            m_series.months[k].expense.add(other.m_series.months[k].expense);
        }
        for (qsizetype i = 0; i < other.m_categoryNames.size(); ++i)
            m_categorySums[size_t(categoryIndex(other.m_categoryNames.at(i)))].add(other.m_categorySums[size_t(i)]);
    }

    // Call last: m_series is moved out here. The year's totals are the sums of the twelve months.
    ChartSeries result()
    {
        ChartSeries series = std::move(m_series);
        for (ChartMonth& month : series.months) {
            series.income.add(month.income);
            series.expense.add(month.expense);
            month.closingBalance = balanceBefore(month.end);
        }
        for (ChartYear& year : series.trend)
            year.closingBalance = balanceBefore(year.end);
        series.slices = slices(series.expense.value());
        return series;
    }

private:
    MoneySum balanceBefore(const QDate& end) const
    {
        const qint64 day = end.toJulianDay();
        MoneySum sum;
        // Boundaries are sorted, so the loop stops at the first one past end; each end passed in
        // is itself a boundary, so the sum is exactly everything dated before it.
        for (size_t b = 0; b < m_bounds.size() && m_bounds[b] <= day; ++b)
            sum.add(m_buckets[b]);
        return sum;
    }

    QList<ChartSlice> slices(double total) const
    {
        QList<ChartSlice> large;
        ChartSlice other { kOtherCategory, {}, 0, {} };
        // Each category sum is part of the year's expense, so a positive amount means total is
        // positive and the division is defined.
        for (size_t i = 0; i < m_categorySums.size(); ++i) {
            const double amount = m_categorySums[i].value();
            if (!(amount > 0))
                continue;
            const QString& name = m_categoryNames.at(qsizetype(i));
            // The share is compared unrounded: 150 of 10000 is 0.015 and is grouped, 810 is 0.081
            // and stands alone.
            if (amount / total < kSmallShare || name == kOtherCategory) {
                other.amount.add(m_categorySums[i]);
                other.categories << name;
            } else {
                large << ChartSlice { name, m_categorySums[i], amount / total, { name } };
            }
        }
        // stable_sort keeps first-appearance order among equal amounts; the grouped slice is
        // appended after sorting, so it always comes last.
        std::stable_sort(large.begin(), large.end(), [](const ChartSlice& a, const ChartSlice& b) {
            return a.amount.value() > b.amount.value();
        });
        if (!other.categories.isEmpty()) {
            other.share = other.amount.value() / total;
            large << other;
        }
        return large;
    }

    ChartSeries m_series;
    std::vector<qint64> m_monthStarts; // 13: each month's first day, then the year's end
    // Sorted, distinct Julian days, each a month's end or a trend year's end.
    std::vector<qint64> m_bounds;
    // Bucket b holds rows dated before m_bounds[b] and on or after the boundary before it; one
    // more bucket than boundaries.
    std::vector<MoneySum> m_buckets;
    QHash<QString, int> m_categoryIndex;
    QStringList m_categoryNames;
    std::vector<MoneySum> m_categorySums;
};

// The table's category pool is mapped to accumulator indexes once, and each row then uses its pool
// index. Pool names without rows get an index but a zero sum, so no slice.
void addTable(Accumulator& sums, const PlaceTable& table)
{
    std::vector<int> indexes;
    indexes.reserve(size_t(table.categoryPool().size()));
    for (const QString& name : table.categoryPool())
        indexes.push_back(sums.categoryIndex(name));
    for (qsizetype row = 0; row < table.count(); ++row)
        sums.add(table.julianDay(row), indexes[table.categoryIndex(row)], table.paidOut(row), table.received(row));
}

} // namespace

ChartSeries computeChartSeries(const ChartRequest& request, const PlaceTable& table)
{
    Accumulator sums(request);
    addTable(sums, table);
    return sums.result();
}

ChartSeries computeChartSeries(const ChartRequest& request, Database& db, const QStringList& places, const PlaceTable* shown)
{
    // Each place read from the file is summed on its own, side by side, and merged in the
    // places' order: the sums are exact, so the result is the one a single pass gives.
    struct PlaceSums {
        std::unique_ptr<Accumulator> sums;
        std::exception_ptr error;
    };
    // One slot per place in the places' order; a slot left with neither sums nor an error is the
    // shown place, summed from memory below.
    std::vector<PlaceSums> perPlace(size_t(places.size()));
    std::vector<size_t> fromFile;
    for (qsizetype i = 0; i < places.size(); ++i) {
        // The shown place is taken from memory only when it is open and carries this name;
        // otherwise it is read from the file like any other.
        if (!(shown && shown->isOpen() && shown->name() == places.at(i)))
            fromFile.push_back(size_t(i));
    }
    auto readPlace = [&request, &places](Database& connection, PlaceSums& out, size_t at) {
        try {
            auto sums = std::make_unique<Accumulator>(request);
            // Each category's UTF-8 bytes are turned into a name once. A household has a few
            // dozen categories: comparing the row's bytes with each is cheaper than hashing them.
            std::vector<std::pair<QByteArray, int>> seen;
            PlaceTable::scanRows(connection, places.at(qsizetype(at)), [&](const PlaceRowView& row) {
                const QByteArrayView name(row.category, row.categoryLength);
                int index = -1;
                for (const auto& [bytes, known] : seen) {
                    if (bytes.size() == name.size() && std::memcmp(bytes.constData(), name.data(), size_t(name.size())) == 0) {
                        index = known;
                        break;
                    }
                }
                if (index < 0) {
                    // categoryIndex keys on the decoded name, so two byte spellings that decode to
                    // the same text share one index.
                    seen.emplace_back(name.toByteArray(), sums->categoryIndex(QString::fromUtf8(name)));
                    index = seen.back().second;
                }
                sums->add(row.day, index, row.paidOut, row.received);
                return true;
            }, PlaceRowParts::WithoutNote);
            out.sums = std::move(sums);
        } catch (...) {
            out.error = std::current_exception();
        }
    };
    // Each call writes only its own place's slot, perPlace[fromFile[i]].
    readSideBySide(db, fromFile.size(), [&](Database& connection, size_t i) { readPlace(connection, perPlace[fromFile[i]], fromFile[i]); });

    Accumulator sums(request);
    for (size_t i = 0; i < perPlace.size(); ++i) {
        // Failures are rethrown in the places' order, so the earliest failing place in the list is
        // the one reported.
        if (perPlace[i].error)
            std::rethrow_exception(perPlace[i].error);
        if (perPlace[i].sums)
            sums.merge(*perPlace[i].sums);
        else
            addTable(sums, *shown);
    }
    return sums.result();
}

std::pair<int, int> chartYearRange(const PlaceTable& table, const FiscalCalendar& calendar, const QDate& today)
{
    qint64 first = PlaceTable::kNoDay;
    qint64 last = PlaceTable::kNoDay;
    // In date order the first dated row is the earliest and the last row is taken as the latest;
    // otherwise every row is checked.
    if (table.inDateOrder()) {
        for (qsizetype row = 0; row < table.count() && first == PlaceTable::kNoDay; ++row)
            first = table.julianDay(row);
        if (table.count() > 0)
            last = table.julianDay(table.count() - 1);
    } else {
        for (qsizetype row = 0; row < table.count(); ++row) {
            const qint64 day = table.julianDay(row);
            if (day == PlaceTable::kNoDay)
                continue;
            first = first == PlaceTable::kNoDay ? day : std::min(first, day);
            last = last == PlaceTable::kNoDay ? day : std::max(last, day);
        }
    }
    const int thisYear = calendar.yearOf(today);
    int low = thisYear;
    int high = thisYear;
    // Without any dated row the range is today's fiscal year alone.
    if (first != PlaceTable::kNoDay) {
        low = std::min(low, calendar.yearOf(QDate::fromJulianDay(first)));
        high = std::max(high, calendar.yearOf(QDate::fromJulianDay(last)));
    }
    return { low, high };
}

QString shareText(double share)
{
    // 0.1234 gives "12.3%": one decimal, no grouping.
    return QString::number(share * 100, 'f', 1) + QLatin1Char('%');
}
