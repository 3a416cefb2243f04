// The running program against the file as life brings it: a second copy of the program,
// another program holding the file, a file that is no ledger, a place that cannot be read.

#include "app/App.h"
#include "app/Main.h"
#include "core/Tables.h"
#include "entry/EntryProcedures.h"
#include "entry/input_data.h"
#include "catalog/CatalogProcedures.h"
#include "ledger/LedgerListModel.h"
#include "ledger/LedgerProcedures.h"
#include "ledger/mainform.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The place every test here saves into and reads back: storedNotes reads it unless given another
// table, and the busy-start test expects it as the first item of Combo4.
const QString kCash = QStringLiteral("現金");
// Fed to ScopedToday, so new entries are dated in 2026 and the year record the run owes is 2026,
// as the busy-ledger tests check.
const QDate kToday(2026, 12, 12);

// A second program on the same file, as `sqlite3 ldg.mdb` in another terminal would be.
class OtherProgram {
public:
    // A raw sqlite3 handle apart from the run's Database, so its transactions take file locks that
    // the run's own connection must wait for or be refused by.
    explicit OtherProgram(const QString& path) { sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr); }
    ~OtherProgram() { sqlite3_close(m_db); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // BEGIN followed by a read keeps a shared lock until letGo: the run can still read the place,
    // but no write of its own can commit meanwhile.
    void holdReading() { run("BEGIN; SELECT count(*) FROM \"現金\";"); }
    // Takes the exclusive lock at once, so the run cannot even read the file; start-up's
    // connection then fails with the busy message.
    void holdEverything() { run("BEGIN EXCLUSIVE;"); }
    void letGo() { run("COMMIT;"); }
    // Asserts from a helper returning void: a failing statement ends only this call and fails the
    // test, with the SQL in the failure text.
    void run(const char* sql) { ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

private:
    sqlite3* m_db = nullptr;
};

// Shortens the busy wait for the test's lifetime so each refused write gives up after 30 ms, and
// puts the default back when it goes out of scope; tests create it before starting the run.
struct ShortBusyWait {
    ShortBusyWait() { Database::setDefaultBusyTimeout(30); }
    ~ShortBusyWait() { Database::setDefaultBusyTimeout(Database::kDefaultBusyTimeoutMs); }
};

// The whole file, for byte-for-byte before and after checks; a file that cannot be opened yields a
// marker rather than an empty array.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Null means another run holds the ledger's lock. A started run gets a no-op endProgram, so
// CloseAndEnd and 終了 never end the test process's event loop.
std::unique_ptr<App> start(const QString& dir)
{
    std::unique_ptr<App> app = Main(dir);
    if (app)
        app->endProgram = [] {};
    return app;
}

// A new entry typed into the editor and stored with Ｏ．Ｋ．, dated today.
void typeAndSave(App& app, const QString& note, const QString& amount = QStringLiteral("100"))
{
    SetEntryEditorMode(app, kNewEntry);
    input_data& editor = LoadEntryEditor(app);
    editor.show();
    // Text1[0] takes the note and Text1[1] the amount; Command2 is the Ｏ．Ｋ． button that stores the
    // entry.
    editor.Text1[0]->setText(note);
    editor.Text1[1]->setText(amount);
    editor.Command2->click();
}

QStringList storedNotes(const QString& path, const QString& table = kCash)
{
    // A connection of its own, separate from the run's, so only what has reached the file is read;
    // column 2 of a place is its note (摘要).
    Database fresh(path);
    QStringList notes;
    for (const TableRow& row : readTable(fresh, table))
        notes << row.values.at(2).toString();
    return notes;
}

// The texts of every message shown so far, in order, for filtering and for failure output.
QStringList texts(const TestSupport::MessageRecorder& messages)
{
    QStringList all;
    for (const Ui::MessageRequest& request : messages.requests())
        all << request.text;
    return all;
}

} // namespace

