/*
 * Tests that drive the import window through the main window's 取り込み… action, the way a user would.
 * Each test puts a 銀行 place beside 現金 in a fresh ledger, starts the app on it and opens the
 * window. Statement files are fed in by swapping chooseFile and clicking the browse button. The
 * tests check that an import lands in the chosen place as one undo step, and that reading again
 * marks held rows as duplicates. They also cover listing unreadable rows, remembering the mapping
 * per place, failed reads that leave the window as it was, and encoding detection and override.
 */
#include "import/import_form.h"

#include "app/App.h"
#include "app/Main.h"
#include "catalog/Catalog.h"
#include "core/SettingsStore.h"
#include "core/Tables.h"
#include "import/ImportProcedures.h"
#include "ledger/mainform.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace TestSupport;

const QString kCash = QStringLiteral("現金");
const QString kBank = QStringLiteral("銀行");

class ImportWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            // The inner block ends this handle before Main opens the same ledger.
            auto db = ledger.open();
            ASSERT_EQ(addPlace(*db, kBank), AddPlaceResult::Added);
        }
        app = Main(ledger.dir());
        app->endProgram = [] {};
        // The tests count on 現金 being the place shown and chosen at start.
        ASSERT_EQ(app->state.place.name(), kCash);
    }

    import_form* openWindow()
    {
        // The events are processed so the window exists before it is looked up; findChild gives
        // null when it does not, which each test asserts against.
        app->main->importStatement->trigger();
        QApplication::processEvents();
        return app->main->findChild<import_form*>();
    }

    // Copies a project statement into the test's folder and reads it into the window.
    void load(import_form& form, const char* name)
    {
        const QString path = ledger.dir() + u'/' + QLatin1String(name);
        // QFile::copy does not overwrite an existing file, and tests load the same statement
        // twice, so any earlier copy is removed first.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORLABY_STATEMENTS_DIR "/") + QLatin1String(name), path));
        // With chooseFile replaced, the browse click reads this path without a file dialog.
        form.chooseFile = [path](QWidget*) { return path; };
        form.browseButton->click();
    }

    qsizetype rowsIn(const QString& place)
    {
        // This opens a separate handle and reads from the file, not from the app's memory, so the
        // count is what was actually stored.
        auto db = ledger.open();
        return readTable(*db, place).size();
    }

    ScopedSettings settings;
    // Today is pinned so that the year and month filters the window starts with do not depend on
    // the day the test runs.
    ScopedToday today { QDate(2026, 5, 20) };
    TempLedger ledger;
    std::unique_ptr<App> app;
    // This collects the message requests that the tests inspect through requests().
    MessageRecorder messages;
};

TEST_F(ImportWindow, ImportsACardStatementIntoTheShownPlaceAsOneUndo)
{
    EXPECT_EQ(app->main->importStatement->text(), QStringLiteral("取り込み…"));
    EXPECT_TRUE(app->main->filemenu->actions().contains(app->main->importStatement));
    import_form* form = openWindow();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("取り込み"));
    EXPECT_EQ(form->placeCombo->currentText(), kCash);
    EXPECT_EQ(form->categoryCombo->currentText(), QStringLiteral("未記入"));
    EXPECT_FALSE(form->importButton->isEnabled());

    load(*form, "card_utf8bom.csv");
    // The encoding entry names the detected encoding. The single skipped record is the header,
    // which names the columns.
    EXPECT_EQ(form->encodingCombo->currentText(), QStringLiteral("自動（UTF-8）"));
    EXPECT_EQ(form->skipSpin->value(), 1);
    EXPECT_EQ(form->dateColumn->currentData().toInt(), 0);
    EXPECT_EQ(form->paidOutColumn->currentData().toInt(), 2);
    // Column data is zero-based and the label is one-based: data 2 is shown as 3列目, followed by
    // the header text.
    EXPECT_EQ(form->paidOutColumn->currentText(), QStringLiteral("3列目: ご利用金額"));
    // The preview shows 5 records: the header plus the 4 rows that are read, all of them new and
    // so all ticked.
    EXPECT_EQ(form->previewTable->rowCount(), 5);
    EXPECT_EQ(form->previewTable->item(1, 1)->text(), QStringLiteral("スーパーまるや"));
    ASSERT_EQ(form->rowModel.rowCount(), 4);
    EXPECT_EQ(form->rowModel.tickedCount(), 4);
    EXPECT_TRUE(form->importButton->isEnabled());

    const qsizetype cashBefore = rowsIn(kCash);
    const qsizetype shownBefore = app->state.place.count();
    form->importButton->click();
    ASSERT_FALSE(messages.requests().isEmpty());
    EXPECT_EQ(messages.requests().back().text, QStringLiteral("4 件を「現金」に取り込みました。"));
    EXPECT_EQ(rowsIn(kCash), cashBefore + 4);
    EXPECT_EQ(app->state.place.count(), shownBefore + 4);
    // The imported rows are dated 2024, so that year joins the year filter.
    EXPECT_GE(app->main->Combo1->findText(QStringLiteral("2024")), 0);
    // Read again at once: every row is held now, and nothing is offered twice.
    EXPECT_EQ(form->rowModel.duplicateCount(), 4);
    EXPECT_EQ(form->rowModel.tickedCount(), 0);
    EXPECT_FALSE(form->importButton->isEnabled());

    // All 4 rows come back out with a single undo.
    EXPECT_EQ(app->main->undo->text(), QStringLiteral("元に戻す: 4 件の取り込み"));
    app->main->undo->trigger();
    EXPECT_EQ(rowsIn(kCash), cashBefore);
    EXPECT_EQ(app->state.place.count(), shownBefore);
}

