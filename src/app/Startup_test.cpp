/*
 * Starts the program against throwaway ledgers and settings and checks what start-up leaves
 * behind. It covers whether the year-end settlement is due, the main window's design sizes,
 * columns, headers, panels and menu tree, and how resizing moves the list and stores the sizes. It
 * also covers what happens when no ledger is found and how both ways of ending close the ledger.
 * Each test scopes its settings, and its day where the date matters, before calling Main, so
 * nothing carries from one case to the next. Started bundles a temporary ledger with the App that
 * Main returns and counts its ends.
 */
#include "app/App.h"
#include "app/Main.h"
#include "core/SettingsStore.h"
#include "core/Tables.h"
#include "core/Twips.h"
#include "ledger/LedgerListModel.h"
#include "ledger/mainform.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One started program over its own temporary ledger. The ledger is declared first, so it is built
// before, and destroyed after, the App that uses its folder.
struct Started {
    TestSupport::TempLedger ledger;
    std::unique_ptr<App> app;
    // How many times the program has called endProgram since start(); the closing test expects
    // exactly 1 for either way of ending.
    int ends = 0;

    void start()
    {
        // Main is given the ledger's folder, which is where it looks for a ledger beside the
        // program.
        app = Main(ledger.dir());
        // The counter is installed after Main returns, so only ends asked for later are counted.
        app->endProgram = [this] { ++ends; };
    }
    // Dereferences app->main, so call it only after start().
    mainform& window() { return *app->main; }
};

// The user's data folder of one test: where a program with no ledger beside it looks.
class ScopedDataHome {
public:
    // m_dir is declared before m_old, so the temporary folder already exists when the body points
    // the variable at it; the old value is kept for the destructor to put back.
    ScopedDataHome()
        : m_old(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", m_dir.path().toLocal8Bit());
    }
    ~ScopedDataHome() { qputenv("XDG_DATA_HOME", m_old); }
    // The ledger folder and file that a program with no ledger beside it is expected to use under
    // this data folder; neither is created here.
    QString ledgerFolder() const { return QDir(m_dir.path()).filePath(QStringLiteral("ldg")); }
    QString ledger() const { return QDir(ledgerFolder()).filePath(QStringLiteral("ldg.mdb")); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

// The widths of the list's first seven columns as text, so a whole row of widths compares in one
// expectation.
QStringList columnWidths(QTreeView* view)
{
    QStringList widths;
    for (int i = 0; i < 7; ++i)
        widths << QString::number(view->columnWidth(i));
    return widths;
}

} // namespace

TEST(Startup, YearEndSettlementFollowsTheClockAndTheSwitch)
{
    // Each row writes only the settings it names into a fresh store, and a null pointer leaves
    // that setting unwritten. The first two rows show that with no settings the settlement is due
    // on 1 April but not on 2 April. The third shows that "0" turns it off even on 1 April. The
    // last shows that a stored start date of "12/31" makes 31 December due.
    const struct {
        const char* name;
        QDate today;
        const char* autosyk; // nullptr: absent
        const char* startdate;
        bool due;
    } cases[] = {
        { "fresh store on 1 April", QDate(2026, 4, 1), nullptr, nullptr, true },
        { "fresh store on another day", QDate(2026, 4, 2), nullptr, nullptr, false },
        { "switched off", QDate(2026, 4, 1), "0", nullptr, false },
        { "start on 31 December", QDate(2026, 12, 31), nullptr, "12/31", true },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TestSupport::ScopedSettings settings;
        TestSupport::ScopedToday today(row.today);
        if (row.autosyk)
            SettingsStore::write(Settings::kSetting, Settings::kAutoSyk, QString::fromLatin1(row.autosyk));
        if (row.startdate)
            SettingsStore::write(Settings::kSetting, Settings::kStartDate, QString::fromLatin1(row.startdate));
        // A second start on the same day gives the same answer, so a start on its own records
        // nothing that changes the check.
        for (int run = 0; run < 2; ++run) { // started twice on the day: due each time
            Started started;
            started.start();
            EXPECT_EQ(started.app->yearEndSettlementDue, row.due);
        }
    }
}

TEST(Startup, MainWindowOpensWithItsDesignOnAFreshAccount)
{
    TestSupport::ScopedSettings settings;
    TestSupport::ScopedToday today(QDate(2026, 12, 12));
    Started started;
    started.start();
    mainform& window = started.window();

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Orlaby ver,1.65"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.Combo1->property("Tag").toString(), QStringLiteral("0")) << "ready once started";
    EXPECT_EQ(window.size(), QSize(Twips::toPixels(7215), Twips::toPixels(5280)));
    EXPECT_EQ(window.ListView1->size(), QSize(Twips::toPixels(7095), Twips::toPixels(3855)));
    EXPECT_EQ(window.ListView1->pos(), QPoint(0, Twips::toPixels(480)));
    EXPECT_EQ(window.Frame1->width(), Twips::toPixels(7095));
    // 7095 twips divided by 6, 5.5, 6, 6, 6, 11 and 22; the date takes what it needs beside
    // its check box from the note.
    const QStringList widths = columnWidths(window.ListView1);
    // At the 15 twips a pixel that these figures and the resize test's 20 pixels for 300 twips
    // assume: 7095 / 6 = 1182.5 twips is 79 pixels, 7095 / 11 = 645 twips is 43, 7095 / 22 = 322.5
    // twips rounds to 22, and column 1 gets 7095 / 5.5 = 1290 twips, 86 pixels.
    EXPECT_EQ(widths.mid(3), QStringList({ "79", "79", "43", "22" }));
    EXPECT_EQ(widths.at(1), QStringLiteral("86"));
    // Column 0 is wider than its sixth, and column 2 gives up exactly what column 0 gained, so the
    // two still share 158 pixels.
    EXPECT_GT(widths.at(0).toInt(), 79);
    EXPECT_EQ(widths.at(0).toInt() + widths.at(2).toInt(), 79 + 79);

    QStringList headers;
    for (int i = 0; i < 7; ++i)
        headers << window.ListView1->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({ "日付", "費目", "摘要", "出金", "入金", "税金", "ID" }));

