#include "ledger/LedgerRules.h"

#include "core/TextRules.h"


LedgerEntry entryAt(const PlaceTable& table, qsizetype row)
{
    return LedgerEntry { table.date(row), table.category(row), table.note(row), table.paidOut(row),
                         table.received(row), table.taxFlag(row), table.id(row) };
}

QString trimBlanks(const QString& text)
{
    auto blank = [](QChar c) { return c.isSpace() || c == QChar(0x3000); };
    qsizetype begin = 0, end = text.size();
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

namespace {

// The year a filter text stands for, when it is the four-digit form of one.
std::optional<int> filterYear(const QString& text)
{
    bool ok = false;
    const int year = text.toInt(&ok);
    if (!ok || year < 0 || QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')) != text)
        return std::nullopt;
    return year;
}

bool categoryMatches(const QString& category, const FilterSelection& selection)
{
    return selection.category == kAllCategories || selection.category == trimBlanks(category);
}

} // namespace

bool EntryPassesFilter(const LedgerEntry& entry, const FilterSelection& selection)
{
    if (!categoryMatches(entry.category, selection))
        return false;
    if (!entry.date.isValid())
        return !selection.year && !selection.month && !selection.day;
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
    return taxFlag == 1 ? QStringLiteral("適用") : QStringLiteral("不適用");
}

std::array<QString, 7> FormatLedgerRow(const LedgerEntry& entry)
{
    return { shortDateText(entry.date), entry.category, entry.note, numberText(entry.paidOut),
             numberText(entry.received), taxFlagText(entry.taxFlag), QString::number(entry.id) };
}

FilterResult filterPlaceTable(const PlaceTable& table, const FilterSelection& selection)
{
    FilterResult result;
    // Decide each distinct category once rather than once per entry.
    const QStringList& pool = table.categoryPool();
    std::vector<char> categoryPasses(size_t(pool.size()));
    for (qsizetype i = 0; i < pool.size(); ++i)
        categoryPasses[size_t(i)] = categoryMatches(pool.at(i), selection);

    std::optional<int> year;
    if (selection.year) {
        year = filterYear(*selection.year);
        if (!year)
            return result; // no entry's year is written that way
    }
    const bool anyDateFilter = selection.year || selection.month || selection.day;
    const qsizetype count = table.count();
    for (qsizetype row = 0; row < count; ++row) {
        if (!categoryPasses[table.categoryIndex(row)])
            continue;
        if (anyDateFilter) {
            const qint64 day = table.julianDay(row);
            if (day == PlaceTable::kNoDay)
                continue;
            int y = 0, m = 0, d = 0;
            QDate::fromJulianDay(day).getDate(&y, &m, &d);
            if ((year && *year != y) || (selection.month && *selection.month != m) || (selection.day && *selection.day != d))
                continue;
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
    return numberText(total) + QStringLiteral("円");
}

MoneySum PanelTotals::balance() const
{
    MoneySum balance = received;
    balance.subtract(paidOut);
    return balance;
}

std::array<QString, 3> PanelTotals::texts() const
{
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
    return PanelTotals { table.paidOutTotal(), table.receivedTotal() };
}

PanelTotals rowTotals(const PlaceTable& table, const std::vector<qint32>& rows)
{
    PanelTotals totals;
    for (const qint32 row : rows) {
        totals.paidOut.add(table.paidOut(row));
        totals.received.add(table.received(row));
    }
    return totals;
}
