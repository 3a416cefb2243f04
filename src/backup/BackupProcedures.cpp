#include "backup/BackupProcedures.h"

#include "backup/restore_form.h"
#include "app/App.h"
#include "core/Backup.h"
#include "core/Clock.h"
#include "app/Main.h"
#include "core/TextRules.h"
#include "app/UiSupport.h"
#include "app/frmSplash.h"
#include "entry/calendar.h"
#include "entry/input_data.h"
#include "ledger/LedgerProcedures.h"
#include "ledger/UndoProcedures.h"
#include "ledger/mainform.h"
#include "recurring/list_form1.h"
#include "reports/out_set.h"
#include "reports/syukei.h"
#include "settings/setting_all.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

namespace {

void tell(QWidget* parent, const QString& text, QMessageBox::Icon icon)
{
    Ui::showMessage({ parent, text, QStringLiteral("Orlaby"), QMessageBox::Ok, icon });
}

// Every window but the main one shows or holds what it read from the ledger as it was.
void closeOtherWindows(App& app)
{
    QList<QPointer<QWidget>> windows { app.outSet.data(), app.summary.data(), app.settingAll.data(),
                                       app.listForm1.data(), app.calendarWindow.data(), app.inputData.data() };
    // The windows the main one owns (graph, household, search, transfer, import …) as well;
    // the restore window closes itself once the restore is done.
    for (QWidget* child : app.main->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() && !qobject_cast<restore_form*>(child))
            windows << child;
    }
    for (const QPointer<QWidget>& window : windows) {
        if (window)
            window->close();
    }
}

// The main window filled from the file again, as at start-up, on the place it showed
// when the restored ledger has it.
void showLedgerAgain(App& app)
{
    ReloadMainWindow(app);
}

} // namespace

void BackUpLedgerForToday(App& app)
{
    Database* db = app.state.dbOrNull();
    if (!db)
        return;
    try {
        Backup::writeDaily(*db, app.state.databasePath(), Clock::today(), QTime::currentTime());
    } catch (const DatabaseError& error) {
        QWidget* parent = app.splash ? static_cast<QWidget*>(app.splash.data()) : app.main.get();
        tell(parent,
             QStringLiteral("今日の家計簿のバックアップを作れませんでした。家計簿はこのまま使えます。\n") + error.message(),
             QMessageBox::Warning);
    }
}

void ShowRestoreWindow(App& app)
{
    auto* window = app.main->findChild<restore_form*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new restore_form(app, app.main.get());
    window->show();
    window->raise();
    window->activateWindow();
}

bool RestoreFromBackup(App& app, const QString& backupPath)
{
    QWidget* parent = app.main.get();
    ConnectAgain(app); // the file may have been busy at start-up; on failure db() says why
    Database* db = app.state.dbOrNull();
    if (!db) {
        tell(parent,
             QStringLiteral("家計簿 %1 が開かれていないため、復元できません。\n%2")
                 .arg(QDir::toNativeSeparators(app.state.databasePath()), app.state.connectionError()),
             QMessageBox::Warning);
        return false;
    }
    const QString ledgerPath = app.state.databasePath();

    // The ledger as it is now is the way back from the restore.
    QString saved;
    try {
        saved = Backup::write(*db, ledgerPath, Clock::today(), QTime::currentTime());
    } catch (const DatabaseError& error) {
        tell(parent,
             QStringLiteral("今の家計簿のバックアップを作れなかったため、復元を取りやめました。家計簿は元のままです。\n")
                 + error.message(),
             QMessageBox::Warning);
        return false;
    }

    closeOtherWindows(app);
    app.state.place.close();
    bool replaced = false;
    try {
        Backup::restore(*db, backupPath);
        replaced = true;
    } catch (const DatabaseError& error) {
        tell(parent, error.message(), QMessageBox::Warning);
    }
    if (replaced) {
        Backup::prune(ledgerPath, saved);
        // The changes of this run belong to the ledger that was replaced.
        app.undoLog.clear();
        UpdateUndoMenu(app);
    }
    showLedgerAgain(app);
    if (replaced) {
        tell(parent,
             QStringLiteral("バックアップ %1 から家計簿を復元しました。\n復元する前の家計簿は、次のバックアップに残してあります。\n%2")
                 .arg(QFileInfo(backupPath).fileName(), QDir::toNativeSeparators(saved)),
             QMessageBox::Information);
    }
    return replaced;
}
