#pragma once
// The charts window: for a fiscal year and a scope (the place shown, or all places), the
// months' income and expense with the month-end balance, the year's expense by category
// and the balance at the end of each of the last years. It only draws ChartSeries.

#include "reports/ChartSeries.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>
#include <QtCharts/QChartView>

#include <functional>

class App;

class graph_form : public QWidget {
    Q_OBJECT
public:
    // A window of its own, owned by the main window so it ends with the run.
    graph_form(App& app, QWidget* owner);

    QComboBox* yearChooser; // "2026年度", the fiscal years of the place shown and today's
    QComboBox* scopeChooser; // 表示中の場所 / すべての場所
    QSpinBox* trendChooser; // the years of the trend
    QPushButton* saveButton;
    QWidget* charts; // the three views, as saved
    QChartView* monthView;
    QChartView* categoryView;
    QChartView* trendView;

    // The save-file chooser behind "画像として保存": the platform's dialog unless a test
    // puts its own here. Returns the chosen path, or nothing when cancelled.
    using FileChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>;
    FileChooser chooseFile;

    const ChartSeries& series() const { return m_series; }
    bool allPlaces() const { return scopeChooser->currentIndex() == 1; }

    // Reads the series for the choices and draws them; a failure is told to the user.
    void refresh();
    // Offers the years again (the place shown may have changed) and refreshes.
    void reload();
    // Sets the main window's year, month and category lists as a user would, so its list
    // shows that month, or the chosen year's entries of that category.
    void showMonth(int month);
    void showSlice(int slice);
    // Writes the charts as .png or .svg (by the name's ending); false and a message when not.
    bool saveImage(const QString& path);

private:
    void drawMonths();
    void drawCategories();
    void drawTrend();
    void saveClicked();

    App& m_app;
    FiscalCalendar m_calendar;
    ChartSeries m_series;
};

// The menu's "グラフ": the window made on first use, read again and shown.
void ShowGraphWindow(App& app);