TEST_F(ImportWindow, DuplicatesComeInOnlyWhenTicked)
{
    import_form* form = openWindow();
    ASSERT_NE(form, nullptr);
    form->placeCombo->setCurrentText(kBank);
    load(*form, "card_utf8bom.csv");
    form->importButton->click();
    ASSERT_EQ(rowsIn(kBank), 4);

    // The same file is read a second time. All 4 rows are now held in 銀行, so they show as 重複 and
    // are unticked.
    load(*form, "card_utf8bom.csv");
    ASSERT_EQ(form->rowModel.duplicateCount(), 4);
    EXPECT_EQ(form->rowModel.data(form->rowModel.index(0, StatementRowModel::StateColumn), Qt::DisplayRole).toString(), QStringLiteral("重複"));
    // Ticking row 1 by hand is the only way a duplicate gets imported, and only that one row comes
    // in.
    form->rowModel.setData(form->rowModel.index(1, StatementRowModel::TickColumn), Qt::Checked, Qt::CheckStateRole);
    EXPECT_EQ(form->rowModel.tickedCount(), 1);
    // Typing another category keeps the tick and names the rows at once.
    form->categoryCombo->setCurrentText(QStringLiteral("外食"));
    EXPECT_EQ(form->rowModel.tickedCount(), 1);
    EXPECT_EQ(form->rowModel.rows().at(1).category, QStringLiteral("外食"));
    form->importButton->click();
    // 4 rows from the first import plus the 1 ticked duplicate gives 5.
    EXPECT_EQ(rowsIn(kBank), 5);
    auto db = ledger.open();
    // Value 1 of the last stored row holds the category that was typed.
    EXPECT_EQ(readTable(*db, kBank).back().values.at(1).toString(), QStringLiteral("外食"));
}

