/*
 * Checks the 全体の残高 window against a ledger of three places under a fixed today: the menu entry,
 * the rows and total it shows, the double click that chooses a place in the main window, and that
 * each new showing computes again. Started builds the ledger and the App, and its MessageRecorder
 * catches each message box, so the tests can require that none was shown. doubleClick sends the
 * mouse events a real double click makes, and rowTexts reads one row's four cells.
 */
#include "reports/household_form.h"

#include "app/App.h"
#include "app/Main.h"
#include "catalog/Catalog.h"
#include "core/PlaceTable.h"
#include "core/Tables.h"
#include "ledger/mainform.h"

#include "TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Three places under today 2026-03-15: 現金 shown at start, 銀行 with this month's rent,
// and 壊れ registered without a table.
struct Started {
    TestSupport::TempLedger ledger;
    TestSupport::ScopedSettings settings;
    TestSupport::MessageRecorder messages;
    std::optional<TestSupport::ScopedToday> today;
    std::unique_ptr<App> app;

    Started()
    {
        // Today is set before the ledger and the App are made, so both see March 15.
        today.emplace(QDate(2026, 3, 15));
        auto db = ledger.open();
        EXPECT_EQ(addPlace(*db, QStringLiteral("銀行")), AddPlaceResult::Added);
        // A name added to the place list with no table of its own, so this place cannot be read.
        insertRow(*db, QStringLiteral("場所種類"), { { 1, QStringLiteral("壊れ") } });
        const QString cash = QStringLiteral("現金");
        const QString bank = QStringLiteral("銀行");
        insertRow(*db, cash, { { 0, "2026-03-02" }, { 1, "食費" }, { 2, "昼食" }, { 3, 1280.5 }, { 4, 0 }, { 5, 0 } });
        // Dated after today, so it counts neither in the balance nor in this month's income: 現金
        // shows -1,280.5 with income 0.
        insertRow(*db, cash, { { 0, "2026-03-20" }, { 1, "給料" }, { 2, "来週" }, { 3, 0 }, { 4, 5000 }, { 5, 0 } });
        // February pay counts in 銀行's balance, 1,234,567 - 85,000 = 1,149,567, but not in March's
        // income.
        insertRow(*db, bank, { { 0, "2026-02-25" }, { 1, "給料" }, { 2, "二月" }, { 3, 0 }, { 4, 1234567 }, { 5, 0 } });
        insertRow(*db, bank, { { 0, "2026-03-10" }, { 1, "家賃" }, { 2, "三月" }, { 3, 85000 }, { 4, 0 }, { 5, 0 } });
        db.reset();
        app = Main(ledger.dir());
        app->endProgram = [] {};
    }

    mainform& main() { return *app->main; }
    household_form* window() { return main().findChild<household_form*>(); }
};

// What the window system sends for a double click: press, release, double click, release.
void doubleClick(QTreeWidget* list, int row)
{
    // The row's rectangle is right only once the window is on screen, which the test waits for
    // before calling this.
    const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

QStringList rowTexts(QTreeWidget* list, int row)
{
    QStringList texts;
    for (int c = 0; c < list->columnCount(); ++c)
        texts << list->topLevelItem(row)->text(c);
    return texts;
}

TEST(HouseholdWindow, ListsEveryPlaceAndTheTotalAndShowsADoubleClickedPlace)
{
    Started started;
    QAction* item = started.main().findChild<QAction*>(QStringLiteral("toolhousehold"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("全体の残高"));
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    ASSERT_EQ(started.main().toolmenu->actions().last(), item);
    EXPECT_EQ(started.app->state.place.name(), QStringLiteral("現金"));

    item->trigger();
    household_form* window = started.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("全体の残高"));
    QTreeWidget* list = window->list;
    // Three places in list order, then the total.
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(rowTexts(list, 0), QStringList({ "現金", "-1,280.5円", "0円", "1,280.5円" }));
    EXPECT_EQ(rowTexts(list, 1), QStringList({ "銀行", "1,149,567円", "0円", "85,000円" }));
    EXPECT_EQ(rowTexts(list, 2).mid(0, 2), QStringList({ "壊れ", "読めません" }));
    EXPECT_FALSE(list->topLevelItem(2)->toolTip(1).isEmpty());
    // The total leaves out 壊れ: the balance is 1,149,567 - 1,280.5 = 1,148,286.5, and the expenses
    // are 85,000 + 1,280.5 = 86,280.5.
    EXPECT_EQ(rowTexts(list, 3), QStringList({ "合計", "1,148,286.5円", "0円", "86,280.5円" }));
    EXPECT_TRUE(list->topLevelItem(3)->font(0).bold());
    EXPECT_EQ(list->topLevelItem(1)->textAlignment(1), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_TRUE(window->note->text().contains(QStringLiteral("読めない場所が 1 か所")));
    // The unreadable place is told in the note and the tooltip, with no message box.
    EXPECT_TRUE(started.messages.requests().isEmpty());

    // A double click on 銀行 shows it in the main window as choosing it there would.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    doubleClick(list, 1);
    EXPECT_EQ(started.main().Combo4->currentText(), QStringLiteral("銀行"));
    EXPECT_EQ(started.app->state.place.name(), QStringLiteral("銀行"));

    // The total row names no place: a double click on it changes nothing.
    doubleClick(list, 3);
    EXPECT_EQ(started.main().Combo4->currentText(), QStringLiteral("銀行"));
    // No message is shown either, unlike for a place that is missing from the main list.
    EXPECT_TRUE(started.messages.requests().isEmpty());
}

TEST(HouseholdWindow, ComputesAgainWhenShownAgain)
{
    Started started;
    ShowHousehold(*started.app);
    household_form* window = started.window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->list->topLevelItem(0)->text(1), QStringLiteral("-1,280.5円"));

    // An entry saved into the place shown while the window is open, then the menu again.
    started.app->state.place.append(started.app->state.db(), EntryValues { QDate(2026, 3, 15), "給料", "今日", 0, 10000, 0 });
    // The window is still visible, so ShowHousehold refreshes it itself.
    ShowHousehold(*started.app);
    EXPECT_EQ(started.main().findChildren<household_form*>().size(), 1);
    // -1,280.5 + 10,000 = 8,719.5, and the entry dated today counts in this month's income.
    EXPECT_EQ(rowTexts(window->list, 0), QStringList({ "現金", "8,719.5円", "10,000円", "1,280.5円" }));

    // Closed, changed, and shown again.
    window->hide();
    started.app->state.place.append(started.app->state.db(), EntryValues { QDate(2026, 3, 1), "食費", "朝食", 719.5, 0, 0 });
    // The window is hidden, so show() raises the show event, and that event refreshes the list.
    ShowHousehold(*started.app);
    // 8,719.5 - 719.5 = 8,000, and this month's expense is 1,280.5 + 719.5 = 2,000.
    EXPECT_EQ(rowTexts(window->list, 0), QStringList({ "現金", "8,000円", "10,000円", "2,000円" }));
    // 1,149,567 + 8,000, with 壊れ still left out.
    EXPECT_EQ(window->list->topLevelItem(3)->text(1), QStringLiteral("1,157,567円"));
}

} // namespace
