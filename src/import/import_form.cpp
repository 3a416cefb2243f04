/*
 * Dialog for importing a bank or card statement file: the user picks a file, an encoding, how many
 * leading records to skip, which column holds each field, and a target place and category. It
 * shows a preview of the first records, the rows read from the file, and the lines that could not
 * be read. Control changes go to the import procedures (LoadStatementFile, RedecodeStatement,
 * RereadStatement, ApplyRememberedMapping, ApplyChosenCategory, ImportStatement), which receive
 * the app and this form. Rows sit in StatementRowModel with one tick each; duplicates start
 * unticked. The tick count, fileBytes and mappingRefusal decide the summary text and whether
 * importing is allowed.
 */
#include "import/import_form.h"

#include "app/App.h"
#include "app/UiSupport.h"
#include "core/TextRules.h"
#include "import/ImportProcedures.h"
#include "ledger/mainform.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QVBoxLayout>


namespace {

// Runs a control's work; nothing it throws leaves the event handler untold.
template <typename Work>
void guarded(QWidget* window, const QString& what, Work work)
{
    // Only std::exception is caught, and its text is added to the message in full-width
    // parentheses; anything else thrown still leaves the handler.
    try {
        work();
    } catch (const std::exception& error) {
        Ui::showMessage({ window, QStringLiteral("%1（%2）").arg(what, QString::fromUtf8(error.what())), QStringLiteral("取り込み"),
                          QMessageBox::Ok, QMessageBox::Warning });
    }
}

// Every list gets an object name so it can be found by name. Sizing by a minimum contents length
// of 10 stops the list's width from following its item texts, which nameColumns fills with samples
// from the file.
QComboBox* makeCombo(QWidget* parent, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(10);
    return combo;
}

// The column a list has chosen: its item data, -1 for "（なし）".
int chosenColumn(const QComboBox* combo)
{
    // An empty list, for example right after clear(), has index -1 and is treated like the （なし）
    // item, whose data is -1.
    return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

void chooseColumn(QComboBox* combo, int column)
{
    // When a column is not offered, for example a column 7 on a file with 5 columns, findData
    // gives -1 and the list falls back to item 0, which is （なし） in every column list.
    const int index = combo->findData(column);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

} // namespace

// ---- Rows

void StatementRowModel::setRows(std::vector<StatementRow> rows)
{
    // The reset brackets the swap so views drop their old indexes before m_rows changes.
    beginResetModel();
    m_rows = std::move(rows);
    // m_ticked runs parallel to m_rows by index. New rows start ticked and duplicates unticked: 5
    // rows with 2 duplicates give m_tickedCount 3 and m_duplicates 2.
    m_ticked.assign(m_rows.size(), 0);
    m_tickedCount = 0;
    m_duplicates = 0;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        m_ticked[r] = m_rows[r].duplicate ? 0 : 1;
        m_tickedCount += m_ticked[r];
        m_duplicates += m_rows[r].duplicate ? 1 : 0;
    }
    endResetModel();
    // Emitted after the reset so the summary reads the new counts.
    Q_EMIT tickedChanged();
}

void StatementRowModel::setDefaultCategory(const QString& category)
{
    // Rows with ownCategory set keep their category; only the others take the chosen one.
    for (StatementRow& row : m_rows) {
        if (!row.ownCategory)
            row.category = category;
    }
    // With no rows, index(-1, …) would be invalid, so the signal is skipped. Otherwise the whole
    // category column is reported in one signal.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, CategoryColumn), index(int(m_rows.size()) - 1, CategoryColumn), { Qt::DisplayRole });
}

void StatementRowModel::setTicked(size_t row, bool ticked)
{
    // Out-of-range rows and calls that change nothing return before any signal, so m_tickedCount
    // stays equal to the number of 1s in m_ticked.
    if (row >= m_rows.size() || isTicked(row) == ticked)
        return;
    m_ticked[row] = ticked ? 1 : 0;
    m_tickedCount += ticked ? 1 : -1;
    const QModelIndex cell = index(int(row), TickColumn);
    Q_EMIT dataChanged(cell, cell, { Qt::CheckStateRole });
    Q_EMIT tickedChanged();
}

std::vector<StatementRow> StatementRowModel::tickedRows() const
{
    std::vector<StatementRow> ticked;
    // Rows come back in their original order, and only the ticked ones are included.
    ticked.reserve(size_t(m_tickedCount));
    for (size_t r = 0; r < m_rows.size(); ++r) {
        if (m_ticked[r])
            ticked.push_back(m_rows[r]);
    }
    return ticked;
}

int StatementRowModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int StatementRowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant StatementRowModel::data(const QModelIndex& index, int role) const
{
    // Guards against indexes that outlive a reset of the rows.
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return {};
    const StatementRow& row = m_rows[size_t(index.row())];
    if (role == Qt::CheckStateRole && index.column() == TickColumn)
        return isTicked(size_t(index.row())) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole && (index.column() == PaidOutColumn || index.column() == ReceivedColumn || index.column() == LineColumn))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    // Tooltips carry the same text as the cell, so narrow cells can still be read in full.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case LineColumn: return row.line;
    case DateColumn: return shortDateText(row.date);
    case CategoryColumn: return row.category;
    case NoteColumn: return row.note;
    case PaidOutColumn: return numberText(row.paidOut);
    case ReceivedColumn: return numberText(row.received);
    case StateColumn: return row.duplicate ? QStringLiteral("重複") : QStringLiteral("新規");
    default: return {};
    }
}