    const QStringList tips { "全体の支出合計", "全体の収入合計", "全体の収支合計", "リストの支出合計", "リストの収入合計", "リストの収支合計" };
    // panelText numbers panels from 1, while panels holds them from index 0, hence panel - 1.
    for (int panel = 1; panel <= 6; ++panel) {
        SCOPED_TRACE(panel);
        EXPECT_EQ(window.panels[size_t(panel - 1)]->toolTip(), tips[panel - 1]);
        EXPECT_EQ(window.panelText(panel), QStringLiteral("0円"));
    }
    // On a fresh account the pickers show the first place, all categories and the clock's day,
    // here 12 December 2026.
    EXPECT_EQ(window.Combo4->currentText(), QStringLiteral("現金"));
    EXPECT_EQ(window.Combo3->currentText(), QStringLiteral("全費目"));
    EXPECT_EQ(window.Combo1->currentText(), QStringLiteral("2026"));
    EXPECT_EQ(window.Combo2->currentText(), QStringLiteral("12月"));
    EXPECT_EQ(window.Combo5->currentText(), QStringLiteral("12日"));
}

TEST(Startup, MenuTreeHasEveryItemCaptionAndShortcut)
{
    TestSupport::ScopedSettings settings;
    Started started;
    started.start();
    QStringList tree;
    // Walks the menu bar three levels deep: each top menu, its items with separators shown as "-"
    // and any shortcut appended, then the items of any submenu, which are listed without
    // shortcuts.
    for (QAction* top : started.window().menuBar()->actions()) {
        tree << top->menu()->objectName() + QLatin1Char('=') + top->text();
        for (QAction* item : top->menu()->actions()) {
            QString line = QStringLiteral("  ") + item->objectName() + QLatin1Char('=') + (item->isSeparator() ? QStringLiteral("-") : item->text());
            if (!item->shortcut().isEmpty())
                line += QLatin1Char(' ') + item->shortcut().toString();
            tree << line;
            if (item->menu()) {
                for (QAction* sub : item->menu()->actions())
                    tree << QStringLiteral("    ") + sub->objectName() + QLatin1Char('=') + sub->text();
            }
        }
    }
    // The comparison keeps order, so adding, moving or renaming any item or shortcut fails the
    // test.
    const QStringList expected {
        "filemenu=ファイル", "  out=出力選択", "  importStatement=取り込み…", "  restore=バックアップから復元…", "  barRestore=-", "  end=終了",
        "chanmenu=編集", "  checkdel=チェックされた項目の削除 Del", "  bar3=-", "  view=再表示 Ctrl+A",
        "  barUndo=-", "  undo=元に戻す Ctrl+Z", "  redo=やり直し Ctrl+Y",
        "  barTransfer=-", "  transfer=振替 Ctrl+T",
        "  search=検索 Ctrl+F",
        "toolmenu=ツール", "  toolsyukei=集計", "  datadel=チェックされているデータを削除", "  bar1=-", "  toolsetting=各種設定",
        "  barGraph=-", "  toolgraph=グラフ Ctrl+G", "  toolhousehold=全体の残高 Ctrl+B",
        "helpmenu=ヘルプ", "  helpfile=ヘルプ", "  hplist=関連HP", "    kestohp=作者（kesto)のホームページ",
        "    vecsoft=vuveroでのソフトのページ", "  bar2=-", "  versionview=バージョン情報",
    };
    EXPECT_EQ(tree, expected);
}