TEST(LedgerLock, ASecondStartIsRefusedAndWritesNothingUntilTheFirstHasEnded)
{
    TestSupport::ScopedSettings settings;
    TestSupport::ScopedToday today(kToday);
    TestSupport::TempLedger ledger;
    auto first = start(ledger.dir());
    ASSERT_TRUE(first);
    // Taken after the first run's start-up writes, so any change the refused second start made
    // would show.
    const QByteArray before = bytesOf(ledger.path());
    {
        TestSupport::MessageRecorder messages;
        EXPECT_EQ(start(ledger.dir()), nullptr) << "no window, no run: the program ends";
        ASSERT_EQ(messages.requests().size(), 1);
        EXPECT_TRUE(messages.requests()[0].text.startsWith(
            QStringLiteral("家計簿 %1 は、別に起動している Orlaby で開かれています。そちらを使ってください。").arg(ledger.path())))
            << messages.requests()[0].text.toStdString();
    }
    // Not a byte changed, so the refused start wrote no backup, recurring item or year record.
    EXPECT_EQ(bytesOf(ledger.path()), before);
    EXPECT_TRUE(first->state.isConnected()) << "the first run goes on untouched";

    // 終了 gives the ledger up at once, even while the run's objects still exist.
    CloseAndEnd(*first);
    {
        TestSupport::MessageRecorder messages;
        auto second = start(ledger.dir());
        ASSERT_TRUE(second);
        EXPECT_TRUE(messages.requests().isEmpty());
        EXPECT_EQ(start(ledger.dir()), nullptr) << "and the second holds it in turn";
    }
    // The second run was destroyed when the block closed without calling CloseAndEnd, and the
    // first had already let the lock go; the next start succeeding therefore shows that destroying
    // a run releases its lock.
    first.reset();
    EXPECT_TRUE(start(ledger.dir())) << "a run that is destroyed gives the ledger up too";
}

TEST(LedgerLock, ALockLeftByAProgramThatHasEndedIsTakenOver)
{
    TestSupport::ScopedSettings settings;
    TestSupport::TempLedger ledger;
    const QString lockPath = ledger.path() + QStringLiteral(".lock");
    // A lock file as this program writes it, naming a process that has ended since (a crash).
    QByteArray contents;
    {
        // A lock file written by this process gives the format QLockFile expects; only its first
        // line, the process id, is swapped below.
        QLockFile probe(lockPath);
        ASSERT_TRUE(probe.tryLock(0));
        contents = bytesOf(lockPath);
        probe.unlock();
    }
    // The child exits at once and is reaped, so its id names a process that no longer runs, as a
    // crashed program's would.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    // Keeps everything after the first newline (the rest of the probe's lock info) and puts the
    // ended child's id in front.
    contents = QByteArray::number(child) + contents.mid(contents.indexOf('\n'));
    {
        // A plain file write, not a lock, leaving the stale lock on disk as a crash would.
        QFile stale(lockPath);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write(contents);
    }

    TestSupport::MessageRecorder messages;
    auto app = start(ledger.dir());
    ASSERT_TRUE(app);
    EXPECT_TRUE(messages.requests().isEmpty()) << texts(messages).join('\n').toStdString();
    EXPECT_TRUE(app->state.isConnected());
    qint64 holder = 0;
    QString host, application;
    ASSERT_TRUE(QLockFile(lockPath).getLockInfo(&holder, &host, &application));
    // The lock now names this process, so start-up took the stale lock over rather than refusing.
    EXPECT_EQ(holder, QCoreApplication::applicationPid());
}

