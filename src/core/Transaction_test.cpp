// Units of work against a file another program is using: what is refused is rolled back at
// once, the connection never stays inside a transaction, and the memory follows the file.

#include "core/PlaceTable.h"
#include "core/Tables.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <functional>

#include <gtest/gtest.h>

namespace {

const QString kCash = QStringLiteral("現金");

// A second program on the same file, as `sqlite3 ldg.mdb` in another terminal would be.
class OtherProgram {
public:
    explicit OtherProgram(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OtherProgram() { sqlite3_close(m_db); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // BEGIN; SELECT …: the read transaction holds the file's shared lock, so a COMMIT of
    // another connection cannot get the file to itself.
    void holdReading() { run("BEGIN; SELECT count(*) FROM \"現金\";"); }
    // Holds the write lock: even BEGIN IMMEDIATE of another connection is busy.
    void holdWriting() { run("BEGIN IMMEDIATE; DELETE FROM \"費目\" WHERE 0;"); }
    void letGo() { run("COMMIT;"); }
    void run(const char* sql) { ASSERT_EQ(tryRun(sql), SQLITE_OK) << sql; }
    int tryRun(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* m_db = nullptr;
};

// Connections of this test give up on a busy file after a moment, not after seconds.
struct ShortBusyWait {
    ShortBusyWait() { Database::setDefaultBusyTimeout(30); }
    ~ShortBusyWait() { Database::setDefaultBusyTimeout(Database::kDefaultBusyTimeoutMs); }
};

EntryValues entry(const QString& note, double paidOut = 100)
{
    return { QDate(2026, 12, 12), QStringLiteral("食費"), note, paidOut, 0, 0 };
}

QStringList storedNotes(const QString& path)
{
    Database fresh(path);
    QStringList notes;
    for (const TableRow& row : readTable(fresh, kCash))
        notes << row.values.at(2).toString();
    return notes;
}

void expectBusy(const std::function<void()>& write)
{
    try {
        write();
        ADD_FAILURE() << "the write went through a busy file";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.code(), SQLITE_BUSY);
        EXPECT_TRUE(error.isBusy());
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("別のプログラムが家計簿のファイルを使っています"))) << error.message().toStdString();
    }
}

} // namespace

TEST(Transaction, ASaveRefusedAtCommitIsRolledBackAndLaterSavesReachTheFile)
{
    ShortBusyWait wait;
    TestSupport::TempLedger ledger;
    {
        auto db = ledger.open();
        PlaceTable place;
        place.open(*db, kCash);
        OtherProgram other(ledger.path());
        other.holdReading();
        expectBusy([&] { place.append(*db, entry(QStringLiteral("refused"))); });
        EXPECT_FALSE(db->inTransaction()) << "a failed commit must not leave its transaction open";
        EXPECT_EQ(place.count(), 0) << "memory follows only a committed unit";

        other.letGo();
        place.append(*db, entry(QStringLiteral("first")));
        place.append(*db, entry(QStringLiteral("second")));
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(place.count(), 2);
    } // the program's connection closes: nothing may be rolled back now
    EXPECT_EQ(storedNotes(ledger.path()), QStringList({ QStringLiteral("first"), QStringLiteral("second") }));
}

TEST(Transaction, ADeleteAndATaxRewriteRefusedAtCommitChangeNeitherFileNorMemory)
{
    ShortBusyWait wait;
    TestSupport::TempLedger ledger;
    {
        auto db = ledger.open();
        insertRow(*db, kCash, { { 0, QStringLiteral("2026-12-01") }, { 2, QStringLiteral("kept") }, { 5, 7 } });
        insertRow(*db, kCash, { { 0, QStringLiteral("2026-12-02") }, { 2, QStringLiteral("deleted") }, { 5, 0 } });
        PlaceTable place;
        place.open(*db, kCash);
        const qint64 doomed = place.id(1);

        OtherProgram other(ledger.path());
        other.holdReading();
        expectBusy([&] { place.removeIds(*db, { doomed }); });
        expectBusy([&] { place.normalizeTaxFlags(*db, { 0 }); });
        EXPECT_FALSE(db->inTransaction());
        EXPECT_EQ(place.count(), 2);
        EXPECT_EQ(place.taxFlag(0), 7) << "kept, so that the next listing rewrites it again";

        other.letGo();
        EXPECT_EQ(place.removeIds(*db, { doomed }), 1);
        place.normalizeTaxFlags(*db, { 0 });
        place.append(*db, entry(QStringLiteral("after")));
        EXPECT_FALSE(db->inTransaction());
    }
    EXPECT_EQ(storedNotes(ledger.path()), QStringList({ QStringLiteral("kept"), QStringLiteral("after") }));
    Database fresh(ledger.path());
    EXPECT_EQ(readTable(fresh, kCash).at(0).values.at(5).toInt(), 0);
}

