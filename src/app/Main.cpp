#include "app/Main.h"

#include "backup/BackupProcedures.h"
#include "app/App.h"
#include "core/Clock.h"
#include "core/FiscalYear.h"
#include "core/LedgerLocation.h"
#include "app/UiSupport.h"
#include "app/frmSplash.h"
#include "ledger/LedgerProcedures.h"
#include "ledger/mainform.h"
#include "recurring/RecurringProcedures.h"
#include "reports/ReportProcedures.h"

#include <QApplication>
#include <QDir>

namespace {

QString connectionFailureText(const RunState& state)
{
    switch (state.connectionProblem()) {
    case RunState::ConnectionProblem::NotALedger:
        return QStringLiteral("%1\n場所やデータは表示されず、このファイルには何も書き込みません。"
                              "家計簿のファイル（ldg.mdb）を置き直してから、起動し直してください。")
            .arg(state.connectionError());
    case RunState::ConnectionProblem::Busy:
        return QStringLiteral("家計簿のデータベース %1 を、別のプログラムが使っているため開けませんでした。\n"
                              "そのプログラムが終わってから保存や場所の追加をすると、開き直します。\n\n%2")
            .arg(state.databasePath(), state.connectionError());
    default:
        return QStringLiteral("家計簿のデータベース %1 を開けませんでした。\n場所やデータは表示されません。\n\n%2")
            .arg(state.databasePath(), state.connectionError());
    }
}

} // namespace

std::unique_ptr<App> Main(const QString& appDir)
{
    auto app = std::make_unique<App>(appDir);

    // The user's own ledger is made on the very first start only: a folder without its
    // ledger means the ledger has gone, which is told below and never papered over.
    const LedgerLocation::FirstStartResult firstStart = LedgerLocation::prepareFirstStart(app->state.databasePath());

    // 0. One ledger, one running program: two copies would post the recurring items twice
    // and overwrite each other's changes. Before anything reads or writes the file.
    if (app->state.lockLedger() == RunState::LedgerLock::HeldElsewhere) {
        QString text = QStringLiteral("家計簿 %1 は、別に起動している Orlaby で開かれています。そちらを使ってください。\n"
                                      "この Orlaby は何もせずに終わります。")
                           .arg(app->state.databasePath());
        QString holder = app->state.lockPath();
        if (!app->state.lockHolder().isEmpty())
            holder += QStringLiteral("、") + app->state.lockHolder();
        text += QStringLiteral("（%1）").arg(holder);
        Ui::showMessage({ nullptr, text, QStringLiteral("Orlaby"), QMessageBox::Ok, QMessageBox::Information });
        return nullptr;
    }

    // 1. The splash, painted now: the database work follows on this thread.
    app->splash = new frmSplash;
    app->splash->setAttribute(Qt::WA_DeleteOnClose);
    app->splash->show();
    app->splash->repaint();
    QCoreApplication::processEvents();

    if (firstStart.outcome == LedgerLocation::FirstStart::Created) {
        Ui::showMessage({ app->splash,
                          QStringLiteral("新しい家計簿を作りました。データは次のファイルに保存されます。\n%1\n\n"
                                         "バックアップは毎日、同じフォルダの backups フォルダに作られます。")
                              .arg(QDir::toNativeSeparators(app->state.databasePath())),
                          QStringLiteral("Orlaby"), QMessageBox::Ok, QMessageBox::Information });
    } else if (firstStart.outcome == LedgerLocation::FirstStart::Failed) {
        Ui::showMessage({ app->splash,
                          QStringLiteral("新しい家計簿 %1 を作れませんでした。\n場所やデータは表示されません。\n\n%2")
                              .arg(QDir::toNativeSeparators(app->state.databasePath()), firstStart.error),
                          QStringLiteral("Orlaby"), QMessageBox::Ok, QMessageBox::Warning });
    }

    // 2. The one connection. The program runs on without it, but says so first.
    if (!app->state.openConnection()) {
        Ui::showMessage({ app->splash, connectionFailureText(app->state), QStringLiteral("Orlaby"), QMessageBox::Ok,
                          QMessageBox::Warning });
    }
    // The day's backup, before anything below writes into the file.
    BackUpLedgerForToday(*app);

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
    RefreshShownPlace(*app);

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

bool ConnectAgain(App& app)
{
    if (app.state.isConnected())
        return true;
    if (!app.state.openConnection())
        return false;
    BackUpLedgerForToday(app); // start-up could not: it goes before the recurring items
    // No place could be open without the file: the due items go straight into it, and the
    // lists, filled without the file at start-up, are filled from it with them.
    const RecurringRunResult recurring = ApplyRecurringEntries(app);
    ReloadMainWindow(app);
    ShowRecurringFailures(app, recurring);
    return true;
}

void CloseAndEnd(App& app)
{
    if (app.ended)
        return;
    app.ended = true;
    app.state.closeConnection();
    app.state.releaseLedgerLock();
    if (app.endProgram)
        app.endProgram();
}
