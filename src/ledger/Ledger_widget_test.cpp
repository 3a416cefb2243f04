/*
 * Drives the main ledger window end to end through the LedgerWindow fixture, which fills a
 * temporary ledger file, pins today's date and starts the program on that file with Main. Each
 * test works the window's own controls, such as combo boxes, the delete button, menu actions and
 * key presses. It then reads back the list model, the six status panels, the undo menu items and
 * the file itself. Panels 1 to 3 hold the whole shown place's totals and panels 4 to 6 those of
 * the listed rows. So several tests write a marker into panel 1 to tell a whole-place
 * recomputation from a list-only one.
 */
#include "catalog/CatalogProcedures.h"
#include "app/App.h"
#include "app/Main.h"
#include "core/SettingsStore.h"
#include "core/Tables.h"
#include "core/TextRules.h"
#include "core/Twips.h"
#include "ledger/LedgerListModel.h"
#include "ledger/LedgerProcedures.h"
#include "ledger/mainform.h"

#include "TestSupport.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QStatusBar>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A ledger with entries in 現金 and a second place 銀行, started on 2026-12-12.
class LedgerWindow : public ::testing::Test {
protected:
    // Totals the tests rely on: 現金 pays out 1000+300+200+50 = 1550 and receives 5000, a balance of
    // 3450; its two rows dated today give 1000, 5000 and 4000.
    void SetUp() override
    {
        auto db = ledger.open();
        const QString cash = QStringLiteral("現金");
        add(*db, cash, "2026-12-12", "食費", 1000, 0);
        add(*db, cash, "2026-12-12", "給料", 0, 5000);
        add(*db, cash, "2026-12-11", "食費", 300, 0);
        add(*db, cash, "2026-11-12", "交通費", 200, 0);
        add(*db, cash, "2025-12-12", "食費", 50, 0);
        // Two categories are registered in this order, so Combo3 lists 全費目, 食費, 交通費 and its index
        // 1 is 食費.
        insertRow(*db, QStringLiteral("費目"), { { 1, QStringLiteral("食費") } });
        insertRow(*db, QStringLiteral("費目"), { { 1, QStringLiteral("交通費") } });
        // addPlace both registers 銀行 and makes its table, so the row added next has a table to go
        // into; its single receipt is dated today.
        ASSERT_EQ(addPlace(*db, QStringLiteral("銀行")), AddPlaceResult::Added);
        add(*db, QStringLiteral("銀行"), "2026-12-12", "預金", 0, 70000);
        // The fixture's connection is released before Main opens the same file.
        db.reset();
        // endProgram becomes a function that does nothing, so a step that ends the program leaves
        // the test running.
        app = Main(ledger.dir());
        app->endProgram = [] {};
    }

    // Columns by index: 0 date, 1 category, 2 a note with the same fixed text on every row, 3 paid
    // out, 4 received, 5 the tax flag, stored as 0.
    static void add(Database& db, const QString& table, const char* date, const char* category, double paidOut, double received)
    {
        insertRow(db, table, { { 0, QString::fromLatin1(date) }, { 1, QString::fromUtf8(category) }, { 2, QStringLiteral("摘要") },
                               { 3, paidOut }, { 4, received }, { 5, 0 } });
    }

    mainform& window() { return *app->main; }
    // Panels are counted from 1, as panelText takes them.
    QStringList panelTexts()
    {
        QStringList texts;
        for (int panel = 1; panel <= 6; ++panel)
            texts << window().panelText(panel);
        return texts;
    }
    // One column's text for every row of the model's current listing, in shown order.
    QStringList listedColumn(int column)
    {
        QStringList texts;
        for (int row = 0; row < window().listModel->rowCount(); ++row)
            texts << window().listModel->cellText(row, column);
        return texts;
    }
    // Sets the row's check state through the model itself, so checkedIds includes its entry.
    void tick(int listRow)
    {
        window().listModel->setData(window().listModel->index(listRow, 0), Qt::Checked, Qt::CheckStateRole);
    }