TEST_F(ImportWindow, UnreadableRowsAreListedAndTheMappingIsRememberedPerPlace)
{
    import_form* form = openWindow();
    ASSERT_NE(form, nullptr);
    load(*form, "broken_utf8.csv");
    // The statement gives 2 readable rows and 5 problems. Each problem shows its file line and the
    // reason, and the tab title counts the problems.
    EXPECT_EQ(form->rowModel.rowCount(), 2);
    ASSERT_EQ(form->problemList->topLevelItemCount(), 5);
    EXPECT_EQ(form->problemList->topLevelItem(0)->text(0), QStringLiteral("3"));
    EXPECT_EQ(form->problemList->topLevelItem(0)->text(1), QStringLiteral("日付「2024/02/30」を読めません。"));
    EXPECT_EQ(form->resultTabs->tabText(1), QStringLiteral("読めない行（5）"));

    // The user says the 入金 column is the note's second half: no, it holds nothing; leave
    // it out and import into 現金. That mapping is kept for 現金 only.
    form->receivedColumn->setCurrentIndex(form->receivedColumn->findData(-1));
    form->importButton->click();
    const std::optional<ColumnMapping> kept = rememberedMapping(kCash);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->received, -1);
    EXPECT_EQ(kept->paidOut, 2);
    // The mapping is stored under the place it was imported into, so 銀行 has none.
    EXPECT_FALSE(rememberedMapping(kBank));

    // A one-column choice that cannot read rows says why and imports nothing.
    form->amountColumn->setCurrentIndex(form->amountColumn->findData(3));
    EXPECT_FALSE(form->importButton->isEnabled());
    EXPECT_TRUE(form->summaryLabel->text().contains(QStringLiteral("どちらか一方")));

    // Choosing the place again brings its remembered mapping back.
    form->placeCombo->setCurrentText(kBank);
    form->placeCombo->setCurrentText(kCash);
    EXPECT_EQ(form->mapping(), *kept);
    // So does the next statement of the same shape; one of another shape is guessed afresh.
    load(*form, "broken_utf8.csv");
    EXPECT_EQ(form->mapping(), *kept);
    load(*form, "bank_sjis.csv");
    // bank_sjis.csv has a different shape, so its mapping is guessed: 3 records skipped and
    // received in column data 3.
    EXPECT_EQ(form->skipSpin->value(), 3);
    EXPECT_EQ(form->receivedColumn->currentData().toInt(), 3);
    EXPECT_EQ(form->rowModel.rowCount(), 4);
    EXPECT_EQ(form->problemList->topLevelItemCount(), 0);
}

TEST_F(ImportWindow, AFileThatCannotBeReadIsToldAndLeavesTheWindowAsItWas)
{
    import_form* form = openWindow();
    ASSERT_NE(form, nullptr);
    load(*form, "card_utf8bom.csv");
    const QString empty = ledger.dir() + QStringLiteral("/empty.csv");
    // This creates a zero-byte file. The loop below expects the same outcome for it and for a path
    // that does not exist.
    QFile(empty).open(QIODevice::WriteOnly);
    for (const QString& path : { empty, ledger.dir() + QStringLiteral("/none.csv") }) {
        form->chooseFile = [path](QWidget*) { return path; };
        form->browseButton->click();
        ASSERT_FALSE(messages.requests().isEmpty());
        // The message names the failing path, while the file box and the 4 rows from the earlier
        // load stay as they were.
        EXPECT_TRUE(messages.requests().back().text.contains(path)) << path.toStdString();
        EXPECT_TRUE(form->fileBox->text().endsWith(QStringLiteral("card_utf8bom.csv")));
        EXPECT_EQ(form->rowModel.rowCount(), 4);
    }
}

TEST_F(ImportWindow, ShiftJisIsFoundAndTheEncodingCanBeOverridden)
{
    import_form* form = openWindow();
    ASSERT_NE(form, nullptr);
    load(*form, "bank_sjis.csv");
    EXPECT_EQ(form->encodingCombo->currentText(), QStringLiteral("自動（Shift_JIS）"));
    EXPECT_EQ(form->skipSpin->value(), 3);
    ASSERT_EQ(form->rowModel.rowCount(), 4);
    EXPECT_EQ(form->rowModel.rows().at(1).note, QStringLiteral("給与　オーラビー（カ"));

    // Read as UTF-8 the Japanese turns into replacement characters, visibly.
    form->encodingCombo->setCurrentIndex(form->encodingCombo->findData(int(StatementEncoding::Utf8)));
    // Preview row 2 is the header record after the skipped lines. Read as UTF-8 it shows
    // replacement characters, and read again as Shift_JIS it shows 摘要 again.
    EXPECT_TRUE(form->previewTable->item(2, 1)->text().contains(QChar(QChar::ReplacementCharacter)));
    form->encodingCombo->setCurrentIndex(form->encodingCombo->findData(int(StatementEncoding::ShiftJis)));
    EXPECT_EQ(form->previewTable->item(2, 1)->text(), QStringLiteral("摘要"));
    EXPECT_EQ(form->rowModel.rowCount(), 4);
}

} // namespace
