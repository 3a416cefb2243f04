/*
 * Exercises Backup on temporary ledgers. Each test fills or changes a ledger, writes backups into
 * its folder, and compares files through snapshot, which renders every table's schema and rows as
 * text so that any change in values, storage classes or row IDs shows. The cases cover naming and
 * the removal of leftovers, entry counting, rotation, the once-a-day rule, folders that refuse
 * writes, restore while another connection reads, and damaged backups.
 */
#include "core/Backup.h"
#include "core/Tables.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

const QString kCash = QStringLiteral("現金");
// The name holds a blank and quotes, so every query built from it must quote it.
const QString kBank = QStringLiteral("銀行 \"本店\"");

// Every table of the file, schema and rows (rowids, storage classes and values), as text.
QStringList snapshot(Database& db)
{
    QStringList lines;
    QStringList tables;
    {
        // Ordering by type and name lets two files' snapshots be compared line by line.
        Statement schema(db, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
        while (schema.step()) {
            lines << schema.columnText(0) + QLatin1Char(' ') + schema.columnText(1) + QLatin1Char(' ') + schema.columnText(2);
            // Only tables have rows to read; other schema objects are compared through their SQL
            // alone.
            if (schema.columnText(0) == QLatin1String("table"))
                tables << schema.columnText(1);
        }
    }
    for (const QString& table : tables) {
        for (const TableRow& row : readTable(db, table)) {
            QString line = table + QStringLiteral(" #") + QString::number(row.rowId);
            for (const QVariant& value : row.values) {
                // NULLs are marked and doubles are printed to 17 significant digits so no rounding
                // hides a change. Other values carry their type name so a change of storage class
                // shows.
                if (value.isNull())
                    line += QStringLiteral(" | NULL");
                else if (value.typeId() == QMetaType::Double)
                    line += QStringLiteral(" | real ") + QString::number(value.toDouble(), 'g', 17);
                else
                    line += QStringLiteral(" | ") + QString::fromLatin1(value.typeName()) + QLatin1Char(' ') + value.toString();
            }
            lines << line;
        }
    }
    return lines;
}

QStringList snapshotOf(const QString& path)
{
    // The file is opened read-only, so taking a snapshot never alters a backup.
    Database db = Database::openReadOnly(path);
    return snapshot(db);
}

// A ledger with two places, Japanese notes, NULLs, fractions, a deleted row (so the IDs
// have a gap) and a recurring item.
void fill(Database& db)
{
    insertRow(db, kCash, { { 0, QDate(2026, 12, 1) }, { 1, QStringLiteral("食費") }, { 2, QStringLiteral("昼ご飯　おにぎり") }, { 3, 480 }, { 5, 0 } });
    // This entry is deleted below, which leaves cash IDs 1 and 3 with a gap.
    const qint64 gone = insertRow(db, kCash, { { 0, QDate(2026, 12, 2) }, { 3, 1 } });
    insertRow(db, kCash, { { 0, QDate(2026, 12, 3) }, { 1, QStringLiteral("給料") }, { 4, 250000.25 } });
    deleteRow(db, kCash, gone);
    // A place needs both its table and a registration row in 場所種類.
    createPlaceTable(db, kBank);
    insertRow(db, QStringLiteral("場所種類"), { { 1, kBank } });
    insertRow(db, kBank, { { 0, QDate(2026, 11, 30) }, { 2, QVariant() }, { 3, 0.1 } });
    insertRow(db, QStringLiteral("定期収支"), { { 1, QStringLiteral("毎年") }, { 2, QStringLiteral("毎月") }, { 3, 25 }, { 5, 3000 }, { 6, kCash }, { 8, QStringLiteral("家賃") } });
}

QStringList filesIn(const QString& folder)
{
    // Hidden shows the dot-named part files, and Dirs shows a folder standing where a file would
    // go.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

void touch(const QString& path)
{
    // A failed ASSERT here ends only this helper, not the calling test.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// For the ledger ldg.mdb, the day 2026-12-11 with the default time gives
// "ldg-2026-12-11-090000.mdb".
QString nameOn(const QDate& day, const char* time = "090000") { return QStringLiteral("ldg-%1-%2.mdb").arg(day.toString(Qt::ISODate)).arg(QLatin1String(time)); }

} // namespace

TEST(Backup, CopyIsAWholeLedgerIdenticalToTheSourceUnderItsDayAndTime)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    fill(*db);
    // What a run that stopped mid-copy left behind.
    const QString folder = Backup::folderFor(ledger.path());
    ASSERT_TRUE(QDir().mkpath(folder));
    // Both leftovers match removeLeftovers' pattern, the journal included, and must be gone after
    // the write.
    touch(QDir(folder).filePath(QStringLiteral(".ldg-2026-12-11-230000.mdb.part")));
    touch(QDir(folder).filePath(QStringLiteral(".ldg-2026-12-11-230000.mdb.part-journal")));

    const QString path = Backup::write(*db, ledger.path(), QDate(2026, 12, 12), QTime(18, 47, 0));

    EXPECT_EQ(QDir(ledger.dir()).filePath(QStringLiteral("backups/ldg-2026-12-12-184700.mdb")), path);
    EXPECT_EQ(QStringList { QStringLiteral("ldg-2026-12-12-184700.mdb") }, filesIn(folder))
        << "no temporary file or journal is left beside it, nor one of an earlier run";
    EXPECT_EQ(snapshot(*db), snapshotOf(path));

    const Backup::Summary summary = Backup::inspect(Backup::backupsOf(ledger.path()).value(0));
    EXPECT_TRUE(summary.usable) << summary.problem.toStdString();
    // Two places, 現金 and the bank. Three entries: two left in cash after the deletion and one in
    // the bank.
    EXPECT_EQ(2, summary.places);
    EXPECT_EQ(3, summary.entries);
    EXPECT_EQ(QDateTime(QDate(2026, 12, 12), QTime(18, 47, 0)), summary.file.taken);

    // A second backup within the same second gets a name of its own, and lists as newer.
    const QString second = Backup::write(*db, ledger.path(), QDate(2026, 12, 12), QTime(18, 47, 0));
    // The same day and second again gets "-2" before the suffix and sorts first.
    EXPECT_EQ(QStringLiteral("ldg-2026-12-12-184700-2.mdb"), QFileInfo(second).fileName());
    EXPECT_EQ(second, Backup::backupsOf(ledger.path()).value(0).path);
    EXPECT_EQ(snapshot(*db), snapshotOf(second));
}

// SQLite folds only ASCII letters in table names: "Äpfel" and "äpfel" are two places with a
// table each, "Card" and "card" two names of one table, whose entries count once.
TEST(Backup, EntriesAreCountedOnceForEachTableThePlacesName)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    Backup::write(*db, ledger.path(), QDate(2026, 12, 12), QTime(9, 0, 0));
    const Backup::Summary before = Backup::inspect(Backup::backupsOf(ledger.path()).value(0));
    ASSERT_TRUE(before.usable) << before.problem.toStdString();

    qint64 added = 0;
    for (const QString& table : { QStringLiteral("Äpfel"), QStringLiteral("äpfel"), QStringLiteral("Card") }) {
        createPlaceTable(*db, table);
        insertRow(*db, table, { { 0, QDate(2026, 12, 1) }, { 3, 100 } });
        // Each table gets one row, so added ends at 3.
        added += readTable(*db, table).size();
    }
    // "card" has no table of its own; SQLite resolves it to Card's table, whose row must not count
    // twice.
    for (const QString& name : { QStringLiteral("Äpfel"), QStringLiteral("äpfel"), QStringLiteral("Card"), QStringLiteral("card") })
        insertRow(*db, QStringLiteral("場所種類"), { { 1, name } });
    Backup::write(*db, ledger.path(), QDate(2026, 12, 12), QTime(10, 0, 0));

    const Backup::Summary summary = Backup::inspect(Backup::backupsOf(ledger.path()).value(0));
    ASSERT_TRUE(summary.usable) << summary.problem.toStdString();
    // The four names differ as stored, so each counts as a place.
    EXPECT_EQ(summary.places, before.places + 4);
    EXPECT_EQ(summary.entries, before.entries + added);
}

