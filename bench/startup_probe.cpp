// One measurement in a fresh process, over a generated realistic ledger (LedgerGenerator.h),
// printing the time and the process's peak memory (maximum resident set size):
//   build/bench/startup_probe 1000000          start-up (Main) to the painted main window
//                                              with today's entries and the six totals
//   build/bench/startup_probe export 1000000   the same start-up on a ledger of two places
//                                              of that size, then the export of the place
//                                              not shown to a file
//   build/bench/startup_probe folder 1000000 [PLACES]
//                                              only makes (or finds) the cached ledger of one
//                                              place (or PLACES places of that size each) and
//                                              prints its folder
// A ledger not yet cached is generated in a child process first, so that its making does
// not count in the peak.

#include "LedgerGenerator.h"

#include "app/App.h"
#include "app/Main.h"
#include "app/UiSupport.h"
#include "ledger/mainform.h"
#include "reports/Export.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

double peakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool exporting = argc > 1 && std::strcmp(argv[1], "export") == 0;
    if (argc > 2 && std::strcmp(argv[1], "folder") == 0) {
        QCoreApplication generating(argc, argv);
        const int placeCount = argc > 3 ? std::atoi(argv[3]) : 1;
        std::printf("%s\n", qPrintable(householdLedgerDir(placeCount, std::atoi(argv[2]))));
        return 0;
    }
    const int sizeArg = exporting ? 2 : 1;
    const int entries = argc > sizeArg ? std::atoi(argv[sizeArg]) : 1000000;
    const int places = exporting ? 2 : 1;

    const pid_t child = fork();
    if (child == 0) {
        QCoreApplication generating(argc, argv);
        householdLedgerDir(places, entries);
        std::_Exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the ledger could not be generated\n");
        return 1;
    }

    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QApplication application(argc, argv);
    Ui::setMessageAnswerer([](const Ui::MessageRequest&) { return QMessageBox::Ok; });
    const QString dir = householdLedgerDir(places, entries); // cached now: only its name is made

    QElapsedTimer timer;
    timer.start();
    auto app = Main(dir);
    app->endProgram = [] {};
    QCoreApplication::processEvents();
    const qint64 startUp = timer.elapsed();
    const double startUpPeak = peakMiB();
    std::printf("entries %d: start-up to first list and totals %lld ms, peak memory %.1f MiB, panels %s / %s\n", entries,
                static_cast<long long>(startUp), startUpPeak, qPrintable(app->main->panelText(1)),
                qPrintable(app->main->panelText(3)));
    if (!exporting)
        return 0;

    const QTemporaryDir out;
    const QString path = QDir(out.path()).filePath(QStringLiteral("other.csv"));
    timer.restart();
    const ExportResult result = exportTable(app->state.dbOrNull(), app->state.place, benchPlaceName(1), kExportPlace, path);
    const qint64 exported = timer.elapsed();
    if (!result.ok) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(result.message));
        return 1;
    }
    std::printf("export of the other place (%d entries): %lld ms, peak memory %.1f MiB (%.1f MiB more than at start-up)\n",
                entries, static_cast<long long>(exported), peakMiB(), peakMiB() - startUpPeak);
    return 0;
}