    // Members are destroyed in reverse order, so the app goes before the ledger file, and the
    // pinned date and the settings are restored last.
    TestSupport::ScopedSettings settings;
    TestSupport::ScopedToday today { QDate(2026, 12, 12) };
    TestSupport::TempLedger ledger;
    std::unique_ptr<App> app;
};

} // namespace

// Start-up picks the first place and today's year, month and day, so only the two 12/12 rows are
// listed.
TEST_F(LedgerWindow, StartUpShowsTodaysEntriesOfTheFirstPlaceWithAllTotals)
{
    EXPECT_EQ(window().Combo4->currentText(), QStringLiteral("現金"));
    EXPECT_EQ(listedColumn(LedgerListModel::Date), QStringList({ "2026/12/12", "2026/12/12" }));
    EXPECT_EQ(listedColumn(LedgerListModel::Category), QStringList({ "食費", "給料" }));
    EXPECT_EQ(panelTexts(), QStringList({ "1550円", "5000円", "3450円", "1000円", "5000円", "4000円" }));
}

// Cases run in order and keep each other's filters. No month leaves year 2026 and day 12: two rows
// of 12/12 plus 11/12 give 1000+200. No day then covers all of 2026: 1000+300+200 = 1500. 食費
// within 2026 gives 1000+300, and no year adds the 2025 row: 1350.
TEST_F(LedgerWindow, DayRefreshesAllPanelsButMonthYearAndCategoryOnlyTheListPanels)
{
    const struct {
        const char* name;
        QComboBox* mainform::*list;
        int index;
        bool balanceRefreshed;
        QStringList listPanels;
    } cases[] = {
        { "month none: the 12th of every month", &mainform::Combo2, 0, false, { "1200円", "5000円", "3800円" } },
        { "day none: the whole year", &mainform::Combo5, 0, true, { "1500円", "5000円", "3500円" } },
        { "category 食費", &mainform::Combo3, 1, false, { "1300円", "0円", "-1300円" } },
        { "year none", &mainform::Combo1, 0, false, { "1350円", "0円", "-1350円" } },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The marker shows whether the change recomputed the whole place: only the day list does,
        // and the others leave it standing.
        window().setPanelText(1, QStringLiteral("marker"));
        (window().*row.list)->setCurrentIndex(row.index);
        EXPECT_EQ(window().panelText(1), row.balanceRefreshed ? QStringLiteral("1550円") : QStringLiteral("marker"));
        EXPECT_EQ(panelTexts().mid(3), row.listPanels);
    }
    // Filters that hide every row.
    window().Combo1->setCurrentIndex(window().Combo1->findText(QStringLiteral("2026")));
    // With year 2026 and 食費 still chosen, the month at index 1 holds none of the fixture's rows,
    // so the list is empty and its panels read 0円.
    window().Combo2->setCurrentIndex(1);
    EXPECT_EQ(window().listModel->rowCount(), 0);
    EXPECT_EQ(panelTexts().mid(3), QStringList({ "0円", "0円", "0円" }));
    // Panel 1 still holds the marker left by the last case; 再表示 replaces it with the place's
    // totals.
    window().view->trigger();
    EXPECT_EQ(panelTexts().mid(0, 3), QStringList({ "1550円", "5000円", "3450円" })) << "再表示 recomputes the whole place";
}

TEST_F(LedgerWindow, SwitchingPlaceReopensAndRefreshesEverything)
{
    // Index 1 is 銀行, registered second. Its single 70000 receipt dated today is both the whole
    // place and the list.
    window().Combo4->setCurrentIndex(1);
    EXPECT_EQ(app->state.place.name(), QStringLiteral("銀行"));
    EXPECT_EQ(listedColumn(LedgerListModel::Category), QStringList({ "預金" }));
    EXPECT_EQ(panelTexts(), QStringList({ "0円", "70000円", "70000円", "0円", "70000円", "70000円" }));
}

