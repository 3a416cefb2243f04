// The one-year summary and the export over generated realistic ledgers (LedgerGenerator.h)
// of 32,767, 1,000,000 and 5,000,000 entries per place, without windows. Run by hand:
//   build/bench/reports_bench                                   (32,767 and 1,000,000)
//   build/bench/reports_bench --benchmark_filter=/5000000       (opt-in: slow to generate)
// Medians of five runs are reported. The cached ledgers are only read.

#include "LedgerGenerator.h"

#include "core/Clock.h"
#include "core/Database.h"
#include "core/PlaceTable.h"
#include "reports/Export.h"
#include "reports/YearSummary.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// A household of two places of the same size, the first ("現金") held as the main window
// holds it.
class GeneratedLedger {
public:
    explicit GeneratedLedger(int entries)
        : db(QDir(householdLedgerDir(2, entries)).filePath(QStringLiteral("ldg.mdb")))
    {
        place.open(db, benchPlaceName(0));
    }

    QString exportPath() const { return QDir(m_out.path()).filePath(QStringLiteral("out.csv")); }

    Database db;
    PlaceTable place;

private:
    QTemporaryDir m_out;
};

GeneratedLedger& ledger(int entries)
{
    static std::map<int, std::unique_ptr<GeneratedLedger>> made;
    auto& slot = made[entries];
    if (!slot)
        slot = std::make_unique<GeneratedLedger>(entries);
    return *slot;
}

void BM_YearSummary(benchmark::State& state)
{
    GeneratedLedger& data = ledger(int(state.range(0)));
    for (auto _ : state) {
        YearSummary summary = computeYearSummary(Clock::today(), benchCategories(), data.place);
        benchmark::DoNotOptimize(summary);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The place shown in the main window.
void BM_ExportShownPlace(benchmark::State& state)
{
    GeneratedLedger& data = ledger(int(state.range(0)));
    for (auto _ : state) {
        const ExportResult result = exportTable(&data.db, data.place, benchPlaceName(0), kExportPlace, data.exportPath());
        if (!result.ok)
            state.SkipWithError(result.message.toStdString().c_str());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Another place than the one shown.
void BM_ExportOtherPlace(benchmark::State& state)
{
    GeneratedLedger& data = ledger(int(state.range(0)));
    for (auto _ : state) {
        const ExportResult result = exportTable(&data.db, data.place, benchPlaceName(1), kExportPlace, data.exportPath());
        if (!result.ok)
            state.SkipWithError(result.message.toStdString().c_str());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(32767)->Arg(1000000)->Arg(5000000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK(BM_YearSummary)->Apply(sizes);
BENCHMARK(BM_ExportShownPlace)->Apply(sizes);
BENCHMARK(BM_ExportOtherPlace)->Apply(sizes);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Without a filter of the caller's own, the 5,000,000-entry cases are left out.
    std::vector<char*> args(argv, argv + argc);
    bool filtered = false;
    for (int i = 1; i < argc; ++i)
        filtered = filtered || std::strncmp(argv[i], "--benchmark_filter", 18) == 0;
    static char defaultFilter[] = "--benchmark_filter=/(32767|1000000)(/|$)";
    if (!filtered)
        args.push_back(defaultFilter);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
