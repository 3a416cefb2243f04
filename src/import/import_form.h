#pragma once
// ファイル → 取り込み…: a statement file read into a place. The top shows the file's first
// records as they stand; below them the user says which column holds what, and the rows
// that reading gives are listed, rows the place already holds unticked, and the rows that
// cannot be read with their line and reason.

#include "import/StatementImport.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

#include <functional>
#include <vector>

class App;

// The rows a reading gives, each with its tick: ticked rows are the ones imported.
class StatementRowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TickColumn, LineColumn, DateColumn, CategoryColumn, NoteColumn, PaidOutColumn, ReceivedColumn, StateColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;
    // New rows are ticked, rows the place holds are not.
    void setRows(std::vector<StatementRow> rows);
    // The category of every row that has none of its own in the file; ticks stay.
    void setDefaultCategory(const QString& category);
    const std::vector<StatementRow>& rows() const { return m_rows; }
    bool isTicked(size_t row) const { return m_ticked[row] != 0; }
    void setTicked(size_t row, bool ticked);
    // The ticked rows, in the file's order.
    std::vector<StatementRow> tickedRows() const;
    qsizetype tickedCount() const { return m_tickedCount; }
    qsizetype duplicateCount() const { return m_duplicates; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    void tickedChanged();

private:
    std::vector<StatementRow> m_rows;
    std::vector<char> m_ticked;
    qsizetype m_tickedCount = 0;
    qsizetype m_duplicates = 0;
};

class import_form : public QDialog {
    Q_OBJECT
public:
    explicit import_form(App& app);
    ~import_form() override;

    QLineEdit* fileBox;
    QPushButton* browseButton; // 参照…
    QComboBox* encodingCombo; // 自動 / UTF-8 / Shift_JIS
    QSpinBox* skipSpin; // records left unread at the top
    QComboBox* placeCombo;
    QComboBox* categoryCombo; // editable; 未記入 at first
    QComboBox* dateColumn;
    QComboBox* noteColumn;
    QComboBox* paidOutColumn;
    QComboBox* receivedColumn;
    QComboBox* amountColumn; // one signed amount
    QComboBox* signCombo; // which sign is paid out
    QComboBox* categoryColumn;
    QComboBox* taxColumn;
    QTableWidget* previewTable; // the file's first records as they stand
    QTabWidget* resultTabs;
    QTableView* rowView;
    QTreeWidget* problemList; // 行, 理由
    QLabel* summaryLabel;
    QPushButton* importButton; // 取り込む
    QPushButton* closeButton; // 閉じる

    StatementRowModel rowModel;

    // The statement's bytes as read and the records they give with the chosen encoding.
    QByteArray fileBytes;
    StatementEncoding detected = StatementEncoding::Utf8;
    QList<CsvRecord> records;
    // The mapping's problem when it cannot read rows; empty otherwise.
    QString mappingRefusal;

    static constexpr int kPreviewRecords = 20;

    // The mapping the controls hold, and the controls set from a mapping (the encoding and
    // skip count included) without rereading.
    ColumnMapping mapping() const;
    void showMapping(const ColumnMapping& mapping);
    // Takes the records the file gives and shows them by the mapping: column lists (each
    // column of the widest of the first records), names, preview and controls, once.
    void showRecords(QList<CsvRecord> shown, const ColumnMapping& mapping);
    void showReading(std::vector<StatementRow> rows, const QList<StatementProblem>& problems);
    void updateSummary();

    // Picks the file to read; a test sets its own.
    std::function<QString(QWidget* parent)> chooseFile;

    void browseButton_Click();
    void importButton_Click();

private:
    void buildControls();
    QList<QComboBox*> columnLists() const;
    // Names each column by the header above the first row read, or by the first row.
    void nameColumns();
    void showPreview();
    App& m_app;
};