bool StatementRowModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != TickColumn || role != Qt::CheckStateRole)
        return false;
    // Only Qt::Checked ticks a row; any other state, partial included, unticks it.
    setTicked(size_t(index.row()), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags StatementRowModel::flags(const QModelIndex& index) const
{
    // No cell is editable; only the tick column can be checked.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == TickColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant StatementRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles are indexed by section, so their order must follow the column constants, and the
    // bound check against ColumnCount keeps the index inside the array.
    static const char16_t* const kTitles[] = { u"取り込む", u"行", u"日付", u"費目", u"摘要", u"出金", u"入金", u"状態" };
    return section >= 0 && section < ColumnCount ? QString::fromUtf16(kTitles[section]) : QVariant();
}

// ---- Window

import_form::import_form(App& app)
    : QDialog(app.main.get(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint)
    , m_app(app)
{
    setObjectName(QStringLiteral("import_form"));
    // With WA_DeleteOnClose the dialog frees itself when closed. Being non-modal leaves the main
    // window usable while it is open.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("取り込み"));
    setFont(Ui::designFont());
    // chooseFile is a replaceable function member; browseButton_Click checks that it is set before
    // calling it.
    chooseFile = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("取り込む明細のファイル"), QString(),
                                            QStringLiteral("CSV形式 (*.csv *.CSV);;テキスト形式 (*.txt);;すべてのファイル (*)"));
    };
    // updateSummary needs summaryLabel and importButton, so the controls must be built first.
    buildControls();
    updateSummary();
    resize(900, 640);
}

import_form::~import_form() = default;

