/*
 * Tests the day's backup at start-up and the restore window, through the real start-up and the
 * main window. Started owns a temporary ledger and settings, starts the program with the clock set
 * to a chosen day, and gives quick access to the main window, the database, the backups and the
 * six status panels. snapshot() turns every table's schema and rows, with rowids and value types,
 * into text, so two files compare equal only if they match row by row. Tests seed the ledger
 * before start(), then drive the windows with simulated clicks, while MessageRecorder answers and
 * counts the message boxes.
 */
#include "backup/restore_form.h"

#include "catalog/Catalog.h"
#include "catalog/CatalogProcedures.h"
#include "app/App.h"
#include "core/Backup.h"
#include "app/Main.h"
#include "core/Tables.h"
#include "ledger/LedgerListModel.h"
#include "ledger/mainform.h"
#include "recurring/RecurringItem.h"
#include "reports/household_form.h"
#include "search/search_form.h"
#include "settings/setting_all.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace TestSupport;

// Every run starts on this day unless a test passes another; the backups' dates are checked
// against it.
const QDate kToday(2026, 12, 12);
const QString kCash = QStringLiteral("現金");

// Every table of the file, schema and rows with their rowids and storage classes, as text.
QStringList snapshot(Database& db)
{
    QStringList lines;
    QStringList tables;
    {
        // Ordering by type and name makes the schema lines independent of the order in which the
        // tables were created. The same pass collects the names of the tables to dump.
        Statement schema(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
        while (schema.step()) {
            lines << schema.columnText(0) + QLatin1Char(' ') + schema.columnText(1) + QLatin1Char(' ') + schema.columnText(2);
            if (schema.columnText(0) == QLatin1String("table"))
                tables << schema.columnText(1);
        }
    }
    for (const QString& table : tables) {
        for (const TableRow& row : readTable(db, table)) {
            QString line = table + QStringLiteral(" #") + QString::number(row.rowId);
            for (const QVariant& value : row.values)
                line += QStringLiteral(" | ") + (value.isNull() ? QStringLiteral("NULL") : QString::fromLatin1(value.typeName()) + QLatin1Char(' ') + value.toString());
            lines << line;
        }
    }
    return lines;
}

QStringList snapshotOf(const QString& path)
{
    // The file is opened read-only, so taking a snapshot of a backup or of the ledger writes
    // nothing into it.
    Database db = Database::openReadOnly(path);
    return snapshot(db);
}

qint64 countIn(const QString& path, const QString& table)
{
    Database db = Database::openReadOnly(path);
    // The table name is quoted because place tables carry names such as 現金.
    Statement count(db, QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(table)));
    count.step();
    return count.columnInt64(0);
}

struct Started {
    TempLedger ledger;
    ScopedSettings settings;
    std::unique_ptr<App> app;

    void start(const QDate& day = kToday)
    {
        // The day set here lasts only for the scope of start(), so only start-up sees it.
        ScopedToday today(day);
        app = Main(ledger.dir());
        ASSERT_TRUE(app);
        // endProgram is replaced by a function that does nothing, so the run stays available to
        // the test after anything that calls it.
        app->endProgram = [] {};
    }
    mainform& window() { return *app->main; }
    Database& db() { return app->state.db(); }
    QList<Backup::BackupFile> backups() const { return Backup::backupsOf(ledger.path()); }
    QStringList panels()
    {
        QStringList texts;
        for (int panel = 1; panel <= 6; ++panel)
            texts << window().panelText(panel);
        return texts;
    }
    restore_form* openRestoreWindow()
    {
        // Triggers the main window's restore action, then finds the window among the main window's
        // children; the result is null when none exists.
        window().restore->trigger();
        return window().findChild<restore_form*>();
    }
};

// Entries of today, in a ledger that already records the year and stores plain tax flags,
// so that listing them writes nothing into the file.
void seedEntries(const TempLedger& ledger, std::initializer_list<int> amounts)
{
    auto db = ledger.open();
    AddYear(*db, kToday.year());
    for (int amount : amounts)
        insertRow(*db, kCash, { { 0, kToday }, { 1, QStringLiteral("食費") }, { 2, QStringLiteral("買い物") }, { 3, amount }, { 5, 0 } });
}

void clickRow(QTreeWidget* list, int row)
{
    QTreeWidgetItem* item = list->topLevelItem(row);
    // The click lands at the centre of the row, so the selection passes through the view's own
    // handling and inspect() runs just as it does for a user.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

} // namespace