TEST_F(LedgerWindow, TaxFlagsOfListedEntriesAreStoredAsZero)
{
    auto db = ledger.open();
    // Dated today, so it is listed; its tax flag is null.
    insertRow(*db, QStringLiteral("現金"), { { 0, QStringLiteral("2026-12-12") }, { 5, QVariant() } });
    // Dated 2020, so today's filters never list it; its flag 9 must survive.
    insertRow(*db, QStringLiteral("現金"), { { 0, QStringLiteral("2020-01-01") }, { 5, 9 } });
    // The place is reopened so that its memory holds both new rows before the listing.
    OpenShownPlace(*app);
    window().view->trigger();
    EXPECT_EQ(listedColumn(LedgerListModel::Tax).last(), QStringLiteral("不適用"));
    const QList<TableRow> rows = readTable(*db, QStringLiteral("現金"));
    // Rows come back in table order, so the null-flag row is second to last.
    EXPECT_EQ(rows.at(rows.size() - 2).values.at(5).toLongLong(), 0) << "listed: normalised";
    EXPECT_EQ(rows.last().values.at(5).toLongLong(), 9) << "not listed: untouched";
}

TEST_F(LedgerWindow, DeletingTickedEntriesFromButtonAndMenu)
{
    window().Combo5->setCurrentIndex(0); // the whole month: four entries
    // No day means all of December 2026: the two rows of the 12th and one of the 11th.
    ASSERT_EQ(window().listModel->rowCount(), 3);

    // Menu, cancelled: nothing changes, the ticks stay.
    tick(0);
    // Rows 0 and 2 are the 食費 entries of 1000 and 300, so 給料 alone should remain.
    tick(2);
    {
        // The recorder answers Cancel to any question asked while it exists and records each one.
        TestSupport::MessageRecorder messages(QMessageBox::Cancel);
        window().checkdel->trigger();
        ASSERT_EQ(messages.requests().size(), 1);
        EXPECT_EQ(messages.requests()[0].text, QStringLiteral("チェックされているデータを削除してもよろしいですか？"));
        EXPECT_EQ(messages.requests()[0].title, QStringLiteral("確認"));
    }
    EXPECT_EQ(window().listModel->rowCount(), 3);
    EXPECT_EQ(window().listModel->checkedIds().size(), 2);

    // Menu, confirmed: both go from the list, the table and the totals.
    {
        TestSupport::MessageRecorder messages(QMessageBox::Ok);
        window().checkdel->trigger();
    }
    EXPECT_EQ(listedColumn(LedgerListModel::Category), QStringList({ "給料" }));
    EXPECT_EQ(window().listModel->checkedIds().size(), 0) << "no row ticked after the rebuild";
    // The place pays out 1550-1300 = 250 and its balance becomes 5000-250 = 4750; the list holds
    // only 給料's 5000.
    EXPECT_EQ(panelTexts(), QStringList({ "250円", "5000円", "4750円", "0円", "5000円", "5000円" }));
    auto db = ledger.open();
    EXPECT_EQ(readTable(*db, QStringLiteral("現金")).size(), 3);

    // Button: no question. Nothing ticked: nothing deleted, all rebuilt.
    TestSupport::MessageRecorder messages;
    // This recorder is given no answer; it is only used to show that the button asks nothing.
    window().setPanelText(1, QStringLiteral("marker"));
    // Nothing is ticked, so the table keeps 3 rows, yet panel 1 goes from the marker back to 250:
    // the button rebuilds anyway.
    window().Command3->click();
    EXPECT_EQ(readTable(*db, QStringLiteral("現金")).size(), 3);
    EXPECT_EQ(window().panelText(1), QStringLiteral("250円"));
    tick(0);
    // Row 0 is now 給料. It goes at once, leaving 2 rows in the table.
    window().Command3->click();
    EXPECT_TRUE(messages.requests().isEmpty());
    EXPECT_EQ(window().listModel->rowCount(), 0);
    EXPECT_EQ(readTable(*db, QStringLiteral("現金")).size(), 2);
}