void import_form::buildControls()
{
    fileBox = new QLineEdit(this);
    fileBox->setObjectName(QStringLiteral("fileBox"));
    // Read-only: the path is shown here only by code, never typed.
    fileBox->setReadOnly(true);
    fileBox->setPlaceholderText(QStringLiteral("銀行やカード会社の明細（CSV形式）"));
    browseButton = new QPushButton(QStringLiteral("参照…"), this);
    browseButton->setObjectName(QStringLiteral("browseButton"));
    browseButton->setAutoDefault(false);

    encodingCombo = makeCombo(this, "encodingCombo");
    // Item data is -1 for 自動, otherwise the StatementEncoding value; mapping() leaves the encoding
    // unset for -1.
    encodingCombo->addItem(QStringLiteral("自動"), -1);
    encodingCombo->addItem(QStringLiteral("UTF-8"), int(StatementEncoding::Utf8));
    encodingCombo->addItem(QStringLiteral("Shift_JIS"), int(StatementEncoding::ShiftJis));
    skipSpin = new QSpinBox(this);
    skipSpin->setObjectName(QStringLiteral("skipSpin"));
    skipSpin->setRange(0, 1000);
    placeCombo = makeCombo(this, "placeCombo");
    categoryCombo = makeCombo(this, "categoryCombo");
    // Typed text can be used as the category without being added to the list.
    categoryCombo->setEditable(true);
    categoryCombo->setInsertPolicy(QComboBox::NoInsert);

    dateColumn = makeCombo(this, "dateColumn");
    noteColumn = makeCombo(this, "noteColumn");
    paidOutColumn = makeCombo(this, "paidOutColumn");
    receivedColumn = makeCombo(this, "receivedColumn");
    amountColumn = makeCombo(this, "amountColumn");
    signCombo = makeCombo(this, "signCombo");
    // showMapping picks index 0 for true and 1 for false, so this order of items must stay.
    signCombo->addItem(QStringLiteral("マイナスが出金"), true);
    signCombo->addItem(QStringLiteral("プラスが出金"), false);
    categoryColumn = makeCombo(this, "categoryColumn");
    taxColumn = makeCombo(this, "taxColumn");

    previewTable = new QTableWidget(this);
    previewTable->setObjectName(QStringLiteral("previewTable"));
    previewTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    previewTable->setSelectionMode(QAbstractItemView::NoSelection);
    previewTable->verticalHeader()->setDefaultSectionSize(previewTable->fontMetrics().height() + 6);

    rowView = new QTableView(this);
    rowView->setObjectName(QStringLiteral("rowView"));
    // The model is a member of the form; the view only points at it.
    rowView->setModel(&rowModel);
    rowView->setSelectionBehavior(QAbstractItemView::SelectRows);
    rowView->verticalHeader()->hide();
    rowView->verticalHeader()->setDefaultSectionSize(rowView->fontMetrics().height() + 6);
    rowView->horizontalHeader()->setSectionResizeMode(StatementRowModel::NoteColumn, QHeaderView::Stretch);
    rowView->setColumnWidth(StatementRowModel::TickColumn, 70);
    rowView->setColumnWidth(StatementRowModel::LineColumn, 50);
    rowView->setColumnWidth(StatementRowModel::DateColumn, 90);
    rowView->setColumnWidth(StatementRowModel::CategoryColumn, 90);
    rowView->setColumnWidth(StatementRowModel::PaidOutColumn, 85);
    rowView->setColumnWidth(StatementRowModel::ReceivedColumn, 85);
    rowView->setColumnWidth(StatementRowModel::StateColumn, 70);

    problemList = new QTreeWidget(this);
    problemList->setObjectName(QStringLiteral("problemList"));
    problemList->setRootIsDecorated(false);
    problemList->setHeaderLabels({ QStringLiteral("行"), QStringLiteral("理由") });
    problemList->setColumnWidth(0, 60);

    resultTabs = new QTabWidget(this);
    resultTabs->setObjectName(QStringLiteral("resultTabs"));
    resultTabs->addTab(rowView, QStringLiteral("取り込む行"));
    resultTabs->addTab(problemList, QStringLiteral("読めない行"));

    summaryLabel = new QLabel(this);
    summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    summaryLabel->setWordWrap(true);
    importButton = new QPushButton(QStringLiteral("取り込む"), this);
    importButton->setObjectName(QStringLiteral("importButton"));
    importButton->setAutoDefault(false);
    // Stays off until updateSummary finds a loaded file, no refusal and at least one ticked row.
    importButton->setEnabled(false);
    closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    closeButton->setAutoDefault(false);

    // File and how to read it.
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("ファイル"), this));
    fileRow->addWidget(fileBox, 1);
    fileRow->addWidget(browseButton);
    fileRow->addSpacing(12);
    fileRow->addWidget(new QLabel(QStringLiteral("文字コード"), this));
    fileRow->addWidget(encodingCombo);
    fileRow->addWidget(new QLabel(QStringLiteral("先頭から読み飛ばす行"), this));
    fileRow->addWidget(skipSpin);

    // Which column holds what, and where the rows go.
    auto* columns = new QGroupBox(QStringLiteral("列の割り当て"), this);
    auto* grid = new QGridLayout(columns);
    // Each caption goes in an even grid column with its control to its right, so logical columns
    // 0–3 use grid columns 0–7.
    auto addPair = [&](int row, int column, const QString& caption, QWidget* control) {
        grid->addWidget(new QLabel(caption, columns), row, column * 2);
        grid->addWidget(control, row, column * 2 + 1);
    };
    addPair(0, 0, QStringLiteral("日付"), dateColumn);
    addPair(0, 1, QStringLiteral("摘要"), noteColumn);
    addPair(0, 2, QStringLiteral("費目の列"), categoryColumn);
    addPair(0, 3, QStringLiteral("税金の列"), taxColumn);
    addPair(1, 0, QStringLiteral("出金"), paidOutColumn);
    addPair(1, 1, QStringLiteral("入金"), receivedColumn);
    addPair(1, 2, QStringLiteral("金額（符号付き）"), amountColumn);
    addPair(1, 3, QStringLiteral("符号"), signCombo);

    // Where the rows go.
    auto* targetRow = new QHBoxLayout;
    targetRow->addWidget(new QLabel(QStringLiteral("取り込む場所"), this));
    targetRow->addWidget(placeCombo);
    targetRow->addSpacing(12);
    targetRow->addWidget(new QLabel(QStringLiteral("費目"), this));
    targetRow->addWidget(categoryCombo);
    targetRow->addWidget(new QLabel(QStringLiteral("（費目の列が空の行と、費目の列を選ばないときの費目）"), this));
    targetRow->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(summaryLabel, 1);
    buttons->addWidget(importButton);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addLayout(targetRow);
    layout->addWidget(new QLabel(QStringLiteral("ファイルの先頭"), this));
    layout->addWidget(previewTable, 2);
    layout->addWidget(columns);
    layout->addWidget(resultTabs, 3);
    layout->addLayout(buttons);

    // With no records, every column list holds only （なし） and the controls show a default mapping.
    // This runs before the connections below, so it starts no reread.
    showRecords({}, ColumnMapping());

    connect(browseButton, &QPushButton::clicked, this, &import_form::browseButton_Click);
    connect(importButton, &QPushButton::clicked, this, &import_form::importButton_Click);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    const QString unread = QStringLiteral("明細を読み直せませんでした。");
    // Every handler runs inside guarded, so a failing procedure shows this message instead of
    // escaping the slot.
    connect(encodingCombo, &QComboBox::currentIndexChanged, this, [this, unread] { guarded(this, unread, [this] { RedecodeStatement(m_app, *this); }); });
    connect(placeCombo, &QComboBox::currentIndexChanged, this,
            [this, unread] { guarded(this, unread, [this] { ApplyRememberedMapping(m_app, *this); }); });
    // The category takes no part in reading or in finding duplicates: only the rows' texts change.
    connect(categoryCombo, &QComboBox::currentTextChanged, this, [this] { ApplyChosenCategory(*this); });
    // A new skip count moves the header row, so the column names and the greyed preview rows are
    // refreshed before the rows are read again.
    connect(skipSpin, &QSpinBox::valueChanged, this, [this, unread] {
        guarded(this, unread, [this] {
            nameColumns();
            showPreview();
            RereadStatement(m_app, *this);
        });
    });
    // signCombo is in this list, so changing the sign also rereads the rows.
    for (QComboBox* combo : { dateColumn, noteColumn, paidOutColumn, receivedColumn, amountColumn, signCombo, categoryColumn, taxColumn })
        connect(combo, &QComboBox::currentIndexChanged, this, [this, unread] { guarded(this, unread, [this] { RereadStatement(m_app, *this); }); });
    connect(&rowModel, &StatementRowModel::tickedChanged, this, &import_form::updateSummary);
}

