#pragma once
// The window beside the settings dialog that lists the recurring items, each row with a
// check box for deletion. While the dialog shows it (ListView1's Tag "1") the list follows
// the window's size, measured from the size last stored in "list_form1H"/"list_form1W".

#include <QTreeWidget>
#include <QWidget>

class App;

class list_form1 : public QWidget {
    Q_OBJECT
public:
    // The window's designed size in twips, which the dialog stores before showing it.
    static constexpr double kDesignWidth = 6975;
    static constexpr double kDesignHeight = 5415;

    // A window of the run, closed with the main window.
    explicit list_form1(App& app);

    QTreeWidget* ListView1;

    // The eight columns of the recurring list, widths from the list's width.
    void setRecurringColumns();
    // W/6.5, W/7.5, W/9, W/9, W/8.5, W/6.5, 0 (ID), W/10 of the list's width W.
    void setColumnWidthsFromList();
    // Back to the designed size with the list filling it, before the dialog shows it.
    void resetToDesignSize();

    // "1" while the dialog shows the window.
    bool followsSize() const;
    void setFollowsSize(bool follows);

    double windowWidthTwips() const;
    double windowHeightTwips() const;

    void Form_Resize();

protected:
    void resizeEvent(QResizeEvent* event) override;
};
