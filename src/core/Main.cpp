#include "core/Main.h"

#include "core/App.h"
#include "core/Clock.h"
#include "core/FiscalYear.h"
#include "core/UiSupport.h"
#include "core/frmSplash.h"
#include "ledger/LedgerProcedures.h"
#include "ledger/mainform.h"
#include "recurring/RecurringProcedures.h"
#include "reports/ReportProcedures.h"

#include <QApplication>

std::unique_ptr<App> Main(const QString& appDir)
{
    auto app = std::make_unique<App>(appDir);

    // 1. The splash, painted now: the database work follows on this thread.
    app->splash = new frmSplash;
    app->splash->setAttribute(Qt::WA_DeleteOnClose);
    app->splash->show();
    app->splash->repaint();
    QCoreApplication::processEvents();

    // 2. The one connection. The program runs on without it, but says so first.
    if (!app->state.openConnection()) {
        Ui::showMessage({ app->splash, QStringLiteral("家計簿のデータベース %1 を開けませんでした。\n場所やデータは表示されません。\n\n%2")
                                          .arg(app->state.databasePath(), app->state.connectionError()),
                          QStringLiteral("Orlaby"), QMessageBox::Ok, QMessageBox::Warning });
    }

    // 3. The main window, loaded hidden, and its lists.
    app->main = std::make_unique<mainform>(*app);
    FillFilterLists(*app);

    // 4. The first place.
    OpenShownPlace(*app);

    // 5. The budget tables ship in the file but nothing reads or writes them, so there is
    // nothing to hold open for them.

    // 6. The recurring items that have fallen due, into their places.
    const RecurringRunResult recurring = ApplyRecurringEntries(*app);

    // 7. The list and the six totals.
    FillLedgerList(*app);
    UpdateBalancePanel(*app);
    UpdateListPanels(*app);

    // 8–10. Show, become ready, drop the splash.
    app->main->show();
    app->main->setReady(true);
    if (app->splash)
        app->splash->close();
    ShowRecurringFailures(*app, recurring);

    // 11. The year-end summary on the fiscal year's first day.
    app->yearEndSettlementDue = yearEndSettlementDue(Clock::today());
    if (app->yearEndSettlementDue)
        ShowYearEndSettlement(*app);
    return app;
}

void CloseAndEnd(App& app)
{
    if (app.ended)
        return;
    app.ended = true;
    app.state.closeConnection();
    if (app.endProgram)
        app.endProgram();
}
