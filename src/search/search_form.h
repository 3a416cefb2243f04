#pragma once
// The search window: a text box, a 検索 button and the entries found in every place, newest
// first. A double click on one shows it in the main window and opens it in the editor.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <optional>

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

// What the main window's list is to show; a part left empty stays as chosen.
struct MainWindowFilters {
    QString place; // one the place list offers
    std::optional<int> year; // 0, or a year the list does not offer: every year
    std::optional<int> month; // 1 to 12; 0: every month
    std::optional<QString> category; // as listed, blanks aside
};

// Chooses the filters together, with every day of the month, and rebuilds the main list
// once (opening the place first when it is not the one open). False when the category is
// not offered; it then stays as chosen. Throws what opening the place throws.
bool ShowInMainWindow(App& app, const MainWindowFilters& filters);
