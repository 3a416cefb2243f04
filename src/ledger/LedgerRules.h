#pragma once
// The ledger's plain rules: which entries a filter selection lets through, the texts of a
// listed row, and the totals of the status bar.

#include "core/Money.h"
#include "core/PlaceTable.h"
#include "core/TextRules.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

inline const QString kAllCategories = QStringLiteral("全費目");
inline const QString kNone = QStringLiteral("none");

// One ledger entry as the rules see it. Amounts are NaN when empty; the tax flag is
// PlaceTable::kNullTax when empty.
struct LedgerEntry {
    QDate date;
    QString category;
    QString note;
    double paidOut = 0;
    double received = 0;
    int taxFlag = 0;
    qint64 id = 0;
};

LedgerEntry entryAt(const PlaceTable& table, qsizetype row);

// The main window's filters: no value means "none" (the first entry of the list).
struct FilterSelection {
    std::optional<QString> year;
    std::optional<int> month;
    std::optional<int> day;
    QString category = kAllCategories; // already trimmed; "全費目" lets every category through
};

bool EntryPassesFilter(const LedgerEntry& entry, const FilterSelection& selection);

// The seven texts of a listed row: 日付, 費目, 摘要, 出金, 入金, 税金, ID.
std::array<QString, 7> FormatLedgerRow(const LedgerEntry& entry);
QString taxFlagText(int taxFlag);
// The text of one of those columns (0 to 6) for a row of a place table: the same text,
// made without the others.
QString FormatLedgerCell(const PlaceTable& table, qsizetype row, int column);

// The rows of a place table that pass the selection, in stored order. Rows whose tax flag
// is neither 1 nor 0 (empty or anything else) are also reported: the listing stores 0 there.
struct FilterResult {
    std::vector<qint32> rows;
    QList<qsizetype> taxToNormalise;
};
FilterResult filterPlaceTable(const PlaceTable& table, const FilterSelection& selection);

// The text of a panel: the number, then "円".
QString panelText(double total);

// The three totals (paid out, received, balance), summed exactly, so that a panel shows
// the same figure as any other window summing the same amounts. Empty amounts add nothing.
// A change of one entry can be followed by subtracting its old amounts and adding the new.
struct PanelTotals {
    MoneySum paidOut;
    MoneySum received;
    MoneySum balance() const;
    std::array<QString, 3> texts() const;
};
PanelTotals foldTotals(const std::vector<double>& paidOut, const std::vector<double>& received);
// Over the whole table (the totals it keeps, no fold), or over the given rows of it.
PanelTotals tableTotals(const PlaceTable& table);
PanelTotals rowTotals(const PlaceTable& table, const std::vector<qint32>& rows);
