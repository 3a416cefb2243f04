#include "app/App.h"

#include "about/about.h"
#include "app/frmSplash.h"
#include "entry/calendar.h"
#include "entry/input_data.h"
#include "ledger/mainform.h"
#include "recurring/list_form1.h"
#include "reports/out_set.h"
#include "reports/syukei.h"
#include "settings/setting_all.h"

#include <QApplication>

App::App(const QString& appDir)
    : state(appDir)
    , endProgram([] { QCoreApplication::exit(0); })
{
}

App::~App()
{
    // The windows have no owner; none of them may outlive the run it belongs to.
    const QList<QPointer<QWidget>> windows { aboutBox.data(), outSet.data(), summary.data(), settingAll.data(),
                                             listForm1.data(), calendarWindow.data(), inputData.data(), splash.data() };
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    main.reset();
}
