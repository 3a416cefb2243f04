// The main window's actions over generated realistic ledgers (see LedgerGenerator.h) of
// 32,767, 1,000,000 and 5,000,000 entries, each through the program's own procedures and
// windows on Qt's offscreen platform (set here):
//   start-up (Main on the folder) to the painted main window with today's entries and the
//   six totals; listing a whole year; saving one entry with the editor's Ｏ．Ｋ. (a new one and
//   a changed one); deleting 1,000 ticked entries with the 削除 button; 再表示; changing the
//   month and the category; exporting another place of the same size to a file.
//
// Run by hand (never by ctest). The default run leaves out the 5,000,000-entry cases so that
// it stays under about ten minutes on two cores:
//   build/bench/ledger_bench
// The 5,000,000-entry cases are opt-in through a filter (the first run generates and caches
// the ledgers, which takes a few minutes):
//   build/bench/ledger_bench --benchmark_filter=/5000000
//   build/bench/ledger_bench --benchmark_filter=.          (everything)
// Generated ledgers are kept in the temporary folder and reused; benchmarks that change a
// ledger work on a copy of it and undo their change between iterations, outside the timing.
// Each iteration's time is only the action the user waits for; the column "Time" is their
// mean and the counter median_ms their median.

#include "LedgerGenerator.h"

#include "app/App.h"
#include "core/Database.h"
#include "app/Main.h"
#include "app/UiSupport.h"
#include "entry/EntryProcedures.h"
#include "entry/input_data.h"
#include "ledger/LedgerListModel.h"
#include "ledger/LedgerProcedures.h"
#include "ledger/mainform.h"
#include "reports/Export.h"
#include "reports/household_form.h"
#include "search/search_form.h"
#include "reports/graph_form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const QString kShownPlace = QStringLiteral("現金");

// What the event loop does next after an action: the list's layout and the repaint the
// user waits for. Timed with the action.
void settle()
{
    QCoreApplication::processEvents();
}

std::unique_ptr<App> startIn(const QString& dir)
{
    auto app = Main(dir);
    app->endProgram = [] {};
    settle(); // the first paint
    return app;
}

// Times only the part of each iteration the user waits for (setting up and undoing are left
// out) as the iteration's time, and reports the median of those times next to the mean.
class Timed {
public:
    explicit Timed(benchmark::State& state)
        : m_state(state)
    {
    }
    ~Timed()
    {
        if (m_samples.empty())
            return;
        std::sort(m_samples.begin(), m_samples.end());
        const size_t n = m_samples.size();
        const double median = n % 2 ? m_samples[n / 2] : (m_samples[n / 2 - 1] + m_samples[n / 2]) / 2;
        m_state.counters["median_ms"] = median * 1000.0;
    }
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

    template <typename Action>
    void measure(Action&& action)
    {
        const auto start = std::chrono::steady_clock::now();
        action();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        m_state.SetIterationTime(took.count());
        m_samples.push_back(took.count());
    }

private:
    benchmark::State& m_state;
    std::vector<double> m_samples;
};