TEST(Transaction, OutermostUnitClaimsTheFileAtItsStartAndInnerUnitsNest)
{
    ShortBusyWait wait;
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    {
        OtherProgram other(ledger.path());
        other.holdWriting();
        // Found busy at BEGIN, before any write was made that would have to be undone.
        expectBusy([&] { Transaction unit(*db); });
        EXPECT_FALSE(db->inTransaction());
        other.letGo();
    }
    {
        Transaction outer(*db);
        EXPECT_TRUE(db->inTransaction());
        // The outer unit holds the write lock from its start: another writer is kept out.
        OtherProgram other(ledger.path());
        EXPECT_EQ(other.tryRun("BEGIN IMMEDIATE;"), SQLITE_BUSY);
        {
            Transaction inner(*db);
            insertRow(*db, QStringLiteral("費目"), { { 1, QStringLiteral("a") } });
            inner.commit();
        }
        EXPECT_TRUE(db->inTransaction()) << "an inner commit leaves the decision to the outer unit";
        outer.commit();
    }
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(readTable(*db, QStringLiteral("費目")).size(), 1);
}

TEST(DatabaseError, TellsInJapaneseWhatHappenedAndWhatToDoWithSqlitesWordsAfter)
{
    const struct {
        int code;
        const char* start;
    } cases[] = {
        { SQLITE_BUSY, "別のプログラムが家計簿のファイルを使っています。しばらく待ってから" },
        { SQLITE_LOCKED, "別のプログラムが家計簿のファイルを使っています。" },
        { SQLITE_BUSY_SNAPSHOT, "別のプログラムが家計簿のファイルを使っています。" },
        { SQLITE_FULL, "ディスクがいっぱいで、家計簿のファイルに書き込めません。ディスクの空きを作って" },
        { SQLITE_READONLY, "家計簿のファイルを開けないか、書き込めません。" },
        { SQLITE_READONLY_DIRECTORY, "家計簿のファイルを開けないか、書き込めません。" },
        { SQLITE_PERM, "家計簿のファイルを開けないか、書き込めません。" },
        { SQLITE_CANTOPEN, "家計簿のファイルを開けないか、書き込めません。" },
        { SQLITE_CORRUPT, "家計簿のファイルが壊れているか、家計簿のファイルではありません。" },
        { SQLITE_NOTADB, "家計簿のファイルが壊れているか、家計簿のファイルではありません。" },
        { SQLITE_IOERR_WRITE, "家計簿のファイルの読み書きに失敗しました。" },
        { SQLITE_CONSTRAINT, "家計簿のファイルの処理に失敗しました。" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.code);
        const QString text = databaseFailureText(row.code, QStringLiteral("step: some detail"));
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(row.start))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("（step: some detail）"))) << text.toStdString();
    }

    // From SQLite itself: a file that is not a database, and a refused write.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("ldg.mdb"));
    QFile garbage(path);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();
    try {
        Database db(path);
        ADD_FAILURE() << "opened a file that is not a database";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.code(), SQLITE_NOTADB);
        EXPECT_TRUE(error.message().startsWith(QStringLiteral("家計簿のファイルが壊れているか"))) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QStringLiteral("file is not a database"))) << error.message().toStdString();
    }
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    try {
        db->execute(QStringLiteral("INSERT INTO \"費目\" (\"ID\") VALUES ('not a number')"));
        ADD_FAILURE() << "a text went into an INTEGER PRIMARY KEY";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.code(), SQLITE_MISMATCH);
        EXPECT_EQ(error.extendedCode(), SQLITE_MISMATCH);
        EXPECT_TRUE(error.message().endsWith(QStringLiteral("（datatype mismatch）"))) << error.message().toStdString();
    }
    EXPECT_EQ(DatabaseError(QStringLiteral("自前の理由")).code(), 0);
}