TEST(Backup, RotationKeepsTheFourteenNewestAndNeverTheJustWrittenOne)
{
    const QDate day(2026, 12, 12);
    const struct {
        const char* name;
        int before; // backups there already, one a day up to the day before
        QDate writtenOn;
        int after;
        bool oldestSurvives;
    } cases[] = {
        { "the first backup", 0, day, 1, true },
        { "the only backup stays beside the new one", 1, day, 2, true },
        { "thirteen and one more", 13, day, 14, true },
        { "fourteen: the oldest goes", 14, day, 14, false },
        { "twenty: the six oldest go", 20, day, 14, false },
        // The clock set back: the new backup's name says it is the oldest, yet it stays.
        { "clock set back", 14, day.addYears(-1), 14, false },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TestSupport::TempLedger ledger;
        auto db = ledger.open();
        const QString folder = Backup::folderFor(ledger.path());
        ASSERT_TRUE(QDir().mkpath(folder));
        // Older backups are one a day, going back from the day before, each an empty file; listing
        // and pruning look only at names.
        for (int i = 1; i <= row.before; ++i)
            touch(QDir(folder).filePath(nameOn(day.addDays(-i))));
        // Not backups: never counted nor removed.
        touch(QDir(folder).filePath(QStringLiteral("notes.txt")));
        // None of these three fits the backup pattern: one lacks the date and time, another has a
        // further suffix.
        touch(QDir(folder).filePath(QStringLiteral("ldg-old.mdb")));
        touch(QDir(folder).filePath(QStringLiteral("ldg-2020-01-01-090000.mdb.bak")));

        const Backup::DailyResult result = Backup::writeDaily(*db, ledger.path(), row.writtenOn, QTime(12, 0, 0));

        ASSERT_EQ(Backup::DailyOutcome::Written, result.outcome);
        const QList<Backup::BackupFile> kept = Backup::backupsOf(ledger.path());
        // With 13 or more old backups, the new one plus the 13 newest old ones make 14; twenty
        // before keeps 13 of them.
        EXPECT_EQ(row.after, kept.size());
        EXPECT_TRUE(QFileInfo::exists(result.path));
        if (row.before > 0) {
            // In the clock-set-back case the new backup is dated a year earlier and sorts last,
            // yet prune spares it as the one just written and still keeps the newest old ones.
            EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(nameOn(day.addDays(-1))))) << "the newest of the old ones stays";
            EXPECT_EQ(row.oldestSurvives, QFileInfo::exists(QDir(folder).filePath(nameOn(day.addDays(-row.before)))));
        }
        for (const char* other : { "notes.txt", "ldg-old.mdb", "ldg-2020-01-01-090000.mdb.bak" })
            EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(QLatin1String(other)))) << other;
    }
}

