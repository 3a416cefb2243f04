/*
 * Drives the charts window through the main window's menu against a small ledger with a fixed
 * today, and checks what it draws, how its clicks and hovers reach the main window, and how it
 * saves. Started builds the ledger and the App, and each test opens the window with open(), which
 * triggers the menu action and then finds the window among the main window's children. barValues
 * reads one bar set across the month chart. FileSizeLimit lowers the process's file-size limit for
 * a scope, so that saveImage meets a write that stops short.
 */
#include "reports/graph_form.h"

#include "app/App.h"
#include "app/Main.h"
#include "catalog/Catalog.h"
#include "core/Tables.h"
#include "ledger/LedgerListModel.h"
#include "ledger/mainform.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

namespace {

// Cash with a few entries in fiscal 2026 (from 4/1) and one before it; a bank beside it.
struct Started {
    // Members are destroyed in reverse order, so the App goes before the fixed today, the settings
    // and the ledger folder it uses.
    TestSupport::TempLedger ledger;
    TestSupport::ScopedSettings settings;
    // June 20 lies in fiscal 2026, which runs from April 1, so the year chooser opens on 2026年度
    // and the March 31 entry falls in 2025年度.
    TestSupport::ScopedToday today { QDate(2026, 6, 20) };
    std::unique_ptr<App> app;

    Started()
    {
        auto db = ledger.open();
        addCategory(*db, QStringLiteral("食費"));
        addCategory(*db, QStringLiteral("給料"));
        addCategory(*db, QStringLiteral("家賃"));
        EXPECT_EQ(addPlace(*db, QStringLiteral("銀行")), AddPlaceResult::Added);
        const QString cash = QStringLiteral("現金");
        // Column 3 holds expense and column 4 income, as the expected bars show; this 1,000 of
        // income on March 31 comes before fiscal 2026, so it reaches only the opening balance.
        insertRow(*db, cash, { { 0, "2026-03-31" }, { 1, "給料" }, { 2, "三月" }, { 3, 0 }, { 4, 1000 }, { 5, 0 } });
        insertRow(*db, cash, { { 0, "2026-04-02" }, { 1, "食費" }, { 2, "昼" }, { 3, 1200 }, { 4, 0 }, { 5, 0 } });
        insertRow(*db, cash, { { 0, "2026-05-10" }, { 1, "食費" }, { 2, "夜" }, { 3, 800 }, { 4, 0 }, { 5, 0 } });
        insertRow(*db, cash, { { 0, "2026-05-25" }, { 1, "給料" }, { 2, "五月" }, { 3, 0 }, { 4, 3000 }, { 5, 0 } });
        insertRow(*db, cash, { { 0, "2026-06-01" }, { 1, "食費" }, { 2, "朝" }, { 3, 500 }, { 4, 0 }, { 5, 0 } });
        // The bank's rent shows only when the scope is all places.
        insertRow(*db, QStringLiteral("銀行"), { { 0, "2026-05-27" }, { 1, "家賃" }, { 2, "" }, { 3, 70000 }, { 4, 0 }, { 5, 0 } });
        // The test lets go of its own handle on the ledger before Main opens the same folder.
        db.reset();
        app = Main(ledger.dir());
        // Replaced with a lambda that does nothing, so a call to it during the test does nothing.
        app->endProgram = [] {};
    }

    mainform& main() { return *app->main; }
    graph_form* open()
    {
        // Goes through the menu action as a user would; the window is then found as a child of the
        // main window, which owns it.
        main().findChild<QAction*>(QStringLiteral("toolgraph"))->trigger();
        return main().findChild<graph_form*>();
    }
};

// Collects bar set `set` (0 income, 1 expense, as the tests use them) from each bar series of the
// month chart, one value per month from April; the list is empty when the chart holds no bar
// series.
QList<double> barValues(graph_form& window, int set)
{
    QList<double> values;
    for (QAbstractSeries* series : window.monthView->chart()->series()) {
        if (auto* bars = qobject_cast<QBarSeries*>(series)) {
            for (int k = 0; k < bars->barSets().at(set)->count(); ++k)
                values << bars->barSets().at(set)->at(k);
        }
    }
    return values;
}

TEST(GraphWindow, ShowsTheYearOfThePlaceShownAndOfAllPlaces)
{
    Started started;
    graph_form* window = started.open();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("グラフ"));
    EXPECT_EQ(window->yearChooser->currentText(), QStringLiteral("2026年度"));
    EXPECT_EQ(window->yearChooser->itemText(0), QStringLiteral("2025年度"));