TEST_F(LedgerWindow, AFilterChangeClearsTheTicks)
{
    tick(0);
    // Selecting a category and then all of them again rebuilds the list twice, and a rebuild keeps
    // no tick.
    window().Combo3->setCurrentIndex(1);
    window().Combo3->setCurrentIndex(0);
    EXPECT_TRUE(window().listModel->checkedIds().isEmpty());
}

TEST_F(LedgerWindow, AddingAndRemovingPlacesRefillsTheListAndShowsTheFirst)
{
    // Starting from 銀行 shows that refilling selects the first place rather than keeping the shown
    // one.
    window().Combo4->setCurrentIndex(1);
    ASSERT_EQ(AddPlace(*app, QStringLiteral("財布")), AddPlaceResult::Added);
    FillPlaceLists(*app);
    EXPECT_EQ(window().Combo4->currentText(), QStringLiteral("現金"));
    EXPECT_EQ(app->state.place.name(), QStringLiteral("現金"));

    // Removing the place shown releases it, so its table really goes.
    window().Combo4->setCurrentIndex(2);
    ASSERT_EQ(app->state.place.name(), QStringLiteral("財布"));
    // After the refill the first place, 現金, is shown again, and its whole-place totals are back in
    // panels 1 to 3.
    DeletePlace(*app, QStringLiteral("財布"));
    FillPlaceLists(*app);
    auto db = ledger.open();
    EXPECT_FALSE(tableExists(*db, QStringLiteral("財布")));
    EXPECT_EQ(placeNames(*db), QStringList({ "現金", "銀行" }));
    EXPECT_EQ(app->state.place.name(), QStringLiteral("現金"));
    EXPECT_EQ(panelTexts().mid(0, 3), QStringList({ "1550円", "5000円", "3450円" }));
}

// An older file may hold "銀行" and "銀行 ", a table each: removing "銀行" leaves the
// shown "銀行 " shown, and taking the removal back brings back "銀行" alone.
TEST_F(LedgerWindow, RemovingAPlaceLeavesTheShownPlaceOfAPaddedNameAsItIs)
{
    {
        auto db = ledger.open();
        // The padded name is registered in column 1 of 場所種類 beside 銀行, given its own table and one
        // receipt of 3.
        insertRow(*db, QStringLiteral("場所種類"), { { 1, QStringLiteral("銀行 ") } });
        createPlaceTable(*db, QStringLiteral("銀行 "));
        add(*db, QStringLiteral("銀行 "), "2026-12-10", "利息", 0, 3);
    }
    FillPlaceLists(*app);
    // findText matches the padded name exactly, so 銀行 and "銀行 " are separate entries of the place
    // list.
    window().Combo4->setCurrentIndex(window().Combo4->findText(QStringLiteral("銀行 ")));
    ASSERT_EQ(app->state.place.name(), QStringLiteral("銀行 "));
    const qsizetype shownRows = app->state.place.count();

    // The names differ only by a trailing space. The shown "銀行 " must stay open with the same row
    // count, neither closed nor reloaded.
    DeletePlace(*app, QStringLiteral("銀行"));
    EXPECT_TRUE(app->state.place.isOpen());
    EXPECT_EQ(app->state.place.name(), QStringLiteral("銀行 "));
    EXPECT_EQ(app->state.place.count(), shownRows);
    auto db = ledger.open();
    EXPECT_FALSE(tableExists(*db, QStringLiteral("銀行")));
    EXPECT_EQ(placeNames(*db), QStringList({ "現金", "銀行 " }));

    // Undo brings back the 銀行 table and its registration and leaves the rows of "銀行 " as they are.
    window().undo->trigger();
    EXPECT_TRUE(tableExists(*db, QStringLiteral("銀行")));
    EXPECT_EQ(readTable(*db, QStringLiteral("銀行 ")).size(), shownRows);
    EXPECT_EQ(placeNames(*db), QStringList({ "現金", "銀行", "銀行 " }));
}

