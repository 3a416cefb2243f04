/*
 * Decides which ledger entries a filter selection lets through, turns an entry or a stored row
 * into its seven listed texts, and sums amounts into panel totals. EntryPassesFilter judges one
 * entry at a time. filterPlaceTable applies the same rule to a whole PlaceTable: it decides each
 * category once, turns a year (with its month and day) into one range of Julian days, and cuts the
 * scan to that range by binary search when the table reports date order. Row texts and single
 * cells both go through one template, so a cell always reads as its column of the row. Totals are
 * MoneySum values built by adding, and the balance is received minus paid out.
 */
#include "ledger/LedgerRules.h"

#include "core/CivilDate.h"
#include "core/TextRules.h"

#include <limits>

// Copies the row's seven fields in the order LedgerEntry declares them, so that EntryPassesFilter
// and FormatLedgerRow can judge a stored row.
LedgerEntry entryAt(const PlaceTable& table, qsizetype row)
{
    return LedgerEntry { table.date(row), table.category(row), table.note(row), table.paidOut(row),
                         table.received(row), table.taxFlag(row), table.id(row) };
}

namespace {

// The year a filter text stands for, when it is the four-digit form of one.
std::optional<int> filterYear(const QString& text)
{
    // Only a text that reads back unchanged, once the number is written with at least four digits,
    // counts. "2001" gives 2001, while "02001" parses but reads back as "2001" and is refused.
    // Negative numbers are refused outright.
    bool ok = false;
    const int year = text.toInt(&ok);
    if (!ok || year < 0 || QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')) != text)
        return std::nullopt;
    return year;
}

bool categoryMatches(const QString& category, const FilterSelection& selection)
{
    // The stored category is trimmed before comparing, and the comparison is exact and
    // case-sensitive: "  食費 " matches 食費, but "food" does not match "Food".
    return selection.category == kAllCategories || selection.category == trimBlanks(category);
}

} // namespace

bool EntryPassesFilter(const LedgerEntry& entry, const FilterSelection& selection)
{
    if (!categoryMatches(entry.category, selection))
        return false;
    // An entry without a valid date can pass only when no year, month or day is chosen.
    if (!entry.date.isValid())
        return !selection.year && !selection.month && !selection.day;
    // The year is compared as four-digit text, so a filter year of "02001" matches no entry.
    if (selection.year && QStringLiteral("%1").arg(entry.date.year(), 4, 10, QLatin1Char('0')) != *selection.year)
        return false;
    if (selection.month && *selection.month != entry.date.month())
        return false;
    if (selection.day && *selection.day != entry.date.day())
        return false;
    return true;
}

QString taxFlagText(int taxFlag)
{
    // Only 1 reads as 適用; 0, an empty flag and any other number, such as 2 or 7, read as 不適用.
    return taxFlag == 1 ? QStringLiteral("適用") : QStringLiteral("不適用");
}

namespace {

// The one rule for the text of a listed column (0 to 6), over anything that reads an entry's
// fields one at a time: a held entry, or a row of a place table, whose cell then reads and
// formats its own column only.
template <typename Fields>
QString columnText(const Fields& fields, int column)
{
    // Columns outside 0 to 6 give an empty text.
    switch (column) {
    case 0:
        return shortDateText(fields.date());
    case 1:
        return fields.category();
    case 2:
        return fields.note();
    case 3:
        return numberText(fields.paidOut());
    case 4:
        return numberText(fields.received());
    case 5:
        return taxFlagText(fields.taxFlag());
    case 6:
        return QString::number(fields.id());
    default:
        return QString();
    }
}

// Holds only a reference, so it must not outlive the entry it reads; FormatLedgerRow makes one per
// column as a temporary.
struct EntryFields {
    const LedgerEntry& entry;
    QDate date() const { return entry.date; }
    QString category() const { return entry.category; }
    QString note() const { return entry.note; }
    double paidOut() const { return entry.paidOut; }
    double received() const { return entry.received; }
    int taxFlag() const { return entry.taxFlag; }
    qint64 id() const { return entry.id; }
};

// Each accessor reads only its own column of the row, so a cell formats that column without
// reading the others.
struct PlaceRowFields {
    const PlaceTable& table;
    qsizetype row;
    QDate date() const { return table.date(row); }
    QString category() const { return table.category(row); }
    QString note() const { return table.note(row); }
    double paidOut() const { return table.paidOut(row); }
    double received() const { return table.received(row); }
    int taxFlag() const { return table.taxFlag(row); }
    qint64 id() const { return table.id(row); }
};

} // namespace

std::array<QString, 7> FormatLedgerRow(const LedgerEntry& entry)
{
    std::array<QString, 7> texts;
    for (int column = 0; column < 7; ++column)
        texts[size_t(column)] = columnText(EntryFields { entry }, column);
    return texts;
}

QString FormatLedgerCell(const PlaceTable& table, qsizetype row, int column)
{
    // Going through the same columnText as FormatLedgerRow is what keeps a cell equal to that
    // column of the row texts.
    return columnText(PlaceRowFields { table, row }, column);
}

FilterResult filterPlaceTable(const PlaceTable& table, const FilterSelection& selection)
{
    FilterResult result;
    // Decide each distinct category once rather than once per entry.
    const QStringList& pool = table.categoryPool();
    // Indexed like the category pool, so judging a row is one lookup through
    // table.categoryIndex(row).
    std::vector<char> categoryPasses(size_t(pool.size()));
    for (qsizetype i = 0; i < pool.size(); ++i)
        categoryPasses[size_t(i)] = categoryMatches(pool.at(i), selection);

    // With a year the dates that pass form one range of days: the year, its month, or one
    // day of it. A month or day left over is checked row by row.
    qint64 firstDay = PlaceTable::kNoDay, lastDay = std::numeric_limits<qint64>::max();
    // With a year and a day but no month, the range is the whole year, and the day stays a check
    // made row by row.
    bool checkMonth = selection.month.has_value(), checkDay = selection.day.has_value();
    const int monthWanted = selection.month ? *selection.month : 0, dayWanted = selection.day ? *selection.day : 0;
    if (selection.year) {
        const std::optional<int> year = filterYear(*selection.year);
        // A year not in its exact written form, or one QDate cannot hold such as "0000", matches
        // no entry, so the result stays empty, as EntryPassesFilter would also decide.
        if (!year || !QDate(*year, 1, 1).isValid())
            return result; // no entry's year is written that way
        QDate first(*year, 1, 1), last(*year, 12, 31);
        if (selection.month) {
            // A month outside 1 to 12 can match no date.
            if (*selection.month < 1 || *selection.month > 12)
                return result;
            first = QDate(*year, *selection.month, 1);
            // Example: year 2024 with month 2 gives first 2024-02-01 and last 2024-03-01 minus a
            // day, which is 2024-02-29.
            last = first.addMonths(1).addDays(-1);
            checkMonth = false;
            if (selection.day) {
                first = last = QDate(*year, *selection.month, *selection.day);
                if (!first.isValid())
                    return result; // the 31st of a shorter month
                checkDay = false;
            }
        }
        firstDay = first.toJulianDay();
        lastDay = last.toJulianDay();
    }
    // Any date filter, with or without a year, drops rows without a date, as the per-entry rule
    // does.
    const bool anyDateFilter = selection.year || selection.month || selection.day;

    // Rows kept in date order hold the range together: find its ends by binary search.
    qsizetype begin = 0, end = table.count();
    // Without a year the bounds are not a range of days, and in a table out of date order matching
    // rows may lie anywhere, so both cases scan every row.
    if (selection.year && table.inDateOrder()) {
        // Returns the first row whose day number is at least day, that is, a lower bound over the
        // ascending day numbers.
        auto firstAtOrAfter = [&](qint64 day) {
            qsizetype low = 0, high = table.count();
            while (low < high) {
                const qsizetype middle = low + (high - low) / 2;
                if (table.julianDay(middle) < day)
                    low = middle + 1;
                else
                    high = middle;
            }
            return low;
        };
        begin = firstAtOrAfter(firstDay);
        // Example: day numbers 10, 20, 20, 30 with a range of 20 to 20 give begin 1 and end
        // firstAtOrAfter(21) = 3, which are the two rows of day 20.
        end = lastDay == std::numeric_limits<qint64>::max() ? table.count() : firstAtOrAfter(lastDay + 1);
    }

    for (qsizetype row = begin; row < end; ++row) {
        if (!categoryPasses[table.categoryIndex(row)])
            continue;
        if (anyDateFilter) {
            const qint64 day = table.julianDay(row);
            // Repeated inside a searched range as well, since the same loop also serves the full
            // scan.
            if (day == PlaceTable::kNoDay || day < firstDay || day > lastDay)
                continue;
            if (checkMonth || checkDay) {
                // The date is rebuilt from the day number only when a month or day was not folded
                // into the range, for example a day of 15 with no month.
                const CivilDate date = civilFromJulianDay(day);
                if ((checkMonth && monthWanted != date.month) || (checkDay && dayWanted != date.day))
                    continue;
            }
        }
        result.rows.push_back(qint32(row));
        // A flag of 0 is already what normalising would write.
        if (table.taxFlag(row) != 1 && table.taxFlag(row) != 0)
            result.taxToNormalise << row;
    }
    return result;
}

QString panelText(double total)
{
    // Uses numberText's form: 1500 gives "1500円" and 1e15 gives "1E+15円".
    return numberText(total) + QStringLiteral("円");
}

MoneySum PanelTotals::balance() const
{
    // Example: 1500 paid out and nothing received give a balance of -1500.
    MoneySum balance = received;
    balance.subtract(paidOut);
    return balance;
}

std::array<QString, 3> PanelTotals::texts() const
{
    // The texts come in the order paid out, received, balance.
    return { panelText(paidOut.value()), panelText(received.value()), panelText(balance().value()) };
}

PanelTotals foldTotals(const std::vector<double>& paidOut, const std::vector<double>& received)
{
    PanelTotals totals;
    for (const double amount : paidOut)
        totals.paidOut.add(amount);
    for (const double amount : received)
        totals.received.add(amount);
    return totals;
}

PanelTotals tableTotals(const PlaceTable& table)
{
    // Uses the sums the table keeps up to date as it is written, without reading its rows.
    return PanelTotals { table.paidOutTotal(), table.receivedTotal() };
}

PanelTotals rowTotals(const PlaceTable& table, const std::vector<qint32>& rows)
{
    // Sums only the listed rows, for example those filterPlaceTable kept.
    PanelTotals totals;
    for (const qint32 row : rows) {
        totals.paidOut.add(table.paidOut(row));
        totals.received.add(table.received(row));
    }
    return totals;
}
