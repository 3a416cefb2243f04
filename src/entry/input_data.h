#pragma once
// The entry editor: one ledger entry in a small modeless window. Which entry it serves is
// the main window's mode marker (Combo2's "Tag": "1" new, "0" existing); the entry opened
// for a change is remembered here by its place and ID, so a save always reaches that entry.

#include "entry/EntryRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <optional>

class App;

class input_data : public QDialog {
    Q_OBJECT
public:
    // Loads the window hidden, with its parent the main window; Form_Load runs here.
    explicit input_data(App& app);
    ~input_data() override;

    // Controls, named as designed. Text1 is the control array Text1(0) to Text1(2).
    QLabel* Label1;
    QPushButton* Command1; // date
    QLabel* Label3;
    std::array<QLineEdit*, 3> Text1 {}; // 摘要, 出金, 入金
    QCheckBox* Check1; // 税金の適用; its "Tag" arms the tax computation
    QLabel* Label2;
    QComboBox* Combo1; // category
    QLabel* Label5;
    QLabel* Label4;
    QPushButton* Command2; // Ｏ．Ｋ．
    QPushButton* Command3; // キャンセル

    // The entry the boxes were filled with, when one was opened.
    std::optional<EntryRef> openedEntry;

    // What the boxes hold now.
    EntryForm form() const;

    // Handlers, named as designed.
    void Form_Load();
    void Command1_Click();
    void Check1_Click();
    void Command2_Click();
    void Command3_Click();

    // Esc (and any other rejection) is キャンセル.
    void reject() override;

protected:
    // Every close is an unload: the calendar goes too, and nothing is stored.
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();

    App& m_app;
};