TEST(Backup, OneADayByTheClocksDay)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    const QDate day(2026, 12, 12);

    // Two writes on one day, seconds after midnight and just before the next, give a single
    // backup.
    EXPECT_EQ(Backup::DailyOutcome::Written, Backup::writeDaily(*db, ledger.path(), day, QTime(0, 0, 5)).outcome);
    EXPECT_EQ(Backup::DailyOutcome::AlreadyTaken, Backup::writeDaily(*db, ledger.path(), day, QTime(23, 59, 59)).outcome);
    EXPECT_EQ(1, Backup::backupsOf(ledger.path()).size());
    EXPECT_EQ(Backup::DailyOutcome::Written, Backup::writeDaily(*db, ledger.path(), day.addDays(1), QTime(0, 0, 1)).outcome);
    EXPECT_EQ(2, Backup::backupsOf(ledger.path()).size());

    // A file that is not a ledger gets no backup.
    db->execute(QStringLiteral("DROP TABLE \"定期収支\""));
    EXPECT_EQ(Backup::DailyOutcome::NotALedger, Backup::writeDaily(*db, ledger.path(), day.addDays(2), QTime(9, 0, 0)).outcome);
    EXPECT_EQ(2, Backup::backupsOf(ledger.path()).size());
}

TEST(Backup, AFolderThatTakesNothingIsReportedAndLeftWithoutAHalfCopy)
{
    const QDate day(2026, 12, 12);
    const QTime time(18, 47, 0);
    const struct {
        const char* name;
        std::function<void(const QString& folder)> prepare;
    } cases[] = {
        { "a file where the folder goes", [](const QString& folder) { touch(folder); } },
        { "the temporary name taken by a folder",
          [](const QString& folder) {
              // A directory at the temporary name stops the part file from being created; the
              // inner x keeps that directory non-empty.
              ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath(QStringLiteral(".ldg-2026-12-12-184700.mdb.part/x"))));
          } },
        { "a read-only folder",
          [](const QString& folder) {
              ASSERT_TRUE(QDir().mkpath(folder));
              // The owner may read and enter the folder but not write to it.
              QFile(folder).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
          } },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        TestSupport::TempLedger ledger;
        auto db = ledger.open();
        const QString folder = Backup::folderFor(ledger.path());
        row.prepare(folder);
        // If the folder is still writable and nothing blocks the part name, the process ignores
        // permissions and the case proves nothing.
        if (QFileInfo(folder).isDir() && ::access(QFile::encodeName(folder).constData(), W_OK) == 0
            && !QFileInfo::exists(QDir(folder).filePath(QStringLiteral(".ldg-2026-12-12-184700.mdb.part"))))
            continue; // run with rights that write into a read-only folder: nothing to prove

        try {
            Backup::write(*db, ledger.path(), day, time);
            ADD_FAILURE() << "written";
        } catch (const DatabaseError& error) {
            // None of these failures is disk-full, so the general text is expected, followed by
            // the reason in full-width parentheses.
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("家計簿のバックアップをフォルダ"))) << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QStringLiteral("（"))) << "with the reason";
        }
        EXPECT_TRUE(Backup::backupsOf(ledger.path()).isEmpty());
        if (QFileInfo(folder).isDir()) {
            for (const QString& name : filesIn(folder))
                EXPECT_FALSE(name.endsWith(QLatin1String(".part")) && QFileInfo(QDir(folder).filePath(name)).isFile()) << name.toStdString();
        }
        // Write rights come back after each case, whatever that case changed.
        QFile(folder).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST(Backup, RestorePutsTheBackupBackWholeOrNotAtAll)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    fill(*db);
    const QString path = Backup::write(*db, ledger.path(), QDate(2026, 12, 12), QTime(9, 0, 0));
    const QStringList backedUp = snapshot(*db);

    // Changes after the backup: entries, a place, a category, the recurring item gone.
    insertRow(*db, kCash, { { 0, QDate(2026, 12, 13) }, { 3, 999 } });
    createPlaceTable(*db, QStringLiteral("カード"));
    insertRow(*db, QStringLiteral("場所種類"), { { 1, QStringLiteral("カード") } });
    insertRow(*db, QStringLiteral("費目"), { { 1, QStringLiteral("趣味") } });
    db->execute(QStringLiteral("DELETE FROM \"定期収支\""));
    const QStringList changed = snapshot(*db);
    ASSERT_NE(backedUp, changed);

    // Another connection reading the file keeps the replacement from committing: the
    // ledger stays exactly as it was and the connection goes on working.
    {
        Database reader(ledger.path());
        // The open read transaction holds a shared lock, so restore cannot commit; the short busy
        // timeout keeps the wait brief.
        reader.execute(QStringLiteral("BEGIN; SELECT count(*) FROM \"現金\";"));
        db->setBusyTimeout(50);
        EXPECT_THROW(Backup::restore(*db, path), DatabaseError);
        reader.execute(QStringLiteral("COMMIT"));
        db->setBusyTimeout(Database::kDefaultBusyTimeoutMs);
    }
    // The failed restore leaves no transaction open and the ledger unchanged, whether seen from
    // this connection or from the file.
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(changed, snapshot(*db));
    EXPECT_EQ(changed, snapshotOf(ledger.path()));

    Backup::restore(*db, path);
    EXPECT_EQ(backedUp, snapshot(*db));
    EXPECT_EQ(backedUp, snapshotOf(ledger.path())) << "seen from a new connection";
    // The same connection writes on, with IDs numbered after the restored ones.
    const qint64 id = insertRow(*db, kCash, { { 0, QDate(2026, 12, 14) }, { 3, 1 } });
    // The restored cash table's highest ID is 3, so the next one is 4.
    EXPECT_EQ(4, id);
}