TEST(BusyLedger, ASaveRefusedWhileAnotherProgramReadsIsToldAndEveryLaterSaveReachesTheFile)
{
    TestSupport::ScopedSettings settings;
    TestSupport::ScopedToday today(kToday);
    ShortBusyWait wait;
    TestSupport::TempLedger ledger;
    TestSupport::MessageRecorder messages;
    auto app = start(ledger.dir());
    ASSERT_TRUE(app);
    // Opened only after start-up, so none of start-up's writes are refused; only the save below
    // meets the held lock.
    OtherProgram other(ledger.path());
    other.holdReading();

    typeAndSave(*app, QStringLiteral("refused"), QStringLiteral("1280"));
    ASSERT_EQ(messages.requests().size(), 1);
    EXPECT_TRUE(messages.requests()[0].text.contains(QStringLiteral("別のプログラムが家計簿のファイルを使っています。しばらく待ってから")))
        << messages.requests()[0].text.toStdString();
    ASSERT_TRUE(app->inputData) << "the editor stays with what was typed";
    // The refused save leaves the editor open with its amount, the list without a row and no
    // transaction open, so nothing looks saved that is not in the file.
    EXPECT_EQ(app->inputData->Text1[1]->text(), QStringLiteral("1280"));
    EXPECT_EQ(app->main->listModel->rowCount(), 0);
    EXPECT_FALSE(app->state.db().inTransaction());

    other.letGo();
    typeAndSave(*app, QStringLiteral("first"));
    typeAndSave(*app, QStringLiteral("second"));
    // Still the one message: both later saves went through without a word.
    EXPECT_EQ(messages.requests().size(), 1);
    EXPECT_EQ(app->main->listModel->rowCount(), 2);
    // 終了 closes the connection, so the fresh read below sees the file as the program left it; the
    // refused entry is not there.
    app->main->end->trigger(); // 終了
    EXPECT_EQ(storedNotes(ledger.path()), QStringList({ QStringLiteral("first"), QStringLiteral("second") }))
        << "every entry the list showed is in the file";
}

TEST(BusyLedger, StartUpWritesThatFailAreMadeLater)
{
    TestSupport::ScopedSettings settings;
    TestSupport::ScopedToday today(kToday);
    ShortBusyWait wait;
    TestSupport::TempLedger ledger;
    {
        auto db = ledger.open();
        // Column 5 is the tax flag; 5 is a value start-up rewrites, and the last check expects it
        // as 0 once the rewrite has been made.
        insertRow(*db, kCash, { { 0, kToday }, { 2, QStringLiteral("odd flag") }, { 3, 500 }, { 5, 5 } });
    }
    OtherProgram other(ledger.path());
    // Held before start-up, so the reads start-up needs work while its writes, the year record and
    // the flag rewrite, are refused.
    other.holdReading();
    auto app = start(ledger.dir());
    ASSERT_TRUE(app);
    // The year record and the tax-flag rewrite were refused: nothing may stay open.
    EXPECT_FALSE(app->state.db().inTransaction());
    // The refused year record is remembered as owed rather than lost, and the year list offers it
    // anyway.
    EXPECT_EQ(app->state.owedYearRecord(), std::optional<int>(2026));
    EXPECT_EQ(app->main->Combo1->currentText(), QStringLiteral("2026")) << "offered all the same";
    {
        Database fresh(ledger.path());
        EXPECT_TRUE(readTable(fresh, QStringLiteral("年")).isEmpty());
    }

    other.letGo();
    // Listing again after letGo is where the flag rewrite is made; the owed year waits for the
    // save that follows.
    FillLedgerList(*app);
    typeAndSave(*app, QStringLiteral("later"));
    EXPECT_FALSE(app->state.owedYearRecord());
    CloseAndEnd(*app);
    Database fresh(ledger.path());
    const QList<TableRow> years = readTable(fresh, QStringLiteral("年"));
    ASSERT_EQ(years.size(), 1);
    EXPECT_EQ(years[0].values.at(0).toInt(), 2026);
    const QList<TableRow> rows = readTable(fresh, kCash);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].values.at(5).toInt(), 0) << "the flag was rewritten at the later listing";
    EXPECT_EQ(rows[1].values.at(2).toString(), QStringLiteral("later"));
}

