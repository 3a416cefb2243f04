// The one-year summary and the export over generated ledgers of 32,767 and 1,000,000
// entries. Run by hand: build/reports_bench (medians of five runs are reported).

#include "core/Database.h"
#include "core/PlaceTable.h"
#include "core/Tables.h"
#include "reports/Export.h"
#include "reports/YearSummary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

const QDate kToday(2026, 4, 1);
const QString kPlace = QStringLiteral("現金");

const QStringList& categoryNames()
{
    static const QStringList names { "食費", "日用品", "交通費", "光熱費", "通信費", "住居費", "医療費", "交際費", "趣味", "教育費",
                                     "衣服", "保険", "税金", "給料", "賞与", "臨時", "未記入", "外食", "書籍", "雑費" };
    return names;
}

// A ledger file with `entries` rows in the first place, spread over three years up to
// today, with fractions, both amounts, notes that need quoting now and then.
class GeneratedLedger {
public:
    explicit GeneratedLedger(int entries)
    {
        QFile schema(QStringLiteral(ORLABY_SCHEMA));
        if (!schema.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read data/ldg.sql");
        createDatabaseFromScript(path(), QString::fromUtf8(schema.readAll()));
        db = std::make_unique<Database>(path());
        Transaction transaction(*db);
        Statement insert(*db, QStringLiteral("INSERT INTO %1 VALUES (?1, ?2, ?3, ?4, ?5, ?6, NULL)").arg(quoteIdentifier(kPlace)));
        const QDate first = kToday.addYears(-3);
        const qint64 span = first.daysTo(kToday) + 30;
        for (int i = 0; i < entries; ++i) {
            insert.reset();
            insert.bind(1, first.addDays(qint64(i) * 7919 % span).toString(Qt::ISODate));
            insert.bind(2, categoryNames().at(i % categoryNames().size()));
            insert.bind(3, i % 97 == 0 ? QStringLiteral("\"特売\",まとめ買い %1").arg(i) : QStringLiteral("メモ %1").arg(i));
            if (i % 5 == 0) {
                insert.bind(4, qint64(0));
                insert.bind(5, qint64(1000 + i % 250000));
            } else if (i % 11 == 0) {
                insert.bind(4, 105.5 + i % 1000);
                insert.bind(5, qint64(20));
            } else {
                insert.bind(4, qint64(100 + i % 9000));
                insert.bind(5, qint64(0));
            }
            insert.bind(6, qint64(i % 3 == 0));
            insert.step();
        }
        transaction.commit();
        place.open(*db, kPlace);
    }

    QString path() const { return QDir(m_dir.path()).filePath(QStringLiteral("ldg.mdb")); }
    QString exportPath() const { return QDir(m_dir.path()).filePath(QStringLiteral("out.csv")); }

    std::unique_ptr<Database> db;
    PlaceTable place;

private:
    QTemporaryDir m_dir;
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
        YearSummary summary = computeYearSummary(kToday, categoryNames(), data.place);
        benchmark::DoNotOptimize(summary);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The place shown in the main window: written from memory.
void BM_ExportShownPlace(benchmark::State& state)
{
    GeneratedLedger& data = ledger(int(state.range(0)));
    for (auto _ : state) {
        const ExportResult result = exportTable(data.db.get(), data.place, kPlace, kExportPlace, data.exportPath());
        if (!result.ok)
            state.SkipWithError(result.message.toStdString().c_str());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Another place than the one shown: read from the file, then written.
void BM_ExportOtherPlace(benchmark::State& state)
{
    GeneratedLedger& data = ledger(int(state.range(0)));
    const PlaceTable shownElsewhere;
    for (auto _ : state) {
        const ExportResult result = exportTable(data.db.get(), shownElsewhere, kPlace, kExportPlace, data.exportPath());
        if (!result.ok)
            state.SkipWithError(result.message.toStdString().c_str());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_YearSummary)->Arg(32767)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExportShownPlace)->Arg(32767)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ExportOtherPlace)->Arg(32767)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