TEST(Startup, ResizeKeepsTheListsMarginsAndStoresTheSizes)
{
    // One settings scope covers both starts, so the second start reads the sizes the first one
    // stored.
    TestSupport::ScopedSettings settings;
    {
        Started started;
        started.start();
        mainform& window = started.window();
        const QSize list = window.ListView1->size();
        // Growing the window by 20 pixels each way must grow the list and the frame by the same
        // amount, so the list's margins stay fixed.
        window.resize(window.width() + 20, window.height() + 20); // 300 twips each way
        EXPECT_EQ(window.ListView1->size(), list + QSize(20, 20));
        EXPECT_EQ(window.Frame1->width(), Twips::toPixels(7095) + 20);
        // Stored values are in twips: 5280 + 300 = 5580 and 7215 + 300 = 7515 for the window, and
        // 3855 + 300 = 4155 and 7095 + 300 = 7395 for the list and the frame.
        EXPECT_EQ(SettingsStore::read(Settings::kMainform, Settings::kSizeH), QStringLiteral("5580"));
        EXPECT_EQ(SettingsStore::read(Settings::kMainform, Settings::kSizeW), QStringLiteral("7515"));
        EXPECT_EQ(SettingsStore::read(Settings::kMainform, Settings::kListSizeH), QStringLiteral("4155"));
        EXPECT_EQ(SettingsStore::read(Settings::kMainform, Settings::kListSizeW), QStringLiteral("7395"));
        EXPECT_EQ(SettingsStore::read(Settings::kMainform, Settings::kFrameSizeW), QStringLiteral("7395"));
    }
    // A new program over the same settings opens at the stored sizes instead of the design's.
    Started restarted;
    restarted.start();
    EXPECT_EQ(restarted.window().size(), QSize(Twips::toPixels(7515), Twips::toPixels(5580)));
    EXPECT_EQ(restarted.window().ListView1->size(), QSize(Twips::toPixels(7395), Twips::toPixels(4155)));
}

TEST(Startup, AutomaticColumnWidthsFollowAutowms)
{
    const struct {
        const char* name;
        const char* autowms; // nullptr: absent
        bool widthsReset;
    } cases[] = {
        { "absent", nullptr, true },
        { "on", "1", true },
        { "off", "0", false },
        { "not a number", "x", true },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TestSupport::ScopedSettings settings;
        if (row.autowms)
            SettingsStore::write(Settings::kSetting, Settings::kAutoWms, QString::fromLatin1(row.autowms));
        Started started;
        started.start();
        mainform& window = started.window();
        // The user's width is set after start-up, so only the resize that follows can change it.
        window.ListView1->setColumnWidth(3, 200); // the user's own width
        window.resize(window.width() + 30, window.height());
        // When widths are reset, column 3 gets a sixth of the list's width; going to twips and
        // back makes the expectation round the way the window does.
        const int expected = row.widthsReset ? Twips::toPixels(Twips::fromPixels(window.ListView1->width()) / 6) : 200;
        EXPECT_EQ(window.ListView1->columnWidth(3), expected);
    }
}

TEST(Startup, TheLongestDateIsShownWholeAtEveryWindowSize)
{
    TestSupport::ScopedSettings settings;
    TestSupport::ScopedToday today(QDate(2027, 12, 31));
    Started started;
    {
        auto db = started.ledger.open();
        insertRow(*db, QStringLiteral("現金"), { { 0, QStringLiteral("2027-12-31") }, { 1, QStringLiteral("食費") }, { 3, 1 } });
    }
    started.start();
    mainform& window = started.window();
    ASSERT_EQ(window.listModel->rowCount(), 1);
    // Checks the design width, a window 150 pixels narrower and one 300 pixels wider.
    for (const int width : { window.width(), window.width() - 150, window.width() + 300 }) {
        SCOPED_TRACE(width);
        window.resize(width, window.height());
        // What the row's date and check box take, as the view itself measures them.
        const int given = window.ListView1->columnWidth(0);
        // Fitting column 0 to its contents gives the least width the date and its check box need;
        // the width the window chose must be at least that.
        window.ListView1->resizeColumnToContents(0);
        EXPECT_GE(given, window.ListView1->columnWidth(0));
    }
}

