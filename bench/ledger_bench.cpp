// The main window at sizes far beyond a hand-kept book: start-up to the first list and six
// totals, a filter change, a whole-year listing, and the totals. Run by hand:
//   build/bench/ledger_bench
// (QT_QPA_PLATFORM=offscreen is set here). Generated ledgers are kept in the temporary folder.

#include "LedgerGenerator.h"

#include "core/App.h"
#include "core/Main.h"
#include "core/UiSupport.h"
#include "ledger/LedgerListModel.h"
#include "ledger/LedgerProcedures.h"
#include "ledger/mainform.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<App> startOn(int entries)
{
    auto app = Main(largeLedgerDir(entries));
    app->endProgram = [] {};
    return app;
}

void BM_StartUpToFirstList(benchmark::State& state)
{
    const int entries = int(state.range(0));
    largeLedgerDir(entries);
    for (auto _ : state) {
        auto app = startOn(entries);
        benchmark::DoNotOptimize(app->main->panelText(6));
    }
}

void BM_FilterChange(benchmark::State& state)
{
    auto app = startOn(int(state.range(0)));
    int month = 1;
    for (auto _ : state) {
        app->main->Combo2->setCurrentIndex(month); // a month filter change: list and panels 4–6
        month = month % 12 + 1;
        benchmark::DoNotOptimize(app->main->panelText(4));
    }
}

void BM_WholeYearListing(benchmark::State& state)
{
    auto app = startOn(int(state.range(0)));
    mainform& window = *app->main;
    window.Combo2->setCurrentIndex(0);
    for (auto _ : state) {
        window.Combo5->setCurrentIndex(1);
        state.PauseTiming();
        window.Combo5->setCurrentIndex(1);
        state.ResumeTiming();
        window.Combo5->setCurrentIndex(0); // month and day none: the whole year, with all six panels
        benchmark::DoNotOptimize(window.listModel->rowCount());
    }
    state.counters["rows"] = window.listModel->rowCount();
}

void BM_AllSixTotals(benchmark::State& state)
{
    auto app = startOn(int(state.range(0)));
    app->main->Combo1->setCurrentIndex(0);
    app->main->Combo2->setCurrentIndex(0);
    app->main->Combo5->setCurrentIndex(0);
    for (auto _ : state) {
        UpdateBalancePanel(*app);
        UpdateListPanels(*app);
        benchmark::DoNotOptimize(app->main->panelText(3));
    }
}

} // namespace

BENCHMARK(BM_StartUpToFirstList)->Arg(32767)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FilterChange)->Arg(32767)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeYearListing)->Arg(32767)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllSixTotals)->Arg(32767)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QApplication application(argc, argv);
    Ui::setMessageAnswerer([](const Ui::MessageRequest&) { return QMessageBox::Ok; });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
