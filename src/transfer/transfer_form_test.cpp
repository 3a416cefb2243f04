/*
 * Drives the transfer window through the main window of a full App. The App runs on a temporary
 * ledger holding 現金 and 銀行, with today fixed at 2026-05-20 and message boxes recorded instead of
 * shown. The tests check the 編集 menu action, the single window and its starting fields, and the
 * calendar popup. They also check a save that reaches both the file and the shown list under one
 * undo, and a refusal that keeps what was typed.
 */
#include "transfer/transfer_form.h"

#include "app/App.h"
#include "app/Main.h"
#include "catalog/Catalog.h"
#include "core/Tables.h"
#include "ledger/LedgerListModel.h"
#include "ledger/mainform.h"
#include "TestSupport.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using namespace TestSupport;

const QString kCash = QStringLiteral("現金");
const QString kBank = QStringLiteral("銀行");

class TransferWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            // Opened in an inner block so that this connection is destroyed before Main opens the
            // same file.
            auto db = ledger.open();
            ASSERT_EQ(addPlace(*db, kBank), AddPlaceResult::Added);
        }
        app = Main(ledger.dir());
        // endProgram is replaced with a function that does nothing, so the test keeps control of
        // the run.
        app->endProgram = [] {};
        // 現金 is the place shown at start, and the tests rely on it as the first source.
        ASSERT_EQ(app->state.place.name(), kCash);
    }

    transfer_form* openWindow()
    {
        // Triggering the menu action and processing events opens the window as a user would; it is
        // then found as a child of the main window.
        app->main->transfer->trigger();
        QApplication::processEvents();
        return app->main->findChild<transfer_form*>();
    }

    ScopedSettings settings;
    ScopedToday today { QDate(2026, 5, 20) };
    TempLedger ledger;
    std::unique_ptr<App> app;
};

TEST_F(TransferWindow, OpensFromTheEditMenuWithTodayAndThePlaces)
{
    EXPECT_EQ(app->main->transfer->text(), QStringLiteral("振替"));
    EXPECT_EQ(app->main->transfer->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    EXPECT_TRUE(app->main->chanmenu->actions().contains(app->main->transfer));

    transfer_form* form = openWindow();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("振替"));
    EXPECT_EQ(form->dateButton->text(), QStringLiteral("2026/5/20"));
    ASSERT_EQ(form->fromCombo->count(), 2);
    EXPECT_EQ(form->fromCombo->currentText(), kCash);
    EXPECT_EQ(form->toCombo->currentText(), kBank);
    // A second opening brings the same window forward.
    EXPECT_EQ(openWindow(), form);
    EXPECT_EQ(app->main->findChildren<transfer_form*>().size(), 1);
}

TEST_F(TransferWindow, CalendarPicksTheDate)
{
    transfer_form* form = openWindow();
    ASSERT_NE(form, nullptr);
    form->dateButton->click();
    // Held in a QPointer because the popup deletes itself after it closes.
    QPointer<QCalendarWidget> picker = form->calendarPopup();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectedDate(), QDate(2026, 5, 20));
    // Emitting clicked directly runs the same slot that a click on a day would.
    Q_EMIT picker->clicked(QDate(2026, 5, 3));
    QApplication::processEvents();
    EXPECT_EQ(form->date(), QDate(2026, 5, 3));
    EXPECT_EQ(form->dateButton->text(), QStringLiteral("2026/5/3"));
    // Closed, and gone once the event loop gets to it.
    EXPECT_TRUE(!picker || !picker->isVisible());
    EXPECT_EQ(form->calendarPopup() ? form->calendarPopup()->isVisible() : false, false);
}

TEST_F(TransferWindow, OkWritesShowsAndClosesAndOneUndoTakesBothBack)
{
    MessageRecorder messages;
    transfer_form* form = openWindow();
    ASSERT_NE(form, nullptr);
    form->amountBox->setText(QStringLiteral("3,000"));
    form->noteBox->setText(QStringLiteral("預け入れ"));
    QPointer<transfer_form> watched(form);
    form->okButton->click();
    QApplication::processEvents();

    EXPECT_TRUE(messages.requests().isEmpty());
    // The window deletes itself on close, so the pointer may already be null.
    EXPECT_TRUE(!watched || !watched->isVisible());
    ASSERT_EQ(app->state.place.count(), 1);
    EXPECT_EQ(app->state.place.note(0), QStringLiteral("→ 銀行 預け入れ"));
    EXPECT_EQ(app->main->listModel->rowCount(), 1);
    // The status panel shows the new entry's 3,000 typed with a comma as 3000円.
    EXPECT_EQ(app->main->panelText(1), QStringLiteral("3000円"));
    {
        auto db = ledger.open();
        EXPECT_EQ(readTable(*db, kBank).size(), 1);
    }
    // One undo step labelled 振替 covers both entries.
    EXPECT_EQ(app->main->undo->text(), QStringLiteral("元に戻す: 振替"));

    app->main->undo->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(messages.requests().isEmpty());
    EXPECT_EQ(app->state.place.count(), 0);
    EXPECT_EQ(app->main->listModel->rowCount(), 0);
    // A second connection checks the file itself, not only the app's memory.
    auto db = ledger.open();
    EXPECT_TRUE(readTable(*db, kCash).isEmpty());
    EXPECT_TRUE(readTable(*db, kBank).isEmpty());
}

TEST_F(TransferWindow, ARefusalIsToldAndKeepsWhatWasTyped)
{
    MessageRecorder messages;
    transfer_form* form = openWindow();
    ASSERT_NE(form, nullptr);
    // Choosing 現金 as the destination as well names the same place twice, so the transfer is
    // refused; the message title 振替 comes from tellNotWritten.
    form->toCombo->setCurrentText(kCash);
    form->amountBox->setText(QStringLiteral("1200"));
    form->noteBox->setText(QStringLiteral("メモ"));
    form->okButton->click();
    QApplication::processEvents();

    ASSERT_EQ(messages.requests().size(), 1);
    EXPECT_EQ(messages.requests()[0].title, QStringLiteral("振替"));
    EXPECT_TRUE(messages.requests()[0].text.contains(QStringLiteral("同じ場所")));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->amountBox->text(), QStringLiteral("1200"));
    EXPECT_EQ(form->noteBox->text(), QStringLiteral("メモ"));
    EXPECT_EQ(app->state.place.count(), 0);
    // No undo step is recorded, since RecordChange is reached only after a successful write.
    EXPECT_FALSE(app->undoLog.canUndo());
}

} // namespace
