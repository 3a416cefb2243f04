#pragma once
// The restore window: the ledger's backups, newest first, with the day and time each was
// taken. A backup is checked when it is chosen (a full check of a large ledger takes
// seconds), and then shows how many places and entries it holds, or that it is damaged and
// cannot be chosen. Restoring is RestoreFromBackup's; this window only asks.

#include "core/Backup.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

class App;

class restore_form : public QDialog {
    Q_OBJECT
public:
    restore_form(App& app, QWidget* parent);

    QLabel* promptLabel;
    QTreeWidget* backupList;
    QPushButton* restoreButton;
    QPushButton* closeButton;

    enum Column { TakenColumn, PlacesColumn, EntriesColumn, StateColumn };
    // The path a row stands for.
    static constexpr int kPathRole = Qt::UserRole;

    // Lists the backups again, none of them checked yet.
    void fillList();
    // Asks, then restores the chosen backup; the window closes once it is done.
    void restoreButton_Click();

private:
    // Whether a row's backup has been checked (on the taken column).
    static constexpr int kInspectedRole = Qt::UserRole + 1;

    void backupList_SelectionChanged();
    // Opens the row's backup read-only and checks it, then shows its counts or marks it
    // damaged (and no longer chosen).
    void inspect(QTreeWidgetItem* item);
    void updateRestoreButton();

    App& m_app;
    QList<Backup::BackupFile> m_files; // one per row, in the list's order
};