ColumnMapping import_form::mapping() const
{
    ColumnMapping mapping;
    mapping.date = chosenColumn(dateColumn);
    mapping.note = chosenColumn(noteColumn);
    mapping.paidOut = chosenColumn(paidOutColumn);
    mapping.received = chosenColumn(receivedColumn);
    mapping.signedAmount = chosenColumn(amountColumn);
    // signCombo holds a bool per item, not a column.
    mapping.negativeIsPaidOut = signCombo->currentData().toBool();
    mapping.category = chosenColumn(categoryColumn);
    mapping.tax = chosenColumn(taxColumn);
    mapping.skipRecords = skipSpin->value();
    const int encoding = encodingCombo->currentData().toInt();
    // -1 means 自動, and then the encoding is left unset.
    if (encoding >= 0)
        mapping.encoding = StatementEncoding(encoding);
    return mapping;
}

void import_form::showMapping(const ColumnMapping& mapping)
{
    const QList<QWidget*> controls { encodingCombo, skipSpin,       dateColumn, noteColumn, paidOutColumn,
                                     receivedColumn, amountColumn, signCombo,  categoryColumn, taxColumn };
    // Blocking signals keeps each control change from starting its own reread while the whole
    // mapping is set.
    for (QWidget* control : controls)
        control->blockSignals(true);
    // std::max(0, …) falls back to 自動 when the encoding is not in the list.
    encodingCombo->setCurrentIndex(std::max(0, encodingCombo->findData(mapping.encoding ? int(*mapping.encoding) : -1)));
    skipSpin->setValue(mapping.skipRecords);
    chooseColumn(dateColumn, mapping.date);
    chooseColumn(noteColumn, mapping.note);
    chooseColumn(paidOutColumn, mapping.paidOut);
    chooseColumn(receivedColumn, mapping.received);
    chooseColumn(amountColumn, mapping.signedAmount);
    signCombo->setCurrentIndex(mapping.negativeIsPaidOut ? 0 : 1);
    chooseColumn(categoryColumn, mapping.category);
    chooseColumn(taxColumn, mapping.tax);
    for (QWidget* control : controls)
        control->blockSignals(false);
    // The blocked skipSpin handler would have refreshed these, so they are called here directly.
    nameColumns();
    showPreview();
    // What was detected, so the user knows what 自動 means for this file.
    encodingCombo->setItemText(0, fileBytes.isNull() ? QStringLiteral("自動") : QStringLiteral("自動（%1）").arg(encodingName(detected)));
}