TEST(BackupAtStartUp, OneADayTakenBeforeTheRecurringItemsArePosted)
{
    Started run;
    {
        auto db = run.ledger.open();
        // The rent falls due on the 10th and was last posted a month before, so starting on kToday
        // posts one entry into 現金.
        RecurringItem rent;
        rent.year = kEveryYear;
        rent.month = kEveryMonth;
        rent.day = 10;
        rent.amount = 85000;
        rent.place = kCash;
        rent.lastProcessed = QDate(2026, 11, 10);
        rent.expiry = QDate(2030, 1, 1);
        rent.category = QStringLiteral("家賃");
        insertRow(*db, kRecurringTableName, rent.fields());
    }
    run.start();
    ASSERT_EQ(1, run.backups().size());
    EXPECT_EQ(kToday, run.backups()[0].taken.date());
    EXPECT_EQ(0, countIn(run.backups()[0].path, kCash)) << "taken before the rent was posted";
    EXPECT_EQ(1, countIn(run.ledger.path(), kCash));

    // The run is destroyed before the next start, which then finds today's backup already in
    // place.
    run.app.reset();
    run.start(); // the same day again
    EXPECT_EQ(1, run.backups().size());

    run.app.reset();
    // On the next day a second backup is written. It is listed first, and it holds the rent posted
    // by the previous run.
    run.start(kToday.addDays(1));
    ASSERT_EQ(2, run.backups().size());
    EXPECT_EQ(kToday.addDays(1), run.backups()[0].taken.date());
    EXPECT_EQ(1, countIn(run.backups()[0].path, kCash));
}

TEST(BackupAtStartUp, ABackupThatCannotBeWrittenIsToldOnceAndStartUpGoesOn)
{
    Started run;
    seedEntries(run.ledger, { 480 });
    {
        // A plain file named "backups" sits in the ledger's folder, so the backup folder cannot be
        // created there.
        QFile inTheWay(QDir(run.ledger.dir()).filePath(QStringLiteral("backups")));
        ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    }
    MessageRecorder messages;
    run.start();

    ASSERT_EQ(1, messages.requests().size());
    EXPECT_TRUE(messages.requests()[0].text.startsWith(QStringLiteral("今日の家計簿のバックアップを作れませんでした。")))
        << messages.requests()[0].text.toStdString();
    EXPECT_TRUE(messages.requests()[0].text.contains(QStringLiteral("（mkdir "))) << "with the reason";
    EXPECT_TRUE(run.window().isVisible());
    EXPECT_TRUE(run.window().isReady());
    // The seeded entry is listed, which shows that start-up carried on after the failed backup.
    EXPECT_EQ(1, run.window().listModel->rowCount());
}

