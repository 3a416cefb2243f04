/*
 * Serves the entry list from a place table plus a vector of its row numbers. Cell text is
 * formatted only when asked for, by cellText through FormatLedgerCell. setRows resets the whole
 * model and clears every check, so m_checked always matches m_rows in length. The check boxes live
 * only in the Date column. data() returns nothing for a row whose number is at or beyond the
 * table's count, or when the table is absent or closed.
 */
#include "ledger/LedgerListModel.h"

#include "ledger/LedgerRules.h"

LedgerListModel::LedgerListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void LedgerListModel::setRows(const PlaceTable* table, std::vector<qint32> rows)
{
    beginResetModel();
    m_table = table;
    m_rows = std::move(rows);
    // One check flag per listed row, all cleared. isChecked and checkedIds index m_checked by list
    // row.
    m_checked.assign(m_rows.size(), 0);
    endResetModel();
}

void LedgerListModel::clear()
{
    // A null table makes data() return nothing and checkedIds return an empty list, because no row
    // is left to check.
    setRows(nullptr, {});
}

QList<qint64> LedgerListModel::checkedIds() const
{
    QList<qint64> ids;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // List rows are mapped to table IDs in list order. This needs m_table to be set whenever
        // any row is checked.
        if (m_checked[i])
            ids << m_table->id(m_rows[i]);
    }
    return ids;
}

void LedgerListModel::setChecked(int listRow, bool checked)
{
    m_checked[size_t(listRow)] = checked ? 1 : 0;
    // The check box is shown only in the Date cell, so only that cell is signalled, and only for
    // its check state.
    const QModelIndex cell = index(listRow, Date);
    Q_EMIT dataChanged(cell, cell, { Qt::CheckStateRole });
}

QString LedgerListModel::cellText(int listRow, int column) const
{
    if (column < 0 || column >= ColumnCount)
        return QString();
    // Only the cells on screen are formatted, each from its own column.
    return FormatLedgerCell(*m_table, m_rows[size_t(listRow)], column);
}

int LedgerListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LedgerListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LedgerListModel::data(const QModelIndex& index, int role) const
{
    // A listing is rebuilt after every change of the ledger; until then a row that has
    // gone shows nothing rather than another entry's values.
    if (!index.isValid() || !m_table || !m_table->isOpen() || m_rows[size_t(index.row())] >= m_table->count())
        return {};
    if (role == Qt::DisplayRole)
        return cellText(index.row(), index.column());
    if (role == Qt::CheckStateRole && index.column() == Date)
        return m_checked[size_t(index.row())] ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool LedgerListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != Date)
        return false;
    // Only Qt::Checked ticks the row. A partially-checked value unticks it.
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags LedgerListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == Date)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant LedgerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The order follows the Column enum, Date to Id: 7 headers, one for each of the ColumnCount
    // columns.
    static const char* const headers[] = { "日付", "費目", "摘要", "出金", "入金", "税金", "ID" };
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString::fromUtf8(headers[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}