TEST(Startup, MissingLedgerIsToldAndTheWindowStillOpensEmpty)
{
    TestSupport::ScopedSettings settings;
    TestSupport::ScopedToday today(QDate(2026, 12, 12));
    TestSupport::MessageRecorder messages;
    // The data folder points at a temporary one for this test, so the missing ledger is looked for
    // there.
    ScopedDataHome home;
    // The user's ledger folder is there, its ledger is not: it has gone, and is not replaced.
    ASSERT_TRUE(QDir().mkpath(home.ledgerFolder()));
    QTemporaryDir emptyDir;
    // The empty program folder holds no ledger, so start-up turns to the data folder, finds the
    // folder but not the file, and must show one message naming the full path.
    auto app = Main(emptyDir.path());
    app->endProgram = [] {};
    ASSERT_EQ(messages.requests().size(), 1);
    EXPECT_TRUE(messages.requests()[0].text.contains(QDir::toNativeSeparators(home.ledger())));
    EXPECT_TRUE(messages.requests()[0].text.contains(QStringLiteral("ldg.mdb")));
    EXPECT_TRUE(messages.requests()[0].text.contains(QStringLiteral("開けませんでした")));
    mainform& window = *app->main;
    EXPECT_TRUE(window.isVisible());
    // Without ledger data the pickers still fill: two year items with the clock's year second, 13
    // month items, 32 day items, one category and no place.
    EXPECT_EQ(window.Combo1->count(), 2);
    EXPECT_EQ(window.Combo1->itemText(1), QStringLiteral("2026"));
    EXPECT_EQ(window.Combo2->count(), 13);
    EXPECT_EQ(window.Combo5->count(), 32);
    EXPECT_EQ(window.Combo3->count(), 1);
    EXPECT_EQ(window.Combo4->count(), 0);
    EXPECT_EQ(window.listModel->rowCount(), 0);
    for (int panel = 1; panel <= 6; ++panel)
        EXPECT_EQ(window.panelText(panel), QStringLiteral("0円"));
    // When the folder exists without a file, neither the program folder nor the data folder gets a
    // new ledger.
    EXPECT_FALSE(QFile::exists(QDir(emptyDir.path()).filePath(QStringLiteral("ldg.mdb")))) << "never created";
    EXPECT_FALSE(QFile::exists(home.ledger())) << "never created";
}

TEST(Startup, TheVeryFirstStartMakesTheUsersLedgerAndSaysWhere)
{
    TestSupport::ScopedSettings settings;
    TestSupport::ScopedToday today(QDate(2026, 12, 12));
    ScopedDataHome home;
    QTemporaryDir programDir; // no ledger beside the program
    {
        TestSupport::MessageRecorder messages;
        // With no ledger folder at all, start-up creates the ledger in the data folder and shows
        // one message that says where.
        auto app = Main(programDir.path());
        ASSERT_NE(app, nullptr);
        app->endProgram = [] {};
        ASSERT_EQ(messages.requests().size(), 1);
        EXPECT_TRUE(messages.requests()[0].text.startsWith(QStringLiteral("新しい家計簿を作りました。")));
        EXPECT_TRUE(messages.requests()[0].text.contains(QDir::toNativeSeparators(home.ledger())));
        EXPECT_EQ(app->state.databasePath(), home.ledger());
        EXPECT_EQ(app->main->Combo4->currentText(), QStringLiteral("現金")) << "an empty ledger with its first place";
        // The run ends inside the block, so the file checks below see the ledger as it is left
        // after a normal end.
        CloseAndEnd(*app);
    }
    ASSERT_TRUE(QFile::exists(home.ledger()));
    EXPECT_FALSE(QFile::exists(home.ledger() + QStringLiteral(".new")));
    EXPECT_FALSE(QFile::exists(QDir(programDir.path()).filePath(QStringLiteral("ldg.mdb"))));

    // The next start opens it without a word.
    TestSupport::MessageRecorder messages;
    // The second start finds the ledger in the data folder, so no message is shown.
    auto again = Main(programDir.path());
    ASSERT_NE(again, nullptr);
    again->endProgram = [] {};
    EXPECT_TRUE(messages.requests().isEmpty());
    EXPECT_EQ(again->state.databasePath(), home.ledger());

    // A ledger beside the program comes first (a portable copy).
    TestSupport::TempLedger portable;
    // RunState alone settles the path: a ledger in the program folder is chosen over the one in
    // the data folder.
    EXPECT_EQ(RunState(portable.dir()).databasePath(), portable.path());
}

TEST(Startup, ClosingTheWindowAndEndEndTheProgramTheSameWay)
{
    TestSupport::ScopedSettings settings;
    // Both the close box and the menu's end item must call endProgram exactly once and leave the
    // ledger disconnected.
    for (const bool byMenu : { false, true }) {
        SCOPED_TRACE(byMenu ? "終了" : "close box");
        Started started;
        started.start();
        if (byMenu)
            started.window().end->trigger();
        else
            started.window().close();
        EXPECT_EQ(started.ends, 1);
        EXPECT_FALSE(started.app->state.isConnected());
    }
}
