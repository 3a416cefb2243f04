#include "about/AboutProcedures.h"

#include "about/Shell.h"
#include "about/about.h"
#include "app/App.h"
#include "app/UiSupport.h"
#include "ledger/mainform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include <exception>

QString HelpFilePath(const App& app)
{
    // Beside the program in a build or a portable copy; under share/orlaby once installed.
    const QDir programDir(app.state.appDir());
    for (const QString& path : { programDir.filePath(Help::kFileName),
                                 programDir.filePath(QStringLiteral("../share/orlaby/") + Help::kFileName) }) {
        if (QFileInfo(path).isFile())
            return QFileInfo(path).absoluteFilePath();
    }
    return QString();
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
    // Without a web browser the desktop opens nothing; the user is told where the page is,
    // at once or when the desktop has found that out.
    const QPointer<QWidget> parent = owner;
    auto tellWhere = [parent, path] {
        Ui::showMessage({ parent,
                          QStringLiteral("ヘルプのページを開けるプログラム（ウェブブラウザー）が見つかりませんでした。\n"
                                         "次のファイルをブラウザーで開いてください。\n\n%1")
                              .arg(QDir::toNativeSeparators(path)),
                          QCoreApplication::applicationName(), QMessageBox::Ok, QMessageBox::Information });
    };
    try {
        if (!Shell::open(QUrl::fromLocalFile(path), tellWhere))
            tellWhere();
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