TEST(RestoreWindow, ListsTheBackupsNewestFirstAndADamagedOneCannotBeChosen)
{
    Started run;
    seedEntries(run.ledger, { 480, 1000 });
    run.start(); // writes today's backup: one place, two entries
    ASSERT_EQ(addPlace(run.db(), QStringLiteral("銀行")), AddPlaceResult::Added);
    insertRow(run.db(), QStringLiteral("銀行"), { { 0, kToday }, { 4, 5000 } });
    // Written after a place and an entry were added, this backup holds 2 places and 3 entries. It
    // is dated the next day at 07:00.
    const QString later = Backup::write(run.db(), run.ledger.path(), kToday.addDays(1), QTime(7, 0, 0));
    // A copy named for 08:00 on that same day is listed first.
    const QString damaged = QDir(Backup::folderFor(run.ledger.path())).filePath(QStringLiteral("ldg-2026-12-13-080000.mdb"));
    ASSERT_TRUE(QFile::copy(later, damaged));
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Overwriting the copy's first 64 bytes makes Backup::inspect() report it as unusable.
        file.write(QByteArray(64, '\xA5'));
    }
    // Backups are listed newest first, so the start-up backup is the last one.
    const QString older = run.backups().last().path;

    restore_form* window = run.openRestoreWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(QStringLiteral("バックアップから復元"), window->windowTitle());
    EXPECT_TRUE(window->isVisible());
    QTreeWidget* list = window->backupList;
    ASSERT_EQ(3, list->topLevelItemCount());
    const struct {
        QString taken, places, entries;
        bool choosable;
        QString path;
    } rows[] = {
        { QStringLiteral("2026/12/13 08:00:00"), QString(), QString(), false, damaged },
        { QStringLiteral("2026/12/13 07:00:00"), QStringLiteral("2 か所"), QStringLiteral("3 件"), true, later },
        { run.backups().last().taken.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")), QStringLiteral("1 か所"), QStringLiteral("2 件"), true, older },
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        clickRow(list, i); // a backup is checked when chosen
        const QTreeWidgetItem* item = list->topLevelItem(i);
        EXPECT_EQ(rows[i].taken, item->text(restore_form::TakenColumn));
        EXPECT_EQ(rows[i].places, item->text(restore_form::PlacesColumn));
        EXPECT_EQ(rows[i].entries, item->text(restore_form::EntriesColumn));
        EXPECT_EQ(rows[i].path, item->data(restore_form::TakenColumn, restore_form::kPathRole).toString());
        EXPECT_EQ(rows[i].choosable, bool(item->flags() & Qt::ItemIsSelectable));
        EXPECT_EQ(rows[i].choosable, item->text(restore_form::StateColumn).isEmpty());
    }
    EXPECT_FALSE(list->topLevelItem(0)->toolTip(restore_form::StateColumn).isEmpty()) << "the reason, on demand";
    list->clearSelection();

    EXPECT_FALSE(window->restoreButton->isEnabled());
    // The damaged row now has no flags, so clicking it selects nothing and the button stays
    // disabled.
    clickRow(list, 0);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_FALSE(window->restoreButton->isEnabled());
    clickRow(list, 2);
    EXPECT_TRUE(window->restoreButton->isEnabled());

    // One window at a time.
    EXPECT_EQ(window, run.openRestoreWindow());
    QTest::mouseClick(window->closeButton, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

TEST(RestoreWindow, RestoringPutsTheBackupBackKeepsTheWayBackAndShowsItEverywhere)
{
    Started run;
    seedEntries(run.ledger, { 480, 1000 });
    run.start();
    ASSERT_EQ(1, run.backups().size());
    // The only backup is the one taken at start-up. Its contents and the panels of that moment are
    // what the restore must bring back.
    const QString chosen = run.backups()[0].path;
    const QStringList backedUp = snapshotOf(chosen);
    const QStringList panelsBackedUp = run.panels();

    // Changes after the backup, shown in the main window; the settings, search and
    // household windows are open.
    insertRow(run.db(), kCash, { { 0, kToday }, { 3, 777 } });
    ASSERT_EQ(addPlace(run.db(), QStringLiteral("銀行")), AddPlaceResult::Added);
    // Refilling the place list gives Combo4 two names, so the restore must be seen to shrink it
    // back to one.
    FillPlaceLists(*run.app);
    AddCategory(*run.app, QStringLiteral("食費"));
    // Recorded changes make undo available; after the restore it must not be.
    ASSERT_TRUE(run.window().undo->isEnabled());
    run.window().toolsetting_Click();
    ASSERT_TRUE(run.app->settingAll);
    ShowSearchWindow(*run.app);
    ShowHousehold(*run.app);
    // QPointer becomes null if the window is deleted, so the later checks hold whether a closed
    // window was hidden or deleted.
    const QPointer<search_form> search = run.window().findChild<search_form*>(QString(), Qt::FindDirectChildrenOnly);
    const QPointer<household_form> household = run.window().findChild<household_form*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(search && search->isVisible());
    ASSERT_TRUE(household && household->isVisible());
    ASSERT_EQ(3, run.window().listModel->rowCount());
    ASSERT_EQ(2, run.window().Combo4->count());
    const QStringList changed = snapshot(run.db());
    const QStringList panelsChanged = run.panels();
    ASSERT_NE(panelsBackedUp, panelsChanged);

    restore_form* window = run.openRestoreWindow();
    ASSERT_TRUE(window);
    clickRow(window->backupList, 0);

    {
        // Answering Cancel must produce exactly one question, with Ok and Cancel, and leave the
        // file, the backups and the window as they were.
        MessageRecorder messages(QMessageBox::Cancel);
        QTest::mouseClick(window->restoreButton, Qt::LeftButton);
        ASSERT_EQ(1, messages.requests().size());
        EXPECT_EQ(QMessageBox::Ok | QMessageBox::Cancel, messages.requests()[0].buttons);
    }
    EXPECT_EQ(changed, snapshot(run.db()));
    EXPECT_EQ(1, run.backups().size());
    EXPECT_TRUE(window->isVisible());

    MessageRecorder messages;
    QTest::mouseClick(window->restoreButton, Qt::LeftButton);
    // Deferred deletions are processed here, so windows closed with delete-on-close are really
    // gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The ledger is the backup, row by row, through the run's own connection and a new one.
    EXPECT_EQ(backedUp, snapshot(run.db()));
    EXPECT_EQ(backedUp, snapshotOf(run.ledger.path()));
    // The ledger as it was before is a backup of its own, the newest.
    ASSERT_EQ(2, run.backups().size());
    // The ledger as it was before the restore is now the newest of the two backups.
    EXPECT_EQ(changed, snapshotOf(run.backups()[0].path));
    // Two messages appear: the question, and then the report that names the new backup's path with
    // native separators.
    ASSERT_EQ(2, messages.requests().size());
    EXPECT_TRUE(messages.requests()[1].text.contains(QDir::toNativeSeparators(run.backups()[0].path)));
    // Every window shows the restored ledger: the place list, the list, the totals; the
    // windows that held the old file's data are closed, and so is the restore window.
    EXPECT_EQ(1, run.window().Combo4->count());
    EXPECT_EQ(kCash, run.window().Combo4->currentText());
    EXPECT_EQ(2, run.window().listModel->rowCount());
    EXPECT_EQ(panelsBackedUp, run.panels());
    EXPECT_FALSE(run.app->settingAll);
    EXPECT_FALSE(search && search->isVisible());
    EXPECT_FALSE(household && household->isVisible());
    EXPECT_FALSE(run.window().findChild<restore_form*>());
    // The run's changes belonged to the ledger that was replaced: none is offered to undo.
    EXPECT_FALSE(run.window().undo->isEnabled());
    EXPECT_EQ(run.window().undo->text(), QStringLiteral("元に戻す"));
    // The run still holds its ledger.
    QLockFile other(run.app->state.lockPath());
    // tryLock(0) fails at once because the run still holds the ledger's lock after the restore.
    EXPECT_FALSE(other.tryLock(0));
    // And writes on.
    EXPECT_GT(insertRow(run.db(), kCash, { { 0, kToday }, { 3, 1 } }), 0);
}
