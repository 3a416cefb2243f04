#pragma once
// The search window: a text box, a 検索 button and the entries found in every place, newest
// first. A double click on one shows it in the main window and opens it in the editor.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

class App;

class search_form : public QDialog {
    Q_OBJECT
public:
    search_form(App& app, QWidget* parent);

    QLineEdit* searchText;
    QPushButton* searchButton;
    QTreeWidget* resultList;
    QLabel* countLabel;

    enum Column { PlaceColumn, DateColumn, CategoryColumn, NoteColumn, PaidOutColumn, ReceivedColumn };
    // The ID of the entry a row stands for (on the place column).
    static constexpr int kIdRole = Qt::UserRole;
    // The Julian day of its date (on the date column).
    static constexpr int kDayRole = Qt::UserRole + 1;
    // The most rows listed; a message tells how many more were found.
    static constexpr int kShownLimit = 10000;

    void searchButton_Click();
    void resultList_DblClick(QTreeWidgetItem* item);

private:
    App& m_app;
};

// Opens the search window (one at a time), above the main window.
void ShowSearchWindow(App& app);

// Shows an entry in the main window: selects its place, its year and month (any day and
// every category), selects its row and opens it in the editor as a click on the row does.
// False, with the user told why, when the place or the entry is no longer there.
bool ShowFoundEntry(App& app, const QString& place, qint64 julianDay, qint64 id);
