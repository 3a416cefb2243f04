#pragma once
// The main window: the filter strip, the entry list, the six totals and the menus from
// which every other window is reached. Its handlers only call the shared procedures.

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>

#include <array>
#include <optional>

class App;
class LedgerListModel;
class SecondClickGuard;

class mainform : public QMainWindow {
    Q_OBJECT
public:
    explicit mainform(App& app);
    ~mainform() override;

    App& app() { return m_app; }

    // Controls, named as designed.
    QFrame* Frame1;
    QComboBox* Combo1; // year
    QLabel* Label3;
    QComboBox* Combo2; // month
    QComboBox* Combo5; // day
    QLabel* Label2;
    QComboBox* Combo3; // category
    QLabel* Label1;
    QComboBox* Combo4; // place
    QPushButton* Command3;
    QTreeView* ListView1;
    LedgerListModel* listModel;
    QStatusBar* SBar1;
    std::array<QLabel*, 6> panels {};

    QMenu* filemenu;
    QAction* out;
    QAction* importStatement;
    QAction* restore;
    QAction* end;
    QMenu* chanmenu;
    QAction* checkdel;
    QAction* view;
    QAction* undo;
    QAction* redo;
    QAction* transfer;
    QAction* search;
    QMenu* toolmenu;
    QAction* toolsyukei;
    QAction* datadel;
    QAction* toolsetting;
    QAction* toolhousehold;
    QAction* toolgraph;
    QMenu* helpmenu;
    QAction* helpfile;
    QMenu* hplist;
    QAction* kestohp;
    QAction* vecsoft;
    QAction* versionview;

    // The texts of the status-bar panels 1 to 6.
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);

    // The ready marker (Combo1's Tag): "1" while starting, "0" once running.
    bool isReady() const;
    void setReady(bool ready);

    // Handlers, named as designed.
    void Form_Load();
    void Form_Resize();
    void Form_Unload();
    void Combo1_Click();
    void Combo2_Click();
    void Combo3_Click();
    void Combo4_Click();
    void Combo5_Click();
    void Command3_Click();
    void checkdel_Click();
    void view_Click();
    void undo_Click();
    void redo_Click();
    void transfer_Click();
    void end_Click();
    void ListView1_ItemClick(const QModelIndex& item);
    void ListView1_MouseUp();
    void ListView1_DblClick();
    void helpfile_Click();
    void kestohp_Click();
    void vecsoft_Click();
    void versionview_Click();
    void toolsetting_Click();
    void out_Click();
    void toolsyukei_Click();
    void restore_Click();
    void importStatement_Click();
    void toolhousehold_Click();
    void search_Click();
    void toolgraph_Click();

    // The column widths from the list width W: W/6, W/5.5, W/6, W/6, W/6, W/11, W/22.
    void setColumnWidthsFromList();
    // Pixels the date column needs for "2027/12/31" beside its check box.
    int dateColumnNeed() const;
    // The sizes the window and its controls have, in twips, as stored.
    double windowWidthTwips() const;
    double windowHeightTwips() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The list's mouse release, and a double click where no entry is.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void filterRefresh();

    App& m_app;
    // The time stamp of the press that started the list click being handled.
    std::optional<quint64> m_listPressTime;
    SecondClickGuard* m_secondClickGuard = nullptr;
};
