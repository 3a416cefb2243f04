#include "about/AboutProcedures.h"

#include "about/Shell.h"
#include "about/about.h"
#include "core/App.h"
#include "core/UiSupport.h"
#include "ledger/mainform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <exception>

QString HelpFilePath(const App& app)
{
    const QString path = QDir(app.state.appDir()).filePath(Help::kFileName);
    return QFileInfo(path).isFile() ? path : QString();
}

void ShowHelp(App& app)
{
    QWidget* owner = app.main.get();
    const QString path = HelpFilePath(app);
    if (path.isEmpty()) {
        Ui::showMessage({ owner,
                          QStringLiteral("ﾍﾙﾌﾟの目次を表示できません。 このﾌﾟﾛｼﾞｪｸﾄに関連付けられたﾍﾙﾌﾟが存在しません。"),
                          owner ? owner->windowTitle() : QString(), QMessageBox::Ok, QMessageBox::Information });
        return;
    }
    // A desktop that merely refuses the file says nothing; only an error raised on the
    // way is shown, with the application's own title.
    try {
        Shell::open(QUrl::fromLocalFile(path));
    } catch (const std::exception& error) {
        Ui::showMessage({ owner, QString::fromLocal8Bit(error.what()), QCoreApplication::applicationName() });
    } catch (...) {
        Ui::showMessage({ owner, QStringLiteral("ヘルプを開けませんでした。"), QCoreApplication::applicationName() });
    }
}

void OpenLink(const QString& target)
{
    try {
        Shell::open(QUrl(target));
    } catch (...) {
        // A link that does not open loses nothing, and its failures are not reported.
    }
}

void ShowAboutBox(App& app)
{
    if (!app.aboutBox) {
        app.aboutBox = new about;
        app.aboutBox->setAttribute(Qt::WA_DeleteOnClose);
    }
    app.aboutBox->show();
    app.aboutBox->raise();
    app.aboutBox->activateWindow();
}
