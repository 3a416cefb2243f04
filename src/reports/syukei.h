#pragma once
// The summary window: the one-year summary of the place shown, by month and category,
// with the year's income, expense and balance. A snapshot, computed when it is built.

#include <QLabel>
#include <QTreeWidget>
#include <QWidget>

class App;

class syukei : public QWidget {
    Q_OBJECT
public:
    explicit syukei(App& app);

    QLabel* Label1;
    QLabel* Label7;
    QLabel* Label6; // I − E
    QLabel* Label4;
    QLabel* Label5; // I
    QLabel* Label2;
    QLabel* Label3; // E
    QLabel* Label9;
    QTreeWidget* ListView1;

    // Its load step fills it: the window is built and computed in one go.
    void Form_Load();

private:
    App& m_app;
};