TEST(Backup, ADamagedBackupIsShownAsSuchAndRefused)
{
    TestSupport::TempLedger ledger;
    auto db = ledger.open();
    fill(*db);
    const QString good = Backup::write(*db, ledger.path(), QDate(2026, 12, 12), QTime(9, 0, 0));
    const QStringList before = snapshot(*db);
    // The page size is used to place the damage on page boundaries.
    const qint64 pageSize = [&] {
        Statement query(*db, QStringLiteral("PRAGMA page_size"));
        query.step();
        return query.columnInt64(0);
    }();

    const struct {
        const char* name;
        std::function<void(QFile& file)> damage;
    } cases[] = {
        { "header overwritten", [](QFile& file) { file.seek(0); file.write(QByteArray(100, '\xA5')); } },
        { "a table page overwritten",
          [&](QFile& file) {
              // Page 3 onwards hold the tables' b-trees; garbage where the page header is.
              file.seek(2 * pageSize);
              file.write(QByteArray(64, '\xFF'));
          } },
        { "free-page count wrong (found by the integrity check alone)",
          [](QFile& file) {
              // Offset 36 of the header holds the free-list page count. The pages themselves stay
              // sound, so only the integrity check notices.
              file.seek(36);
              file.write(QByteArray("\x00\x00\x00\x05", 4));
          } },
        { "cut short", [&](QFile& file) { file.resize(pageSize + pageSize / 2); } },
        { "empty", [](QFile& file) { file.resize(0); } },
    };
    int minute = 1;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Each copy is named for its own minute, 10:01, 10:02 and on, so it lists as a backup;
        // minute 1 gives "ldg-2026-12-12-100100.mdb".
        const QString copy = QDir(Backup::folderFor(ledger.path())).filePath(QStringLiteral("ldg-2026-12-12-10%1%2.mdb").arg(minute++, 2, 10, QLatin1Char('0')).arg(QStringLiteral("00")));
        ASSERT_TRUE(QFile::copy(good, copy));
        {
            QFile file(copy);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            row.damage(file);
        }
        Backup::BackupFile listed;
        for (const Backup::BackupFile& file : Backup::backupsOf(ledger.path())) {
            if (file.path == copy)
                listed = file;
        }
        ASSERT_EQ(copy, listed.path);

        const Backup::Summary summary = Backup::inspect(listed);
        EXPECT_FALSE(summary.usable);
        EXPECT_FALSE(summary.problem.isEmpty());
        // Restore refuses the damaged copy and the ledger stays exactly as before.
        EXPECT_THROW(Backup::restore(*db, copy), DatabaseError);
        EXPECT_EQ(before, snapshot(*db));
    }
    // The undamaged original still inspects as usable even with its taken time left empty.
    EXPECT_TRUE(Backup::inspect(Backup::BackupFile { good, {}, 1 }).usable);
}
