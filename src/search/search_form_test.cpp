/*
 * Drives the search window against a temporary ledger. The fixture writes three entries into two
 * places across two years, pins today's date, and then starts the application on that ledger. The
 * tests then open the window through the main window's search action. They check that the list is
 * ordered newest first and that the kana and amount matching behave as expected. They also check
 * that a double click leads to the main window and the editor, and that an entry deleted after the
 * search is reported instead of opened.
 */
#include "search/search_form.h"

#include "app/App.h"
#include "app/Main.h"
#include "catalog/Catalog.h"
#include "core/Tables.h"
#include "entry/input_data.h"
#include "ledger/LedgerListModel.h"
#include "ledger/mainform.h"

#include "TestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace TestSupport;

// Today is pinned before start-up so the main window opens on a known month, which differs from
// the March 2025 that the double click must switch to.
const QDate kToday(2026, 12, 12);
const QString kCash = QStringLiteral("現金");
const QString kBank = QStringLiteral("銀行");

class SearchWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            // The inner block ends this database handle's life before Main opens the same ledger
            // directory.
            auto db = ledger.open();
            AddYear(*db, 2025);
            AddYear(*db, 2026);
            // Only the bank place is added here; the cash place already takes the entry written on
            // the next line.
            ASSERT_EQ(addPlace(*db, kBank), AddPlaceResult::Added);
            add(*db, kCash, QDate(2026, 12, 12), "食費", "ｽｰﾊﾟｰ 夕食", 900);
            // The bank entry's ID is kept so the double-click test can check that this exact row
            // was selected and opened.
            bankEntry = add(*db, kBank, QDate(2025, 3, 14), "光熱費", "スーパー電気", 7000);
            // This second March 2025 bank entry gives the main list two rows to choose among, and
            // it is the only match for ガス.
            add(*db, kBank, QDate(2025, 3, 2), "光熱費", "ガス代", 4000);
        }
        ScopedToday today(kToday);
        app = Main(ledger.dir());
        ASSERT_TRUE(app);
        // The application's end hook is replaced with one that does nothing, so a call to it
        // during a test has no effect.
        app->endProgram = [] {};
    }

    static qint64 add(Database& db, const QString& place, const QDate& date, const char* category, const char* note, double paidOut)
    {
        // Each pair is a column number and its value; column 4 is left unset.
        return insertRow(db, place, { { 0, date }, { 1, QString::fromUtf8(category) }, { 2, QString::fromUtf8(note) }, { 3, paidOut }, { 5, 0 } });
    }

    mainform& window() { return *app->main; }
    search_form* openSearch()
    {
        // The window is opened through the named action, as the menu and shortcut do, instead of
        // by constructing it directly.
        window().findChild<QAction*>(QStringLiteral("search"))->trigger();
        // This is null when triggering the action made no search window, which each caller asserts
        // or relies on.
        return window().findChild<search_form*>();
    }

    TempLedger ledger;
    ScopedSettings settings;
    // Message requests are recorded rather than shown, so tests can assert that none or exactly
    // one was made.
    MessageRecorder messages;
    std::unique_ptr<App> app;
    qint64 bankEntry = 0;
};