TEST(BusyLedger, ListingNeverWritesTheOwedYearTheNextSaveDoes)
{
    TestSupport::ScopedSettings settings;
    TestSupport::ScopedToday today(kToday);
    ShortBusyWait wait;
    TestSupport::TempLedger ledger;
    OtherProgram other(ledger.path());
    other.holdReading();
    auto app = start(ledger.dir());
    ASSERT_TRUE(app);
    ASSERT_EQ(app->state.owedYearRecord(), std::optional<int>(2026));
    mainform& window = *app->main;

    // Filter clicks while the file is held, and again once it is free: none of them may
    // try the write, or each would wait out the busy timeout while the file is held.
    window.Combo2->setCurrentIndex(0);
    window.Combo5->setCurrentIndex(0);
    EXPECT_FALSE(app->state.db().inTransaction());
    other.letGo();
    window.Combo1->setCurrentIndex(0);
    window.view->trigger(); // 再表示
    EXPECT_EQ(app->state.owedYearRecord(), std::optional<int>(2026));
    {
        Database fresh(ledger.path());
        EXPECT_TRUE(readTable(fresh, QStringLiteral("年")).isEmpty());
    }

    // The first save writes the owed year, and the owed record clears.
    typeAndSave(*app, QStringLiteral("saved"));
    EXPECT_FALSE(app->state.owedYearRecord());
    EXPECT_EQ(app->main->listModel->rowCount(), 1);
    CloseAndEnd(*app);
    Database fresh(ledger.path());
    const QList<TableRow> years = readTable(fresh, QStringLiteral("年"));
    ASSERT_EQ(years.size(), 1);
    EXPECT_EQ(years[0].values.at(0).toInt(), 2026);
}

TEST(BusyLedger, AFileBusyAtStartUpIsOpenedAgainByTheNextActionThatNeedsIt)
{
    TestSupport::ScopedSettings settings;
    TestSupport::ScopedToday today(kToday);
    ShortBusyWait wait;
    for (const bool bySave : { true, false }) {
        SCOPED_TRACE(bySave ? "save" : "add a place");
        TestSupport::TempLedger ledger;
        TestSupport::MessageRecorder messages;
        std::unique_ptr<App> app;
        {
            // Scoped so the other handle is closed before the run tries the file again.
            OtherProgram other(ledger.path());
            other.holdEverything();
            app = start(ledger.dir());
            ASSERT_TRUE(app);
            ASSERT_FALSE(app->state.isConnected());
            // The one message is start-up's busy text; the run goes on without a connection.
            ASSERT_EQ(messages.requests().size(), 1);
            EXPECT_TRUE(messages.requests()[0].text.contains(QStringLiteral("別のプログラムが使っているため開けませんでした")))
                << messages.requests()[0].text.toStdString();
            other.letGo();
        }
        if (bySave) {
            // This save finds the file free and connects; the lists are filled from the file, so
            // the entry is held back and the user is asked to confirm the place before the second
            // Ｏ．Ｋ． stores it.
            typeAndSave(*app, QStringLiteral("typed while busy"));
            // The lists now show the ledger: the entry goes only where the user has seen it go.
            ASSERT_EQ(messages.requests().size(), 2);
            EXPECT_TRUE(messages.requests()[1].text.contains(QStringLiteral("保存先の場所「現金」を確かめて")))
                << messages.requests()[1].text.toStdString();
            EXPECT_EQ(app->inputData->Text1[0]->text(), QStringLiteral("typed while busy"));
            app->inputData->Command2->click();
            EXPECT_EQ(storedNotes(ledger.path()), QStringList { QStringLiteral("typed while busy") });
        } else {
            // Adding a place likewise connects first and then creates the place's table in the
            // file.
            EXPECT_EQ(AddPlace(*app, QStringLiteral("財布")), AddPlaceResult::Added);
            Database fresh(ledger.path());
            EXPECT_TRUE(tableExists(fresh, QStringLiteral("財布")));
        }
        // Whichever action connected, the place list is filled from the file and the first place
        // is open.
        EXPECT_EQ(app->main->Combo4->itemText(0), kCash);
        EXPECT_TRUE(app->state.place.isOpen());
        for (const QString& text : texts(messages))
            EXPECT_FALSE(text.contains(QStringLiteral("場所を追加してから"))) << text.toStdString();
    }
}

