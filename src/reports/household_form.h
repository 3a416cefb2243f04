#pragma once
// 全体の残高: every place with its balance and this month's income and expense, and the
// household's total. A double click on a place shows it in the main window. The list is
// computed again each time the window is shown.

#include <QLabel>
#include <QTreeWidget>
#include <QWidget>

class App;

class household_form : public QWidget {
    Q_OBJECT
public:
    // A window of its own, owned by the main window so that it ends with the run.
    explicit household_form(App& app);

    QTreeWidget* list;
    QLabel* note;

    // Computes the balances again and fills the list; tells the user when the file cannot
    // be read.
    void refresh();
    // The double click: the row's place chosen in the main window's place list.
    void showPlace(QTreeWidgetItem* item);

protected:
    void showEvent(QShowEvent* event) override;

private:
    App& m_app;
};

// The menu's 全体の残高: the window shown (the one already open, computed again).
void ShowHousehold(App& app);