void import_form::showRecords(QList<CsvRecord> shown, const ColumnMapping& mapping)
{
    records = std::move(shown);
    int columns = 0;
    // Only the first 200 records decide the column count; a wider record later has no list item
    // for its extra fields.
    for (qsizetype r = 0; r < records.size() && r < 200; ++r)
        columns = std::max(columns, int(records.at(r).fields.size()));
    for (QComboBox* combo : columnLists()) {
        // Clearing a list would emit currentIndexChanged and start a reread, so the list's signals
        // are blocked. The new items have empty texts until nameColumns fills them.
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItem(QStringLiteral("（なし）"), -1);
        for (int c = 0; c < columns; ++c)
            combo->addItem(QString(), c);
    }
    showMapping(mapping);
}

void import_form::nameColumns()
{
    // By the header just above the first row read when there is one, else by the first row.
    const qsizetype named = std::clamp<qsizetype>(skipSpin->value() - 1, 0, std::max<qsizetype>(0, records.size() - 1));
    const QStringList none;
    const QStringList& fields = named < records.size() ? records.at(named).fields : none;
    for (QComboBox* combo : columnLists()) {
        for (int item = 1; item < combo->count(); ++item) {
            const int c = item - 1;
            QString sample = c < fields.size() ? fields.at(c).simplified() : QString();
            // Long samples are cut to 16 characters plus an ellipsis to keep the lists narrow.
            if (sample.size() > 16)
                sample = sample.left(16) + QStringLiteral("…");
            combo->setItemText(item, sample.isEmpty() ? QStringLiteral("%1列目").arg(c + 1) : QStringLiteral("%1列目: %2").arg(c + 1).arg(sample));
        }
    }
}

