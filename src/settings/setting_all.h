#pragma once
// The preferences dialog "各種設定". Tab "全般設定": the user's name, the tax rate, the
// fiscal year's first day, two switches, and the small editors of categories and places.
// Tab "定期収支": the input of one recurring item and the switch of the list window beside
// the dialog. Settings are stored only by 保存; categories, places and recurring items
// change at once. The recurring items are held open from the load to the unload.

#include "recurring/RecurringTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

class App;

class setting_all : public QWidget {
    Q_OBJECT
public:
    // A window of the run, closed with the main window.
    explicit setting_all(App& app);
    ~setting_all() override;

    RecurringTable recurringTable;

    QTabWidget* SSTab1;
    QWidget* generalTab;   // "全般設定"
    QWidget* recurringTab; // "定期収支"
    QPushButton* Command1; // 保存
    QPushButton* Command2; // キャンセル

    // 全般設定
    QLabel* Label5;
    QLineEdit* Text2; // user's name
    QLabel* Label1;
    QLineEdit* Text1; // tax rate
    QLabel* Label2;
    QLabel* starting_year;
    QComboBox* Combo1; // fiscal-year start: month
    QLabel* Label3;
    QComboBox* Combo2; // fiscal-year start: day
    QLabel* Label4;
    QCheckBox* Check4; // autosyk
    QCheckBox* Check3; // autowms
    QGroupBox* Frame1;
    QLabel* Label19;
    QLineEdit* Text7;
    QLabel* Label20;
    QListWidget* List1;
    QPushButton* Command6; // 追加 category
    QPushButton* Command5; // 削除 category
    QGroupBox* Frame2;
    QLabel* Label21;
    QLineEdit* Text8;
    QLabel* Label22;
    QListWidget* List2;
    QPushButton* Command7; // 追加 place
    QPushButton* Command8; // 削除 place

    // 定期収支
    QLabel* Label11;
    QLineEdit* Text3; // year, empty = every year
    QLabel* Label7;
    QComboBox* Combo3; // month, "none" = every month
    QLabel* Label8;
    QComboBox* Combo4; // day
    QLabel* Label9;
    QLabel* Label10;
    QLineEdit* Text4; // expiry year
    QLabel* Label12;
    QComboBox* Combo5; // expiry month
    QLabel* Label13;
    QComboBox* Combo6; // expiry day
    QLabel* Label14;
    QLabel* Label17;
    QLineEdit* Text5; // place
    QLabel* Label15;
    QLineEdit* Text6; // amount
    QLabel* Label16;
    QLabel* Label6;
    QLineEdit* Text9; // category
    QLabel* Label18;
    QLineEdit* Text10; // note
    QListWidget* List3;
    QCheckBox* Check2; // 複利計算
    QLabel* Label23;
    QLineEdit* Text11; // growth rate
    QLabel* Label24;
    QCheckBox* Check1; // the list window
    QPushButton* Command3; // 挿入
    QPushButton* Command4; // 削除
    QPushButton* Command9; // クリア

    // The lists copied from the main window.
    void List1view();
    void List2view();
    void Setting_saido();

    // Handlers, named as designed.
    void Form_Load();
    void Form_Unload();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Command9_Click();
    void Check1_Click();
    void Check2_Click();
    void List1_Click();
    void List2_Click();
    void List3_DblClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildGeneralTab(QWidget* canvas);
    void buildRecurringTab(QWidget* canvas);
    void alignTabCanvases();
    void lockGrowthRate(bool locked);
    void clearRecurringInput();

    App& m_app;
    QWidget* m_generalCanvas = nullptr;
    QWidget* m_recurringCanvas = nullptr;
};