TEST_F(LedgerWindow, CategoryListIsRefilledWithAllCategoriesSelected)
{
    // 食費 is selected first, so the refill is seen to reset the choice to index 0, 全費目.
    window().Combo3->setCurrentIndex(1);
    AddCategory(*app, QStringLiteral("日用品"));
    FillCategoryLists(*app);
    QStringList entries;
    for (int i = 0; i < window().Combo3->count(); ++i)
        entries << window().Combo3->itemText(i);
    EXPECT_EQ(entries, QStringList({ "全費目", "食費", "交通費", "日用品" }));
    EXPECT_EQ(window().Combo3->currentIndex(), 0);
    // The two rows are today's 食費 and 給料 entries, listed again under all categories.
    EXPECT_EQ(window().listModel->rowCount(), 2) << "the list shows every category again";
}

TEST_F(LedgerWindow, ShortcutsReachTheMenuFromTheList)
{
    // Shortcuts need an active window. The keys go to the list, and the menu's shortcuts still
    // fire from there.
    QApplication::setActiveWindow(&window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    window().ListView1->setFocus();
    window().setPanelText(1, QStringLiteral("marker"));
    QTest::keyClick(window().ListView1, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(window().panelText(1), QStringLiteral("1550円")) << "Ctrl+A is 再表示";

    tick(0);
    TestSupport::MessageRecorder messages(QMessageBox::Cancel);
    // Delete is checkdel's shortcut, so it asks first; Cancel keeps both rows.
    QTest::keyClick(window().ListView1, Qt::Key_Delete);
    ASSERT_EQ(messages.requests().size(), 1) << "Del asks before deleting";
    EXPECT_EQ(window().listModel->rowCount(), 2);
}

TEST_F(LedgerWindow, APlaceTheFileRefusesIsToldOnceAndNotRegistered)
{
    // Without the template table AddPlace cannot make a table for 財布, so the registration fails in
    // the file.
    app->state.db().execute(QStringLiteral("DROP TABLE \"sample\"")); // no template: no table can be made
    TestSupport::MessageRecorder messages;
    EXPECT_EQ(AddPlace(*app, QStringLiteral("財布")), AddPlaceResult::StorageFailed);
    ASSERT_EQ(messages.requests().size(), 1);
    EXPECT_TRUE(messages.requests()[0].text.contains(QStringLiteral("財布")));
    // The result's message text is empty, so a caller has nothing to show after the one message
    // AddPlace itself gave.
    EXPECT_TRUE(addPlaceMessage(AddPlaceResult::StorageFailed, QStringLiteral("財布")).isEmpty());
    // The place names stay as they were: nothing is registered for the failed place.
    EXPECT_EQ(placeNames(app->state.db()), QStringList({ "現金", "銀行" }));
}

TEST_F(LedgerWindow, StoredSizesAreHeldToTheScreenAtStart)
{
    const QRect room = window().screen()->availableGeometry();
    // Each case stores five sizes a window cannot use: far too large, negative, or not numbers at
    // all, down to an empty text.
    const struct {
        const char* name;
        const char* sizeW;
        const char* sizeH;
        const char* listsizeW;
        const char* listsizeH;
        const char* framesizeW;
    } cases[] = {
        { "far beyond the screen", "1e9", "1e12", "1e12", "99999999", "1e300" },
        { "negative", "-7215", "-1", "-1e9", "-3855", "-5" },
        { "not numbers", "nan", "inf", "1e400", "abc", "" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The old window goes first, so the next Main reads the values just written.
        app.reset();
        const QString texts[] = { QString::fromLatin1(row.sizeW), QString::fromLatin1(row.sizeH), QString::fromLatin1(row.listsizeW),
                                  QString::fromLatin1(row.listsizeH), QString::fromLatin1(row.framesizeW) };
        const QString keys[] = { Settings::kSizeW, Settings::kSizeH, Settings::kListSizeW, Settings::kListSizeH, Settings::kFrameSizeW };
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(SettingsStore::write(Settings::kMainform, keys[i], texts[i]));
        app = Main(ledger.dir());
        app->endProgram = [] {};

        const QSize limit = room.size();
        EXPECT_GT(window().width(), 0);
        EXPECT_GT(window().height(), 0);
        EXPECT_LE(window().width(), limit.width());
        EXPECT_LE(window().height(), limit.height());
        EXPECT_GT(window().ListView1->width(), 0);
        EXPECT_GT(window().ListView1->height(), 0);
        EXPECT_LE(window().ListView1->width(), window().width());
        EXPECT_LE(window().ListView1->height(), window().height());
        EXPECT_GT(window().Frame1->width(), 0);
        EXPECT_LE(window().Frame1->width(), window().width());

        // What the window stores from here on is what it shows.
        window().resize(window().width() - 10, window().height() - 10);
        // Shrinking by 10 px each way runs Form_Resize, which rewrites all five keys. Each must
        // read back as a number above 0 and no larger than the screen's longer side in twips.
        for (const QString& key : keys) {
            const std::optional<double> stored = strictNumber(SettingsStore::read(Settings::kMainform, key));
            ASSERT_TRUE(stored) << key.toStdString();
            EXPECT_GT(*stored, 0) << key.toStdString();
            EXPECT_LE(*stored, Twips::fromPixels(std::max(limit.width(), limit.height()))) << key.toStdString();
        }
    }
}

TEST_F(LedgerWindow, ATotalTooWideForItsPanelIsShownWholeInItsTip)
{
    // Panel1 is found by the object name buildControls gave it.
    auto* panel = window().SBar1->findChild<QLabel*>(QStringLiteral("Panel1"));
    ASSERT_NE(panel, nullptr);
    auto tipAfterHover = [panel] {
        // A ToolTip help event at the panel's centre, as a hover sends, lets any tip logic on the
        // panel run before toolTip is read.
        QHelpEvent hover(QEvent::ToolTip, panel->rect().center(), panel->mapToGlobal(panel->rect().center()));
        QApplication::sendEvent(panel, &hover);
        return panel->toolTip();
    };
    EXPECT_EQ(tipAfterHover(), QStringLiteral("全体の支出合計")) << "a figure that fits keeps the design's tip";

    // The next assertion checks that this text is wider than the panel. The tip must then hold the
    // design's tip, a full-width colon and the whole figure.
    const QString wide = QStringLiteral("-201234567890123.25円");
    window().setPanelText(1, wide);
    ASSERT_GT(panel->fontMetrics().horizontalAdvance(wide), panel->contentsRect().width());
    EXPECT_EQ(tipAfterHover(), QStringLiteral("全体の支出合計：") + wide);

    // Once the figure fits again, the tip goes back to the design's text alone.
    window().setPanelText(1, QStringLiteral("0円"));
    EXPECT_EQ(tipAfterHover(), QStringLiteral("全体の支出合計"));
}

TEST_F(LedgerWindow, UndoAndRedoOfDeletedEntriesFollowTheMenuListAndTotals)
{
    // The six start-up figures, compared after the undo.
    const QStringList startPanels = panelTexts();
    EXPECT_FALSE(window().undo->isEnabled());
    EXPECT_FALSE(window().redo->isEnabled());
    EXPECT_EQ(window().undo->text(), QStringLiteral("元に戻す"));
    EXPECT_EQ(window().redo->text(), QStringLiteral("やり直し"));

    tick(0);
    tick(1);
    // The button deletes both listed rows without a question, and the undo item names the count.
    window().Command3->click();
    ASSERT_EQ(window().listModel->rowCount(), 0);
    EXPECT_TRUE(window().undo->isEnabled());
    EXPECT_EQ(window().undo->text(), QStringLiteral("元に戻す: 2 件の削除"));
    EXPECT_FALSE(window().redo->isEnabled());

    window().undo->trigger();
    EXPECT_EQ(listedColumn(LedgerListModel::Category), QStringList({ "食費", "給料" }));
    EXPECT_EQ(panelTexts(), startPanels);
    EXPECT_FALSE(window().undo->isEnabled());
    EXPECT_EQ(window().undo->text(), QStringLiteral("元に戻す"));
    EXPECT_TRUE(window().redo->isEnabled());
    EXPECT_EQ(window().redo->text(), QStringLiteral("やり直し: 2 件の削除"));
    auto db = ledger.open();
    EXPECT_EQ(readTable(*db, QStringLiteral("現金")).size(), 5);

    window().redo->trigger();
    EXPECT_EQ(window().listModel->rowCount(), 0);
    EXPECT_EQ(readTable(*db, QStringLiteral("現金")).size(), 3);
    window().undo->trigger();
    ASSERT_EQ(window().listModel->rowCount(), 2);

    // Another program changes a row that came back: making the deletion again is refused,
    // told, and stays offered; the list and the file stay as they are.
    db->execute(QStringLiteral("UPDATE \"現金\" SET \"摘要\" = 'よそ' WHERE rowid = 1"));
    // Row 1 of 現金 was changed after it came back. Redoing the deletion finds the file changed and
    // is refused with one message.
    TestSupport::MessageRecorder messages;
    window().redo->trigger();
    ASSERT_EQ(messages.requests().size(), 1);
    // The message starts with the change's label, the same words the redo item shows.
    EXPECT_TRUE(messages.requests()[0].text.startsWith(QStringLiteral("「2 件の削除」をやり直せませんでした。"))) << messages.requests()[0].text.toStdString();
    EXPECT_EQ(readTable(*db, QStringLiteral("現金")).size(), 5);
    EXPECT_EQ(window().listModel->rowCount(), 2);
    EXPECT_TRUE(window().redo->isEnabled());
    EXPECT_EQ(window().redo->text(), QStringLiteral("やり直し: 2 件の削除"));
}

TEST_F(LedgerWindow, ARemovedPlaceComesBackWithItsEntriesAndAnAddedOneGoes)
{
    // 銀行 is removed, leaving 現金 alone; then 財布's addition goes on top of the undo log.
    DeletePlace(*app, QStringLiteral("銀行"));
    FillPlaceLists(*app);
    ASSERT_EQ(window().Combo4->count(), 1);
    ASSERT_EQ(AddPlace(*app, QStringLiteral("財布")), AddPlaceResult::Added);
    FillPlaceLists(*app);
    EXPECT_EQ(window().undo->text(), QStringLiteral("元に戻す: 場所「財布」の追加"));

    // Undo goes in reverse order: first the addition of 財布, then the removal of 銀行.
    window().undo->trigger();
    EXPECT_EQ(window().Combo4->findText(QStringLiteral("財布")), -1);
    EXPECT_EQ(window().undo->text(), QStringLiteral("元に戻す: 場所「銀行」の削除"));
    window().undo->trigger();
    // 銀行 returns at index 1 with its entries, so selecting it lists 預金.
    ASSERT_EQ(window().Combo4->findText(QStringLiteral("銀行")), 1);
    window().Combo4->setCurrentIndex(1);
    EXPECT_EQ(listedColumn(LedgerListModel::Category), QStringList({ "預金" }));
    EXPECT_EQ(window().redo->text(), QStringLiteral("やり直し: 場所「銀行」の削除"));
}