QList<QComboBox*> import_form::columnLists() const
{
    // signCombo is left out because its items are not columns.
    return { dateColumn, noteColumn, paidOutColumn, receivedColumn, amountColumn, categoryColumn, taxColumn };
}

void import_form::showPreview()
{
    // The preview is capped at kPreviewRecords records; its column count comes from those records
    // alone.
    const qsizetype shown = std::min<qsizetype>(records.size(), kPreviewRecords);
    int columns = 0;
    for (qsizetype r = 0; r < shown; ++r)
        columns = std::max(columns, int(records.at(r).fields.size()));
    previewTable->clear();
    previewTable->setRowCount(int(shown));
    previewTable->setColumnCount(columns);
    QStringList titles, lines;
    for (int c = 0; c < columns; ++c)
        titles << QStringLiteral("%1列目").arg(c + 1);
    previewTable->setHorizontalHeaderLabels(titles);
    const QColor skipped(Qt::gray);
    for (qsizetype r = 0; r < shown; ++r) {
        const CsvRecord& record = records.at(r);
        lines << QString::number(record.line);
        for (qsizetype c = 0; c < record.fields.size(); ++c) {
            auto* item = new QTableWidgetItem(record.fields.at(c).simplified());
            item->setToolTip(record.fields.at(c));
            // Records left unread stay grey, so that the first row read stands out.
            if (r < skipSpin->value())
                item->setForeground(skipped);
            previewTable->setItem(int(r), int(c), item);
        }
    }
    // Row headers show each record's own line number rather than its position in the table.
    previewTable->setVerticalHeaderLabels(lines);
    previewTable->resizeColumnsToContents();
    for (int c = 0; c < columns; ++c)
        previewTable->setColumnWidth(c, std::min(previewTable->columnWidth(c), 240));
}

void import_form::showReading(std::vector<StatementRow> rows, const QList<StatementProblem>& problems)
{
    // Setting rows resets every tick, so earlier ticks do not survive a reread.
    rowModel.setRows(std::move(rows));
    problemList->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(problems.size());
    for (const StatementProblem& problem : problems) {
        auto* item = new QTreeWidgetItem({ QString::number(problem.line), problem.reason });
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    problemList->addTopLevelItems(items);
    resultTabs->setTabText(0, QStringLiteral("取り込む行（%1）").arg(rowModel.rowCount()));
    resultTabs->setTabText(1, QStringLiteral("読めない行（%1）").arg(problems.size()));
    // Called last because the summary counts the problem items added above.
    updateSummary();
}

void import_form::updateSummary()
{
    QString text;
    // Precedence: no file first, then the mapping refusal, then the counts.
    if (fileBytes.isNull())
        text = QStringLiteral("ファイルを選んでください。");
    else if (!mappingRefusal.isEmpty())
        text = mappingRefusal;
    else {
        text = QStringLiteral("取り込む行: %1 件（全 %2 件）").arg(rowModel.tickedCount()).arg(rowModel.rowCount());
        if (rowModel.duplicateCount() > 0)
            text += QStringLiteral("　重複: %1 件（チェックを付けた行だけ取り込みます）").arg(rowModel.duplicateCount());
        if (problemList->topLevelItemCount() > 0)
            text += QStringLiteral("　読めない行: %1 行").arg(problemList->topLevelItemCount());
    }
    summaryLabel->setText(text);
    // Importing needs a loaded file, no mapping refusal and at least one ticked row.
    importButton->setEnabled(!fileBytes.isNull() && mappingRefusal.isEmpty() && rowModel.tickedCount() > 0);
}

void import_form::browseButton_Click()
{
    // A cancelled dialog or an unset chooseFile gives an empty path, and nothing is loaded.
    const QString path = chooseFile ? chooseFile(this) : QString();
    if (!path.isEmpty())
        guarded(this, QStringLiteral("ファイルを読めませんでした。"), [&] { LoadStatementFile(m_app, *this, path); });
}

void import_form::importButton_Click()
{
    // Failures while importing are shown as a warning, and the dialog stays open.
    guarded(this, QStringLiteral("取り込めませんでした。"), [this] { ImportStatement(m_app, *this); });
}
