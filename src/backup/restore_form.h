#pragma once
// The restore window: the ledger's backups, newest first, with the day and time each was
// taken and how many places and entries it holds. A damaged backup is listed as such and
// cannot be chosen. Restoring is RestoreFromBackup's; this window only asks.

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

    // Reads the backups again (each opened read-only and checked).
    void fillList();
    // Asks, then restores the chosen backup; the window closes once it is done.
    void restoreButton_Click();

private:
    void updateRestoreButton();

    App& m_app;
};