TEST(ForeignFiles, AFileThatIsNotALedgerIsNamedAndNothingIsWrittenIntoIt)
{
    TestSupport::ScopedSettings settings;
    TestSupport::ScopedToday today(kToday);
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
    } cases[] = {
        { "zero bytes", [](const QString& path) { QFile file(path); file.open(QIODevice::WriteOnly); } },
        { "another program's database",
          [](const QString& path) {
              Database other(path, Database::Create::Yes);
              other.execute(QStringLiteral("CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('mine')"));
          } },
        { "not a database at all",
          [](const QString& path) {
              QFile file(path);
              file.open(QIODevice::WriteOnly);
              file.write(QByteArray(8192, 'z'));
          } },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("ldg.mdb"));
        // Made before start, so the run meets the foreign file already in place.
        row.make(path);
        const QByteArray before = bytesOf(path);
        TestSupport::MessageRecorder messages;
        {
            auto app = start(dir.path());
            ASSERT_TRUE(app);
            ASSERT_EQ(messages.requests().size(), 1);
            EXPECT_TRUE(messages.requests()[0].text.contains(QStringLiteral("%1 は家計簿のファイルではありません").arg(path)))
                << messages.requests()[0].text.toStdString();
            EXPECT_FALSE(app->state.isConnected());
            // What a user tries next: a save, a new place. Both are refused by name, and
            // neither advises adding a place.
            typeAndSave(*app, QStringLiteral("x"));
            EXPECT_NE(AddPlace(*app, QStringLiteral("財布")), AddPlaceResult::Added);
            CloseAndEnd(*app);
        }
        // Every message after start-up's, from the save and from adding a place, names the file as
        // no ledger and none advises adding a place.
        for (const QString& text : texts(messages).mid(1)) {
            EXPECT_TRUE(text.contains(QStringLiteral("家計簿のファイルではありません"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("場所を追加してから"))) << text.toStdString();
        }
        // Unchanged bytes and no journal beside the file: nothing was written into it.
        EXPECT_EQ(bytesOf(path), before);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
    }
}