TEST_F(SearchWindow, EnterListsEveryPlaceNewestFirst)
{
    search_form* search = openSearch();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->windowTitle(), QStringLiteral("検索"));
    EXPECT_EQ(window().findChild<QAction*>(QStringLiteral("search"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    search->searchText->setText(QStringLiteral("すーぱー"));
    // Return in the text box runs the search just as the button does.
    QTest::keyClick(search->searchText, Qt::Key_Return);
    EXPECT_EQ(search->resultList->topLevelItemCount(), 0); // hiragana is not katakana

    // Katakana matches both the full-width note and the half-width ｽｰﾊﾟｰ, so two rows come back,
    // with the newer cash entry first.
    search->searchText->setText(QStringLiteral("スーパー"));
    QTest::keyClick(search->searchText, Qt::Key_Return);
    ASSERT_EQ(search->resultList->topLevelItemCount(), 2);
    // The received column stays blank, and the paid amounts appear without separators.
    const QStringList first { kCash, QStringLiteral("2026/12/12"), QStringLiteral("食費"), QStringLiteral("ｽｰﾊﾟｰ 夕食"), QStringLiteral("900"), QString() };
    const QStringList second { kBank, QStringLiteral("2025/03/14"), QStringLiteral("光熱費"), QStringLiteral("スーパー電気"), QStringLiteral("7000"), QString() };
    for (int column = 0; column < 6; ++column) {
        EXPECT_EQ(search->resultList->topLevelItem(0)->text(column), first[column]);
        EXPECT_EQ(search->resultList->topLevelItem(1)->text(column), second[column]);
    }
    EXPECT_TRUE(messages.requests().isEmpty());
}

TEST_F(SearchWindow, DoubleClickShowsTheEntrysPlaceMonthAndRowAndOpensItInTheEditor)
{
    search_form* search = openSearch();
    ASSERT_NE(search, nullptr);
    // The amount is typed with a thousands separator and still finds only the 7000 bank entry.
    search->searchText->setText(QStringLiteral("7,000"));
    QTest::mouseClick(search->searchButton, Qt::LeftButton);
    ASSERT_EQ(search->resultList->topLevelItemCount(), 1);
    QTreeWidgetItem* item = search->resultList->topLevelItem(0);
    // What the window system sends for a double click: press, release, double click, release.
    QWidget* viewport = search->resultList->viewport();
    // This is the centre of the row in viewport coordinates, which is where the mouse events below
    // are delivered.
    const QPoint at = search->resultList->visualItemRect(item).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);

    EXPECT_EQ(window().Combo4->currentText(), kBank);
    EXPECT_EQ(app->state.place.name(), kBank);
    EXPECT_EQ(window().Combo1->currentText(), QStringLiteral("2025"));
    EXPECT_EQ(window().Combo2->currentText(), QStringLiteral("3月"));
    // Index 0 of the category list is the every-category choice that showing a found entry
    // selects.
    EXPECT_EQ(window().Combo5->currentIndex(), 0);
    ASSERT_EQ(window().listModel->rowCount(), 2); // both March entries of 銀行
    const QModelIndex current = window().ListView1->currentIndex();
    ASSERT_TRUE(current.isValid());
    // The selected row is mapped back through the list model to its ID to prove that it is the
    // found entry.
    EXPECT_EQ(app->state.place.id(window().listModel->rows()[size_t(current.row())]), bankEntry);

    ASSERT_TRUE(app->inputData);
    EXPECT_TRUE(app->inputData->isVisible());
    ASSERT_TRUE(app->inputData->openedEntry);
    EXPECT_EQ(app->inputData->openedEntry->place, kBank);
    EXPECT_EQ(app->inputData->openedEntry->id, bankEntry);
    EXPECT_EQ(app->inputData->Text1[0]->text(), QStringLiteral("スーパー電気"));
    EXPECT_TRUE(messages.requests().isEmpty());
}

TEST_F(SearchWindow, AnEntryGoneSinceTheSearchIsToldAndNothingOpens)
{
    search_form* search = openSearch();
    search->searchText->setText(QStringLiteral("ガス"));
    search->searchButton_Click();
    ASSERT_EQ(search->resultList->topLevelItemCount(), 1);
    // Every row of the bank place's table is deleted after the search, so the listed row now
    // points at nothing.
    app->state.db().execute(QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(kBank)));
    // The slot is called directly, without mouse events, since only its reaction to the missing
    // entry is under test.
    search->resultList_DblClick(search->resultList->topLevelItem(0));
    ASSERT_EQ(messages.requests().size(), 1);
    EXPECT_TRUE(messages.requests()[0].text.contains(QStringLiteral("見つかりません")));
    // The editor must either never have been created or still be hidden.
    EXPECT_FALSE(app->inputData && app->inputData->isVisible());
}

} // namespace