// A program folder holding a copy of the cached ledger, for benchmarks that change it.
class LedgerCopy {
public:
    explicit LedgerCopy(const QString& cachedDir)
    {
        if (!QFile::copy(QDir(cachedDir).filePath(QStringLiteral("ldg.mdb")), QDir(m_dir.path()).filePath(QStringLiteral("ldg.mdb"))))
            throw std::runtime_error("cannot copy the generated ledger");
    }
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// The closed editors, gone as they would be at the event loop's next turn.
void dropClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int listedRows(const mainform& window)
{
    return window.listModel->rowCount();
}

qint64 listedId(const mainform& window, int listRow)
{
    return window.listModel->cellText(listRow, LedgerListModel::Id).toLongLong();
}

// Month and day "none": the whole year shown in Combo1 (this year) is listed.
void showWholeYear(mainform& window)
{
    window.Combo2->setCurrentIndex(0);
    window.Combo5->setCurrentIndex(0);
}

void BM_StartUp(benchmark::State& state)
{
    const QString dir = largeLedgerDir(int(state.range(0)));
    Timed timed(state);
    for (auto _ : state) {
        std::unique_ptr<App> app;
        timed.measure([&] { app = startIn(dir); });
        benchmark::DoNotOptimize(app->main->panelText(6));
        state.counters["listed"] = listedRows(*app->main);
    }
}

// Day "none" chosen while the month is "none" already: the whole year and all six totals.
void BM_WholeYearListing(benchmark::State& state)
{
    auto app = startIn(largeLedgerDir(int(state.range(0))));
    mainform& window = *app->main;
    window.Combo2->setCurrentIndex(0);
    Timed timed(state);
    for (auto _ : state) {
        window.Combo5->setCurrentIndex(1);
        settle();
        timed.measure([&] {
            window.Combo5->setCurrentIndex(0);
            settle();
        });
        benchmark::DoNotOptimize(window.panelText(4));
    }
    state.counters["listed"] = listedRows(window);
}

// A month change with day "none", as the user leafs through the months of this year.
void BM_MonthChange(benchmark::State& state)
{
    auto app = startIn(largeLedgerDir(int(state.range(0))));
    mainform& window = *app->main;
    window.Combo5->setCurrentIndex(0);
    int month = 1;
    Timed timed(state);
    for (auto _ : state) {
        timed.measure([&] {
            window.Combo2->setCurrentIndex(month);
            settle();
        });
        month = month % 12 + 1;
        benchmark::DoNotOptimize(window.panelText(4));
    }
    state.counters["listed"] = listedRows(window);
}

// A category change within this month (day "none"), going through every category and 全費目.
void BM_CategoryChange(benchmark::State& state)
{
    auto app = startIn(largeLedgerDir(int(state.range(0))));
    mainform& window = *app->main;
    window.Combo5->setCurrentIndex(0);
    const int categories = window.Combo3->count();
    int category = 1;
    Timed timed(state);
    for (auto _ : state) {
        timed.measure([&] {
            window.Combo3->setCurrentIndex(category);
            settle();
        });
        category = (category + 1) % categories;
        benchmark::DoNotOptimize(window.panelText(4));
    }
    state.counters["categories"] = categories;
}

// 編集 → 再表示 over today's entries.
void BM_Refresh(benchmark::State& state)
{
    auto app = startIn(largeLedgerDir(int(state.range(0))));
    mainform& window = *app->main;
    Timed timed(state);
    for (auto _ : state) {
        timed.measure([&] {
            window.view->trigger();
            settle();
        });
        benchmark::DoNotOptimize(window.panelText(1));
    }
    state.counters["listed"] = listedRows(window);
}

// A new entry for today: the list double-clicked where no row is, the boxes filled in (not
// timed), then Ｏ．Ｋ.: the save, the list, the category lists and the six totals. The entry is
// deleted again with the 削除 button, untimed.
void BM_SaveNewEntry(benchmark::State& state)
{
    const LedgerCopy copy(largeLedgerDir(int(state.range(0))));
    auto app = startIn(copy.dir());
    mainform& window = *app->main;
    Timed timed(state);
    for (auto _ : state) {
        window.ListView1_DblClick();
        input_data& editor = *app->inputData;
        editor.Text1[0]->setText(QStringLiteral("スーパーで牛乳と卵"));
        editor.Text1[1]->setText(QStringLiteral("398"));
        const int before = listedRows(window);
        settle();

        timed.measure([&] {
            editor.Command2->click();
            settle();
        });

        if (app->inputData || listedRows(window) != before + 1) {
            state.SkipWithError("the new entry was not saved and listed");
            break;
        }
        int newest = 0;
        for (int row = 1; row < listedRows(window); ++row) {
            if (listedId(window, row) > listedId(window, newest))
                newest = row;
        }
        window.listModel->setChecked(newest, true);
        window.Command3->click();
        settle();
        dropClosedWindows();
    }
}

// The first of today's entries opened from the list, its amount changed (not timed), then
// Ｏ．Ｋ. The amount goes back and forth between two values; the stored one is put back at
// the end.
void BM_SaveChangedEntry(benchmark::State& state)
{
    const LedgerCopy copy(largeLedgerDir(int(state.range(0))));
    auto app = startIn(copy.dir());
    mainform& window = *app->main;
    auto openFirst = [&] {
        window.ListView1_ItemClick(window.listModel->index(0, 0));
        window.ListView1_MouseUp();
        return app->inputData.data();
    };
    input_data* first = listedRows(window) > 0 ? openFirst() : nullptr;
    if (!first) {
        state.SkipWithError("no entry is listed for today");
        return;
    }
    const QString stored = first->Text1[1]->text();
    first->Command3->click();
    int step = 0;
    Timed timed(state);
    for (auto _ : state) {
        dropClosedWindows();
        input_data& editor = *openFirst();
        editor.Text1[1]->setText(QString::number(1500 + step % 2));
        ++step;
        settle();

        timed.measure([&] {
            editor.Command2->click();
            settle();
        });
    }
    input_data& editor = *openFirst();
    editor.Text1[1]->setText(stored);
    editor.Command2->click();
}

// 1,000 entries of this year ticked, spread over the whole-year listing (not timed), then
// the 削除 button: the deletion, the list and the six totals. The deleted rows are written
// back with their own IDs and the place opened again, untimed.
void BM_DeleteTicked1000(benchmark::State& state)
{
    const LedgerCopy copy(largeLedgerDir(int(state.range(0))));
    auto app = startIn(copy.dir());
    mainform& window = *app->main;
    showWholeYear(window);
    const int listed = listedRows(window);
    if (listed < 1000) {
        state.SkipWithError("fewer than 1,000 entries this year");
        return;
    }
    Database& db = app->state.db();
    const QString place = quoteIdentifier(kShownPlace);
    Timed timed(state);
    for (auto _ : state) {
        QList<qint64> ids;
        for (int i = 0; i < 1000; ++i) {
            const int row = int(qint64(i) * listed / 1000);
            window.listModel->setChecked(row, true);
            ids << listedId(window, row);
        }
        std::vector<QVariantList> saved;
        {
            Statement read(db, QStringLiteral("SELECT \"日付\", \"費目\", \"摘要\", \"出金\", \"入金\", \"税金\", \"ID\" FROM %1 WHERE \"ID\" = ?1").arg(place));
            for (const qint64 id : ids) {
                read.reset();
                read.bind(1, id);
                if (read.step()) {
                    QVariantList values;
                    for (int column = 0; column < 7; ++column)
                        values << read.columnValue(column);
                    saved.push_back(values);
                }
            }
        }
        settle();

        timed.measure([&] {
            window.Command3->click();
            settle();
        });

        const int left = listedRows(window);
        {
            Transaction transaction(db);
            Statement write(db, QStringLiteral("INSERT INTO %1 (\"日付\", \"費目\", \"摘要\", \"出金\", \"入金\", \"税金\", \"ID\") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)").arg(place));
            for (const QVariantList& values : saved) {
                write.reset();
                for (int column = 0; column < 7; ++column)
                    write.bind(column + 1, values[column]);
                write.step();
            }
            transaction.commit();
        }
        window.Combo4_Click(); // the place read again, with the rows back in their places
        settle();
        if (left != listed - 1000 || listedRows(window) != listed) {
            state.SkipWithError("the ticked entries were not deleted and restored");
            break;
        }
    }
}

// 1,000 ticked entries of this year deleted with the 削除 button, then 編集 → 元に戻す:
// the rows written back by ID, the shown place following them in memory, the list and
// the totals. The undo is timed; delete_ms is the median of the deletion before it, for
// comparison. Each undo leaves the place as it was, so the iterations need no reread.
void BM_DeleteThenUndo1000(benchmark::State& state)
{
    const LedgerCopy copy(largeLedgerDir(int(state.range(0))));
    auto app = startIn(copy.dir());
    mainform& window = *app->main;
    showWholeYear(window);
    const int listed = listedRows(window);
    if (listed < 1000) {
        state.SkipWithError("fewer than 1,000 entries this year");
        return;
    }
    std::vector<double> deletions;
    {
        Timed timed(state);
        for (auto _ : state) {
            for (int i = 0; i < 1000; ++i)
                window.listModel->setChecked(int(qint64(i) * listed / 1000), true);
            settle();
            const auto start = std::chrono::steady_clock::now();
            window.Command3->click();
            settle();
            deletions.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            const int left = listedRows(window);

            timed.measure([&] {
                window.undo->trigger();
                settle();
            });
            if (left != listed - 1000 || listedRows(window) != listed) {
                state.SkipWithError("the ticked entries were not deleted and put back");
                break;
            }
        }
    }
    if (!deletions.empty()) {
        std::sort(deletions.begin(), deletions.end());
        state.counters["delete_ms"] = deletions[deletions.size() / 2] * 1000.0;
    }
}

// Another place than the one shown, of the same size, written to a file.
void BM_ExportOtherPlace(benchmark::State& state)
{
    auto app = startIn(householdLedgerDir(2, int(state.range(0))));
    const QTemporaryDir out;
    const QString path = QDir(out.path()).filePath(QStringLiteral("other.csv"));
    Timed timed(state);
    for (auto _ : state) {
        ExportResult result;
        timed.measure([&] { result = exportTable(app->state.dbOrNull(), app->state.place, benchPlaceName(1), kExportPlace, path); });
        if (!result.ok) {
            state.SkipWithError(result.message.toStdString().c_str());
            break;
        }
    }
    state.counters["MiB"] = double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

// The two status-bar procedures alone, over the whole ledger listed.
void BM_AllSixTotals(benchmark::State& state)
{
    auto app = startIn(largeLedgerDir(int(state.range(0))));
    app->main->Combo1->setCurrentIndex(0);
    showWholeYear(*app->main);
    Timed timed(state);
    for (auto _ : state) {
        timed.measure([&] {
            UpdateBalancePanel(*app);
            UpdateListPanels(*app);
        });
        benchmark::DoNotOptimize(app->main->panelText(3));
    }
}

// 全体の残高 opened from the menu to its painted list: the place shown summed from memory,
// every other place read from the file. Arguments: places, entries in each.
void BM_HouseholdOpen(benchmark::State& state)
{
    auto app = startIn(householdLedgerDir(int(state.range(0)), int(state.range(1))));
    Timed timed(state);
    for (auto _ : state) {
        timed.measure([&] {
            ShowHousehold(*app);
            settle();
        });
        auto* window = app->main->findChild<household_form*>();
        if (!window || window->list->topLevelItemCount() != state.range(0) + 1) {
            state.SkipWithError("the household list is not complete");
            break;
        }
        window->hide();
    }
}

// 検索 in the search window, from the button to the filled list (the newest 10,000 matches
// at most): a note word typed in half-width katakana (コンビニ), a remark most of the entries
// do not hold, and an amount.
void BM_Search(benchmark::State& state)
{
    static const QString queries[] = { QStringLiteral("ｺﾝﾋﾞﾆ"), QStringLiteral("まとめ買い"), QStringLiteral("1,280") };
    auto app = startIn(largeLedgerDir(int(state.range(0))));
    ShowSearchWindow(*app);
    search_form* window = app->main->findChild<search_form*>();
    window->searchText->setText(queries[state.range(1)]);
    window->searchButton_Click(); // a first search outside the timing, as a user's second one
    settle();
    Timed timed(state);
    for (auto _ : state) {
        timed.measure([&] {
            window->searchButton_Click();
            settle();
        });
    }
    state.SetLabel(queries[state.range(1)].toStdString());
    state.counters["listed"] = window->resultList->topLevelItemCount();
}

// The charts window opened from the menu up to its first paint, over one place of
// state.range(1) entries or state.range(0) places of that many; then the same window
// switched to all places.
void BM_GraphWindowOpen(benchmark::State& state)
{
    const int places = int(state.range(0));
    const int entries = int(state.range(1));
    auto app = startIn(places == 1 ? largeLedgerDir(entries) : householdLedgerDir(places, entries));
    std::vector<double> allPlaces;
    Timed timed(state);
    for (auto _ : state) {
        timed.measure([&] {
            app->main->toolgraph->trigger();
            settle();
        });
        auto* window = app->main->findChild<graph_form*>();
        const auto start = std::chrono::steady_clock::now();
        window->scopeChooser->setCurrentIndex(1);
        settle();
        allPlaces.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        delete window;
    }
    std::sort(allPlaces.begin(), allPlaces.end());
    state.counters["all_places_ms"] = allPlaces[allPlaces.size() / 2] * 1000.0;
}
BENCHMARK(BM_GraphWindowOpen)->Args({ 1, 1000000 })->Args({ 10, 100000 })->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(32767)->Arg(1000000)->Arg(5000000)->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK(BM_StartUp)->Apply(sizes)->Iterations(5);
BENCHMARK(BM_WholeYearListing)->Apply(sizes);
BENCHMARK(BM_SaveNewEntry)->Apply(sizes);
BENCHMARK(BM_SaveChangedEntry)->Apply(sizes);
// Each iteration's restore reads the place again, so the count is fixed.
BENCHMARK(BM_DeleteTicked1000)->Apply(sizes)->Iterations(5);
BENCHMARK(BM_DeleteThenUndo1000)->Apply(sizes)->Iterations(5);
BENCHMARK(BM_Refresh)->Apply(sizes);
BENCHMARK(BM_MonthChange)->Apply(sizes);
BENCHMARK(BM_CategoryChange)->Apply(sizes);
BENCHMARK(BM_ExportOtherPlace)->Apply(sizes)->Iterations(3);
BENCHMARK(BM_AllSixTotals)->Apply(sizes);
BENCHMARK(BM_HouseholdOpen)->Args({ 10, 100000 })->Args({ 1, 1000000 })->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Search)->ArgsProduct({ { 32767, 1000000, 5000000 }, { 0, 1, 2 } })->Unit(benchmark::kMillisecond)->UseManualTime();

// The offscreen platform's notes that it cannot raise or size a window, once per editor
// opened, would bury the results.
void quietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietOffscreenNotes);
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QApplication application(argc, argv);
    Ui::setMessageAnswerer([](const Ui::MessageRequest&) { return QMessageBox::Ok; });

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
