#pragma once
// The entry list behind ListView1: the rows of the place's ledger that pass the filters,
// each with a check box. Texts are made when a row is painted, so a listing of a million
// entries costs a vector of row numbers, not a million items.

#include "core/PlaceTable.h"

#include <QAbstractTableModel>
#include <QSet>

#include <vector>

class LedgerListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Date, Category, Note, PaidOut, Received, Tax, Id, ColumnCount };

    explicit LedgerListModel(QObject* parent = nullptr);

    // Shows these rows of the table, none ticked. The table must outlive the listing.
    void setRows(const PlaceTable* table, std::vector<qint32> rows);
    void clear();

    const std::vector<qint32>& rows() const { return m_rows; }
    const PlaceTable* table() const { return m_table; }
    // The IDs of the ticked rows, in list order.
    QList<qint64> checkedIds() const;
    bool isChecked(int listRow) const { return m_checked[size_t(listRow)] != 0; }
    void setChecked(int listRow, bool checked);
    // The text a cell shows.
    QString cellText(int listRow, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const PlaceTable* m_table = nullptr;
    std::vector<qint32> m_rows;
    std::vector<char> m_checked;
};