    // April to June of 現金 only, 1,200, 800 and 500; the months after today are zero.
    const QList<double> expense { 1200, 800, 500, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(barValues(*window, 1), expense);
    EXPECT_EQ(barValues(*window, 0).at(1), 3000);
    QLineSeries* balance = nullptr;
    for (QAbstractSeries* series : window->monthView->chart()->series())
        if (auto* line = qobject_cast<QLineSeries*>(series))
            balance = line;
    ASSERT_TRUE(balance);
    // June's closing balance, index 2 from April: the March income opens the year at 1,000, then
    // 1,000 - 1,200 - 800 + 3,000 - 500 = 1,500.
    EXPECT_EQ(balance->at(2).y(), 1000 - 1200 - 800 + 3000 - 500);

    auto* pie = qobject_cast<QPieSeries*>(window->categoryView->chart()->series().value(0));
    ASSERT_TRUE(pie);
    ASSERT_EQ(pie->count(), 1);
    // All three 食費 entries, 1,200 + 800 + 500 = 2,500, make the only slice, because 現金 has no
    // other expense category in the year.
    EXPECT_EQ(pie->slices().at(0)->label(), QStringLiteral("食費  2,500円 (100.0%)"));

    const int shownRows = started.main().listModel->rowCount();
    // Choosing all places redraws at once, with no call to refresh.
    window->scopeChooser->setCurrentIndex(1);
    // May now adds the bank's 70,000 rent to 現金's 800.
    EXPECT_EQ(barValues(*window, 1).at(1), 70800);
    // June closes at 現金's 1,500 less the rent, which is -68,500.
    EXPECT_EQ(window->series().months.at(2).closingBalance.value(), 1500 - 70000);
    pie = qobject_cast<QPieSeries*>(window->categoryView->chart()->series().value(0));
    ASSERT_EQ(pie->count(), 2);
    // 家賃 comes first here. Its share is 70,000 of 72,500, or 96.55%, which shows rounded to one
    // decimal as 96.6%.
    EXPECT_EQ(pie->slices().at(0)->label(), QStringLiteral("家賃  70,000円 (96.6%)"));
    // The place shown stays as it was.
    EXPECT_EQ(started.app->state.place.name(), QStringLiteral("現金"));
    EXPECT_EQ(started.main().listModel->rowCount(), shownRows);
}

TEST(GraphWindow, ClickingAMonthOrACategoryFiltersTheMainWindow)
{
    Started started;
    graph_form* window = started.open();
    ASSERT_TRUE(window);
    // A real size and a pass of the event loop lay out the chart, so the mapping below lands on
    // the drawn bars.
    window->resize(1000, 700);
    QCoreApplication::processEvents();
    QChart* chart = window->monthView->chart();
    QBarSeries* bars = nullptr;
    for (QAbstractSeries* series : chart->series())
        if (auto* found = qobject_cast<QBarSeries*>(series))
            bars = found;
    ASSERT_TRUE(bars);
    // The middle of May's expense bar, clicked as a user would.
    const QPointF top = chart->mapToPosition(QPointF(1 + 0.2, 400), bars);
    // On x, 1 is May's category and +0.2 sits right of its centre, where the expense bar is; on y,
    // 400 is half of the 800. The point goes from chart to scene to view, because the click is
    // sent to the view's viewport.
    const QPoint at = window->monthView->mapFromScene(chart->mapToScene(top));
    QTest::mouseClick(window->monthView->viewport(), Qt::LeftButton, {}, at);

    mainform& main = started.main();
    EXPECT_EQ(main.Combo1->currentText(), QStringLiteral("2026"));
    EXPECT_EQ(main.Combo2->currentText(), QStringLiteral("5月"));
    EXPECT_EQ(main.Combo5->currentIndex(), 0);
    // May in 現金 holds two entries, the 800 dinner and the 3,000 pay, so the list shows the whole
    // month and not only the clicked expense.
    EXPECT_EQ(main.listModel->rowCount(), 2);

    window->showSlice(0); // 食費, over the year
    EXPECT_EQ(main.Combo2->currentIndex(), 0);
    EXPECT_EQ(main.Combo3->currentText(), QStringLiteral("食費"));
    // The year's three 食費 entries from April to June; the March pay lies outside the year.
    EXPECT_EQ(main.listModel->rowCount(), 3);
}

TEST(GraphWindow, HoveringABarOrASliceShowsItsAmount)
{
    Started started;
    graph_form* window = started.open();
    ASSERT_TRUE(window);
    QBarSet* expense = nullptr;
    for (QAbstractSeries* series : window->monthView->chart()->series())
        if (auto* bars = qobject_cast<QBarSeries*>(series))
            expense = bars->barSets().at(1);
    ASSERT_TRUE(expense);
    // The signal is emitted directly, with index 1 for May, instead of moving the mouse over the
    // bar.
    Q_EMIT expense->hovered(true, 1);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("5月 支出: 800円"));

