#pragma once
// The program's run: the run state and the windows, which are made on first use and
// reached through here. One App per run, created by Main.

#include "core/RunState.h"
#include "core/UndoLog.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class mainform;
class frmSplash;
class input_data;
class calendar;
class setting_all;
class list_form1;
class syukei;
class out_set;
class about;

class App {
public:
    explicit App(const QString& appDir);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    RunState state;
    // The changes of this run that 編集 → 元に戻す and やり直し take back and make again.
    UndoLog undoLog;

    // The main window lives as long as the run; the others are made on first use and
    // destroyed when they are unloaded.
    std::unique_ptr<mainform> main;
    QPointer<frmSplash> splash;
    QPointer<input_data> inputData;
    QPointer<calendar> calendarWindow;
    QPointer<setting_all> settingAll;
    QPointer<list_form1> listForm1;
    QPointer<syukei> summary;
    QPointer<out_set> outSet;
    QPointer<about> aboutBox;

    // The last step of CloseAndEnd: ends the event loop. Tests put a recorder here.
    std::function<void()> endProgram;
    bool ended = false;
    // Whether start-up found today to be the fiscal year's first day with the summary on.
    bool yearEndSettlementDue = false;
};
