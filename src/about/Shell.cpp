#include "about/Shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace {
Shell::Opener& opener()
{
    static Shell::Opener instance;
    return instance;
}
}

bool Shell::open(const QUrl& target, std::function<void()> notFound)
{
    if (opener())
        return opener()(target);
    // xdg-open is what Qt would start too; started here, its exit code tells whether a
    // program was found for the target, which QDesktopServices never reports.
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty() || !notFound)
        return QDesktopServices::openUrl(target);
    auto* process = new QProcess;
    process->setProgram(xdgOpen);
    process->setArguments({ target.toString() });
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, [process, notFound](int exitCode, QProcess::ExitStatus status) {
        // 3: no program for the target; a browser that opened it and ended later says 0.
        if (status == QProcess::NormalExit && exitCode == 3)
            notFound();
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    process->start();
    return process->waitForStarted(2000) || process->state() != QProcess::NotRunning;
}

void Shell::setOpener(Opener newOpener)
{
    opener() = std::move(newOpener);
}