TEST(UnreadablePlaces, APlaceThatCannotBeReadIsToldWhenShownNotListedAsEmpty)
{
    TestSupport::ScopedSettings settings;
    TestSupport::ScopedToday today(kToday);
    const struct {
        const char* name;
        std::function<void(const QString&)> damage;
        const char* reason;
    } cases[] = {
        { "too few columns",
          [](const QString& path) {
              Database db(path);
              // The place is rebuilt with only three columns and one row, so listing it fails on
              // its column count.
              db.execute(QStringLiteral("DROP TABLE \"現金\"; CREATE TABLE \"現金\" (\"日付\" DATE, \"費目\" TEXT, \"摘要\" TEXT)"));
              db.execute(QStringLiteral("INSERT INTO \"現金\" VALUES ('2026-12-12', '食費', '昼')"));
          },
          "列が 3 個です" },
        { "a damaged page",
          [](const QString& path) {
              // Fifty rows give the place a b-tree of its own; its root page number and the page
              // size locate that page in the file.
              qint64 rootPage = 0, pageSize = 0;
              {
                  Database db(path);
                  Transaction unit(db);
                  for (int i = 0; i < 50; ++i)
                      insertRow(db, QStringLiteral("現金"), { { 0, QStringLiteral("2026-12-12") }, { 2, QStringLiteral("row %1").arg(i) } });
                  unit.commit();
                  Statement root(db, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '現金'"));
                  root.step();
                  rootPage = root.columnInt64(0);
                  Statement size(db, QStringLiteral("PRAGMA page_size"));
                  size.step();
                  pageSize = size.columnInt64(0);
              }
              QFile file(path);
              ASSERT_TRUE(file.open(QIODevice::ReadWrite));
              // Pages are numbered from 1, so the root page starts at (rootPage - 1) × pageSize;
              // with root page 3 and 4096-byte pages that is offset 8192. Its first 64 bytes are
              // overwritten with 0xff.
              file.seek((rootPage - 1) * pageSize);
              file.write(QByteArray(64, '\xff'));
          },
          "壊れている" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TestSupport::TempLedger ledger;
        row.damage(ledger.path());
        TestSupport::MessageRecorder messages;
        auto app = start(ledger.dir());
        ASSERT_TRUE(app);
        const QStringList told = texts(messages);
        // Exactly one message names the place and gives the reason; the place is left closed
        // rather than shown as empty.
        const auto placeMessages = told.filter(QStringLiteral("場所「現金」を読めません"));
        ASSERT_EQ(placeMessages.size(), 1) << told.join('\n').toStdString();
        EXPECT_TRUE(placeMessages[0].contains(QString::fromUtf8(row.reason))) << placeMessages[0].toStdString();
        EXPECT_FALSE(app->state.place.isOpen());
    }
}

TEST(Deleting, RowsAnotherProgramRemovedAreToldNothingIsDeletedAndTheListShowsTheFile)
{
    TestSupport::ScopedSettings settings;
    TestSupport::ScopedToday today(kToday);
    TestSupport::TempLedger ledger;
    {
        auto db = ledger.open();
        for (const char* note : { "a", "b", "c" })
            insertRow(*db, kCash, { { 0, kToday }, { 2, QString::fromUtf8(note) }, { 3, 100 } });
    }
    TestSupport::MessageRecorder messages;
    auto app = start(ledger.dir());
    ASSERT_TRUE(app);
    LedgerListModel& list = *app->main->listModel;
    ASSERT_EQ(list.rowCount(), 3);
    // Rows a and b are checked; b is then deleted by another connection behind the list's back.
    list.setChecked(0, true);
    list.setChecked(1, true);
    {
        auto other = ledger.open();
        other->execute(QStringLiteral("DELETE FROM \"現金\" WHERE \"摘要\" = 'b'"));
    }
    // One checked row has already gone, so nothing is deleted: a stays in the file, and the list
    // is reloaded to show the two rows the file holds.
    DeleteCheckedEntries(*app);
    ASSERT_EQ(messages.requests().size(), 1);
    EXPECT_TRUE(messages.requests()[0].text.contains(QStringLiteral("何も削除していません"))) << messages.requests()[0].text.toStdString();
    EXPECT_EQ(storedNotes(ledger.path()), QStringList({ QStringLiteral("a"), QStringLiteral("c") }));
    EXPECT_EQ(app->state.place.count(), 2) << "the list shows what the file holds";
    EXPECT_EQ(list.rowCount(), 2);
}

TEST(Saving, AdviceToAddAPlaceComesOnlyWhenTheLedgerHasNone)
{
    TestSupport::ScopedSettings settings;
    TestSupport::ScopedToday today(kToday);
    TestSupport::TempLedger ledger;
    {
        auto db = ledger.open();
        // With the place kinds emptied and 現金 dropped the ledger has no place, so a save can only
        // advise adding one.
        db->execute(QStringLiteral("DELETE FROM \"場所種類\"; DROP TABLE \"現金\""));
    }
    TestSupport::MessageRecorder messages;
    auto app = start(ledger.dir());
    ASSERT_TRUE(app);
    typeAndSave(*app, QStringLiteral("nowhere"));
    ASSERT_EQ(messages.requests().size(), 1);
    EXPECT_TRUE(messages.requests()[0].text.contains(QStringLiteral("場所を追加してから保存してください")));

    {
        auto other = ledger.open(); // a place appears in the file after the list was filled
        // The place is added on another connection after the run filled its lists, so the run does
        // not yet know of it.
        ASSERT_EQ(addPlace(*other, QStringLiteral("財布")), AddPlaceResult::Added);
    }
    // This Ｏ．Ｋ． finds the new place, selects it in Combo4 and asks for it to be confirmed instead
    // of saving into it unseen.
    app->inputData->Command2->click();
    ASSERT_EQ(messages.requests().size(), 2);
    EXPECT_TRUE(messages.requests()[1].text.contains(QStringLiteral("保存先の場所「財布」を確かめて"))) << messages.requests()[1].text.toStdString();
    EXPECT_EQ(app->main->Combo4->currentText(), QStringLiteral("財布"));
    // The second Ｏ．Ｋ． stores the entry in 財布 with no further message.
    app->inputData->Command2->click();
    EXPECT_EQ(messages.requests().size(), 2);
    EXPECT_EQ(storedNotes(ledger.path(), QStringLiteral("財布")), QStringList { QStringLiteral("nowhere") });
}
