/*
 * Builds and runs the restore window. The constructor lays out the prompt, the backup list and two
 * buttons. fillList() then reads Backup::backupsOf() for the ledger's path into m_files, one row
 * per file in the same order, so a row's index finds its BackupFile. Choosing a row runs inspect()
 * at most once per row, which fills in the counts or disables a damaged row; updateRestoreButton()
 * follows every change of selection. restoreButton_Click() asks first, hands the row's path to
 * RestoreFromBackup(), and then either closes the window or lists the backups again.
 */
#include "backup/restore_form.h"

#include "backup/BackupProcedures.h"
#include "app/App.h"
#include "core/Backup.h"
#include "core/TextRules.h"
#include "app/UiSupport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QDir>
#include <QHeaderView>
#include <QVBoxLayout>

#include <algorithm>

restore_form::restore_form(App& app, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
{
    setObjectName(QStringLiteral("restore_form"));
    setWindowTitle(QStringLiteral("バックアップから復元"));
    // The window is deleted when it closes, so each opening builds a fresh list, and checks made
    // in an earlier opening are not carried over.
    setAttribute(Qt::WA_DeleteOnClose);
    // Nothing else changes the ledger while a backup is being chosen.
    setWindowModality(Qt::ApplicationModal);
    setFont(Ui::designFont());

    promptLabel = new QLabel(QStringLiteral("戻したいバックアップを選んで［復元］を押してください。\n"
                                            "今の家計簿は、復元する前にバックアップされます。"),
                             this);
    promptLabel->setObjectName(QStringLiteral("promptLabel"));

    backupList = new QTreeWidget(this);
    backupList->setObjectName(QStringLiteral("backupList"));
    backupList->setRootIsDecorated(false);
    backupList->setUniformRowHeights(true);
    backupList->setSelectionMode(QAbstractItemView::SingleSelection);
    backupList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    backupList->setHeaderLabels({ QStringLiteral("日時"), QStringLiteral("場所数"), QStringLiteral("データ数"), QStringLiteral("状態") });
    backupList->header()->setStretchLastSection(true);
    // The headers of the two count columns line up with the right-aligned cells that fillList()
    // sets for every row.
    backupList->headerItem()->setTextAlignment(PlacesColumn, Qt::AlignRight | Qt::AlignVCenter);
    backupList->headerItem()->setTextAlignment(EntriesColumn, Qt::AlignRight | Qt::AlignVCenter);

    restoreButton = new QPushButton(QStringLiteral("復元"), this);
    restoreButton->setObjectName(QStringLiteral("restoreButton"));
    closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    // Neither button is the dialog's automatic default, so pressing Enter never starts a restore;
    // only a click on the button does.
    restoreButton->setAutoDefault(false);
    closeButton->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(restoreButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(promptLabel);
    layout->addWidget(backupList, 1);
    layout->addLayout(buttons);

    connect(backupList, &QTreeWidget::itemSelectionChanged, this, &restore_form::backupList_SelectionChanged);
    connect(restoreButton, &QPushButton::clicked, this, &restore_form::restoreButton_Click);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    // The list is filled before the first show, so the column widths it sets are already in place
    // when the window appears.
    fillList();
    resize(540, 340);
}

void restore_form::fillList()
{
    backupList->clear();
    // m_files is replaced as a whole and rebuilt in the same order as the rows, because inspect()
    // finds a row's file by the row's index.
    m_files = Backup::backupsOf(m_app.state.databasePath());
    for (const Backup::BackupFile& file : std::as_const(m_files)) {
        auto* item = new QTreeWidgetItem(backupList);
        // The date is shown in shortDateText's form, then a space, then the time with seconds,
        // such as 07:00:00; the confirmation question repeats this text.
        item->setText(TakenColumn, shortDateText(file.taken.date()) + QLatin1Char(' ') + file.taken.time().toString(QStringLiteral("HH:mm:ss")));
        // The path is kept on the row itself, so restoreButton_Click() reads it from the chosen
        // item and does not depend on m_files.
        item->setData(TakenColumn, kPathRole, file.path);
        item->setToolTip(TakenColumn, QDir::toNativeSeparators(file.path));
        item->setTextAlignment(PlacesColumn, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(EntriesColumn, Qt::AlignRight | Qt::AlignVCenter);
    }
    // With no backups, the prompt explains when they are made. No row can be chosen, so the
    // restore button stays disabled.
    if (backupList->topLevelItemCount() == 0)
        promptLabel->setText(QStringLiteral("バックアップはまだありません。バックアップは、毎日最初に起動したときに作られます。"));
    // Room between the columns, so that the right-aligned counts stand apart.
    for (int column : { TakenColumn, PlacesColumn, EntriesColumn }) {
        backupList->resizeColumnToContents(column);
        // Each column is sized to its contents and then widened by 24 pixels. A column whose
        // contents need 60 pixels ends up 84 wide.
        backupList->setColumnWidth(column, backupList->columnWidth(column) + 24);
    }
    // After clear() nothing is selected, so this disables the button until a row is chosen.
    updateRestoreButton();
}

void restore_form::backupList_SelectionChanged()
{
    const QList<QTreeWidgetItem*> chosen = backupList->selectedItems();
    // Only the first selected item is looked at, since the list allows a single selection. The
    // inspected flag stops a reselected row from running the slow check again.
    if (!chosen.isEmpty() && !chosen.first()->data(TakenColumn, kInspectedRole).toBool())
        inspect(chosen.first());
    updateRestoreButton();
}

void restore_form::inspect(QTreeWidgetItem* item)
{
    const int row = backupList->indexOfTopLevelItem(item);
    // A row outside m_files is left unchecked rather than read out of range.
    if (row < 0 || row >= m_files.size())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Backup::Summary summary = Backup::inspect(m_files.at(row));
    QApplication::restoreOverrideCursor();
    // The row is marked before its result is shown, so both usable and damaged rows are checked
    // only once until fillList() clears the list.
    item->setData(TakenColumn, kInspectedRole, true);
    if (summary.usable) {
        item->setText(PlacesColumn, QStringLiteral("%1 か所").arg(summary.places));
        item->setText(EntriesColumn, QStringLiteral("%1 件").arg(summary.entries));
        for (int column : { PlacesColumn, EntriesColumn }) {
            const int width = backupList->columnWidth(column);
            backupList->resizeColumnToContents(column);
            // A column only grows here and never shrinks: it keeps the larger of its old width and
            // its new content width plus 24.
            backupList->setColumnWidth(column, std::max(width, backupList->columnWidth(column) + 24));
        }
    } else {
        item->setText(StateColumn, QStringLiteral("壊れています（選べません）"));
        item->setToolTip(StateColumn, summary.problem);
        // Without any flags the row can be neither selected nor enabled. clearSelection() emits
        // itemSelectionChanged again; with nothing chosen, that nested call only disables the
        // button.
        item->setFlags(Qt::NoItemFlags);
        backupList->clearSelection();
    }
}

void restore_form::updateRestoreButton()
{
    const QList<QTreeWidgetItem*> chosen = backupList->selectedItems();
    restoreButton->setEnabled(!chosen.isEmpty() && (chosen.first()->flags() & Qt::ItemIsEnabled));
}

void restore_form::restoreButton_Click()
{
    const QList<QTreeWidgetItem*> chosen = backupList->selectedItems();
    // The same test as updateRestoreButton() is repeated here, so a damaged row or an empty
    // selection never reaches RestoreFromBackup().
    if (chosen.isEmpty() || !(chosen.first()->flags() & Qt::ItemIsEnabled))
        return;
    const QString path = chosen.first()->data(TakenColumn, kPathRole).toString();
    const QString taken = chosen.first()->text(TakenColumn);
    const auto answer = Ui::showMessage({ this,
                                          QStringLiteral("%1 のバックアップから家計簿を復元しますか？\n"
                                                         "今の家計簿は、復元する前にバックアップされます。\n開いている他のウィンドウは閉じます。")
                                              .arg(taken),
                                          QStringLiteral("確認"), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Question });
    // Cancel, or closing the box in any other way, leaves the ledger and the window untouched.
    if (answer != QMessageBox::Ok)
        return;
    try {
        // On success the window closes. A false result has already been reported to the user by
        // RestoreFromBackup(), so only an exception gets a message here.
        if (RestoreFromBackup(m_app, path)) {
            close();
            return;
        }
    } catch (const std::exception& error) {
        Ui::showMessage({ this, QStringLiteral("復元できませんでした。\n") + QString::fromUtf8(error.what()),
                          QStringLiteral("エラー"), QMessageBox::Ok, QMessageBox::Warning });
    }
    // The list is read again after a failed or refused restore, so any backup the attempt wrote is
    // shown, and every row is unchecked again.
    fillList();
}
