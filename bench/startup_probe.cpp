// Start-up to the first list and six totals over a generated ledger of N entries, once, in
// a fresh process: prints the time and the process's peak memory.
//   build/bench/startup_probe 1000000

#include "LedgerGenerator.h"

#include "core/App.h"
#include "core/Main.h"
#include "core/UiSupport.h"
#include "ledger/mainform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int entries = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    const QString dir = [&] {
        QCoreApplication generating(argc, argv);
        return largeLedgerDir(entries);
    }();
    QApplication application(argc, argv);
    Ui::setMessageAnswerer([](const Ui::MessageRequest&) { return QMessageBox::Ok; });
    QElapsedTimer timer;
    timer.start();
    auto app = Main(dir);
    app->endProgram = [] {};
    const qint64 elapsed = timer.elapsed();
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("entries %d: start-up to first list and totals %lld ms, peak memory %.1f MiB, panels %s / %s\n", entries,
                static_cast<long long>(elapsed), usage.ru_maxrss / 1024.0, qPrintable(app->main->panelText(1)),
                qPrintable(app->main->panelText(3)));
    return 0;
}