    auto* pie = qobject_cast<QPieSeries*>(window->categoryView->chart()->series().value(0));
    ASSERT_TRUE(pie);
    Q_EMIT pie->slices().at(0)->hovered(true);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("食費: 2,500円 (100.0%)"));
    // Hovering pulls the slice out, and leaving it puts the slice back.
    EXPECT_TRUE(pie->slices().at(0)->isExploded());
    Q_EMIT pie->slices().at(0)->hovered(false);
    EXPECT_FALSE(pie->slices().at(0)->isExploded());
}

TEST(GraphWindow, SavesPngAndSvg)
{
    Started started;
    graph_form* window = started.open();
    ASSERT_TRUE(window);
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("グラフ.png"));
    // The platform's dialog is replaced, so the button writes to this path without asking.
    window->chooseFile = [&](QWidget*, const QString&, const QString&) { return png; };
    window->saveButton->click();
    QImage image(png);
    EXPECT_FALSE(image.isNull());
    // The PNG has the pixel size of the three views grabbed together.
    EXPECT_EQ(image.size(), window->charts->grab().size());

    const QString svg = dir.filePath(QStringLiteral("グラフ.svg"));
    ASSERT_TRUE(window->saveImage(svg));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<svg"));

    TestSupport::MessageRecorder messages;
    // A folder that does not exist makes the write fail, and the user gets exactly one message.
    EXPECT_FALSE(window->saveImage(dir.filePath(QStringLiteral("無い/フォルダ/g.png"))));
    ASSERT_EQ(messages.requests().size(), 1);
    EXPECT_TRUE(messages.requests().at(0).text.startsWith(QStringLiteral("画像を保存できませんでした。")));
}

// Files written from here on stop growing at limit bytes, as on a full disk; the signal
// such a write raises is ignored, so the write fails with EFBIG instead.
class FileSizeLimit {
public:
    // The current limits are kept before only the soft limit is lowered, so the destructor can
    // restore them. SIGXFSZ is ignored before the limit takes effect.
    explicit FileSizeLimit(rlim_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Restores the limit first and then the old handler, so no write under the lowered limit meets
    // the signal's default action.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }
    // Not copyable, because a copy would restore the saved limit and handler a second time when it
    // is destroyed.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_saved {};
    void (*m_signal)(int) = nullptr;
};

TEST(GraphWindow, AnImageThatCannotBeWrittenIsToldAndLeavesTheOlderFileAsItWas)
{
    Started started;
    graph_form* window = started.open();
    ASSERT_TRUE(window);
    // These fourteen bytes are written before the limit is lowered, so only the save meets the
    // limit.
    const QByteArray older("an older image");
    // Each row uses its own name; the folder row takes g2.png because g.png still holds the first
    // row's older file.
    const struct {
        const char* name;
        QString fileName;
        bool directoryInTheWay;
    } rows[] = {
        { "PNG cut short", QStringLiteral("g.png"), false },
        { "SVG cut short", QStringLiteral("g.svg"), false },
        { "a folder of that name", QStringLiteral("g2.png"), true },
    };
    QTemporaryDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir.filePath(row.fileName);
        if (row.directoryInTheWay) {
            // A folder takes the path, so the save has nothing it can replace.
            ASSERT_TRUE(QDir(dir.path()).mkdir(row.fileName));
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(older);
        }
        TestSupport::MessageRecorder messages;
        bool saved = true;
        {
            // The limit lives only around the save, so the test's own reads and the checks below
            // run without it.
            FileSizeLimit limit(512);
            saved = window->saveImage(path);
        }
        EXPECT_FALSE(saved);
        ASSERT_EQ(messages.requests().size(), 1);
        EXPECT_TRUE(messages.requests().at(0).text.startsWith(QStringLiteral("画像を保存できませんでした。以前からあるファイルはそのままです。")))
            << messages.requests().at(0).text.toStdString();
        // The older file keeps its bytes, or the folder stays a folder. The count after this
        // equals the row's index (&row - rows) plus one, one entry per row so far; after the SVG
        // row, for example, that is two.
        if (row.directoryInTheWay) {
            EXPECT_TRUE(QFileInfo(path).isDir());
        } else {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), older);
        }
        // Nothing half-written is left beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).size(), &row - rows + 1);
    }
}

} // namespace
