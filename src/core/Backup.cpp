/*
 * Makes, lists, prunes, checks and restores copies of an open ledger kept in a backups folder
 * beside it. backupName parses a backup's file name into day, time and sequence. write picks a
 * free name, copies every page into a hidden .part file and renames it once the copy is whole.
 * writeDaily adds the ledger check, the once-a-day rule and pruning. inspectPath checks and counts
 * a file opened read-only, and restore runs that check before copying a backup's pages into the
 * open connection.
 */
#include "core/Backup.h"

#include "core/Tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>

namespace Backup {

namespace {

// completeBaseName keeps everything up to the last dot: "ldg.mdb" gives "ldg" and "my.ldg.mdb"
// gives "my.ldg".
QString nameStem(const QString& ledgerPath) { return QFileInfo(ledgerPath).completeBaseName(); }

QString nameSuffix(const QString& ledgerPath)
{
    const QString suffix = QFileInfo(ledgerPath).suffix();
    // The dot comes with the suffix, so a ledger without one gets backup names ending in the time
    // rather than in a dot.
    return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
}

// Groups 1 to 6 are year, month, day, hour, minute and second, and group 7 is the optional
// sequence. Stem and suffix are escaped so dots in the ledger's name match literally.
// "ldg-2026-12-12-184700-2.mdb" captures 2026, 12, 12, 18, 47, 00 and 2.
QRegularExpression backupName(const QString& ledgerPath)
{
    return QRegularExpression(QStringLiteral("^%1-(\\d{4})-(\\d{2})-(\\d{2})-(\\d{2})(\\d{2})(\\d{2})(?:-(\\d+))?%2$")
                                  .arg(QRegularExpression::escape(nameStem(ledgerPath)),
                                       QRegularExpression::escape(nameSuffix(ledgerPath))));
}

// The temporary name of a backup being written; leftovers of a run that stopped
// mid-copy carry it too, and nothing else does.
QString partName(const QString& finalName) { return QLatin1Char('.') + finalName + QStringLiteral(".part"); }

void removeLeftovers(const QString& folder, const QString& ledgerPath)
{
    const QDir dir(folder);
    // The trailing * also catches a journal left beside a half copy, such as
    // ".ldg-….mdb.part-journal". QDir::Hidden is needed because these names start with a dot.
    const QString pattern = QLatin1Char('.') + nameStem(ledgerPath) + QStringLiteral("-*.part*");
    for (const QString& name : dir.entryList({ pattern }, QDir::Files | QDir::Hidden))
        QFile::remove(dir.filePath(name)); // a half copy: nothing in it is kept anywhere else
}

DatabaseError writeFailure(const QString& folder, int resultCode, const QString& detail)
{
    // Masking with 0xff turns an extended result code into its primary code, so every disk-full
    // variant gets the disk-full text.
    const QString what = (resultCode & 0xff) == SQLITE_FULL
        ? QStringLiteral("ディスクがいっぱいで、家計簿のバックアップをフォルダ %1 に書き込めません。ディスクの空きを作ってください。")
        : QStringLiteral("家計簿のバックアップをフォルダ %1 に書き込めません。フォルダが読み取り専用になっていないか、ディスクに空きがあるかを確かめてください。");
    return DatabaseError(what.arg(QDir::toNativeSeparators(folder)) + QStringLiteral("（%1）").arg(detail), resultCode);
}

// Copies every page of source into destination in one transaction of the destination.
// Returns SQLite's result code (SQLITE_OK when the copy is whole) and the reason.
int copyPages(sqlite3* destination, sqlite3* source, QString* reason)
{
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup) {
        *reason = QString::fromUtf8(sqlite3_errmsg(destination));
        return sqlite3_extended_errcode(destination);
    }
    // Passing -1 copies all remaining pages in one step, so the destination takes the whole copy
    // as a single write transaction.
    const int stepped = sqlite3_backup_step(backup, -1);
    // finish rolls the destination back when the copy did not reach its end.
    const int finished = sqlite3_backup_finish(backup);
    if (stepped == SQLITE_DONE && finished == SQLITE_OK)
        return SQLITE_OK;
    // A failing step's code is the one reported; finish's code is used only when the step itself
    // completed.
    const int rc = stepped != SQLITE_DONE ? stepped : finished;
    *reason = QString::fromUtf8(sqlite3_errstr(rc));
    if (sqlite3_errcode(destination) != SQLITE_OK)
        *reason += QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(destination));
    return rc;
}

Summary inspectPath(const QString& path)
{
    Summary summary;
    summary.file.path = path;
    try {
        Database db = Database::openReadOnly(path);
        {
            Statement check(db, QStringLiteral("PRAGMA integrity_check"));
            QStringList findings;
            // At most three findings are read. A sound file yields exactly one row, "ok", which is
            // the only result the comparison accepts.
            while (check.step() && findings.size() < 3)
                findings << check.columnText(0);
            if (findings != QStringList { QStringLiteral("ok") }) {
                summary.problem = QStringLiteral("このバックアップは壊れています（integrity_check: %1）。")
                                      .arg(findings.join(QStringLiteral("; ")));
                return summary;
            }
        }
        const QStringList missing = missingLedgerTables(db);
        if (!missing.isEmpty()) {
            summary.problem = QStringLiteral("このファイルは家計簿ではありません（テーブル「%1」がありません）。")
                                  .arg(missing.join(QStringLiteral("」「")));
            return summary;
        }
        // DISTINCT folds rows repeated exactly, so a name registered twice counts as one place.
        // Names whose table is fixed or missing still count.
        Statement places(db, QStringLiteral("SELECT DISTINCT \"場所\" FROM \"場所種類\" WHERE \"場所\" IS NOT NULL"));
        QSet<QString> counted; // by tableNameKey(): SQLite finds table names regardless of ASCII case
        while (places.step()) {
            const QString name = places.columnText(0);
            ++summary.places;
            // Fixed names, a table already counted under a name differing in ASCII case, and names
            // without a table add no entries. "Card" and "card" are two places but one table's
            // rows.
            if (isFixedTableName(name) || counted.contains(tableNameKey(name)) || !tableExists(db, name))
                continue;
            counted.insert(tableNameKey(name));
            Statement count(db, QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(name)));
            if (count.step())
                summary.entries += count.columnInt64(0);
        }
        summary.usable = true;
    } catch (const DatabaseError& error) {
        summary.problem = QStringLiteral("このバックアップは読めないか、壊れています。\n%1").arg(error.message());
        summary.usable = false;
    }
    return summary;
}

} // namespace

QString folderFor(const QString& ledgerPath)
{
    return QFileInfo(ledgerPath).dir().filePath(QStringLiteral("backups"));
}

QList<BackupFile> backupsOf(const QString& ledgerPath)
{
    const QDir dir(folderFor(ledgerPath));
    const QRegularExpression pattern = backupName(ledgerPath);
    QList<BackupFile> files;
    for (const QString& name : dir.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
        // A name that fits the pattern but holds an impossible date or time, such as month 13, is
        // not taken as a backup.
        if (!day.isValid() || !time.isValid())
            continue;
        BackupFile file;
        file.path = dir.filePath(name);
        file.taken = QDateTime(day, time);
        file.sequence = match.captured(7).isEmpty() ? 1 : match.captured(7).toInt();
        files << file;
    }
    // Newest first. Within one second the higher sequence comes first, so "-2" lists before the
    // unsuffixed name.
    std::sort(files.begin(), files.end(), [](const BackupFile& a, const BackupFile& b) {
        if (a.taken != b.taken)
            return a.taken > b.taken;
        return a.sequence > b.sequence;
    });
    return files;
}

bool hasBackupOf(const QString& ledgerPath, const QDate& day)
{
    const QList<BackupFile> files = backupsOf(ledgerPath);
    return std::any_of(files.begin(), files.end(), [&](const BackupFile& file) { return file.taken.date() == day; });
}

QString write(Database& db, const QString& ledgerPath, const QDate& day, const QTime& time)
{
    const QString folder = folderFor(ledgerPath);
    // mkpath fails when, for instance, a file stands at the folder's path. SQLITE_CANTOPEN then
    // serves as the code for the user's text.
    if (!QDir().mkpath(folder))
        throw writeFailure(folder, SQLITE_CANTOPEN, QStringLiteral("mkdir %1").arg(folder));
    // Half copies from an interrupted earlier run are cleared first, so they never pile up.
    removeLeftovers(folder, ledgerPath);

    const QDir dir(folder);
    const QString stamp = day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('-') + time.toString(QStringLiteral("HHmmss"));
    QString finalName;
    // Sequence 1 has no suffix. Each name already taken moves on to "-2", "-3" and so on until one
    // is free.
    for (int sequence = 1;; ++sequence) {
        finalName = nameStem(ledgerPath) + QLatin1Char('-') + stamp
            + (sequence > 1 ? QStringLiteral("-%1").arg(sequence) : QString()) + nameSuffix(ledgerPath);
        if (!QFileInfo::exists(dir.filePath(finalName)))
            break;
    }
    const QString finalPath = dir.filePath(finalName);
    const QString partPath = dir.filePath(partName(finalName));

    int rc = SQLITE_OK;
    QString reason;
    try {
        Database copy(partPath, Database::Create::Yes);
        rc = copyPages(copy.handle(), db.handle(), &reason);
    } catch (const DatabaseError& error) {
        rc = error.extendedCode() ? error.extendedCode() : SQLITE_CANTOPEN;
        reason = QString::fromUtf8(sqlite3_errstr(rc)) + QStringLiteral(": ") + partPath;
    }
    if (rc != SQLITE_OK) {
        // On any failure the part file and its journal go, so the folder keeps no half copy.
        removeLeftovers(folder, ledgerPath);
        throw writeFailure(folder, rc, reason);
    }
    // The rename comes only after a whole copy, so a backup's name never holds a partial file.
    if (!QFile::rename(partPath, finalPath)) {
        removeLeftovers(folder, ledgerPath);
        throw writeFailure(folder, SQLITE_CANTOPEN, QStringLiteral("rename %1").arg(finalPath));
    }
    return finalPath;
}

QStringList prune(const QString& ledgerPath, const QString& keep, int kept)
{
    const QList<BackupFile> files = backupsOf(ledgerPath);
    const bool keepIsThere = std::any_of(files.begin(), files.end(), [&](const BackupFile& file) { return file.path == keep; });
    // room counts the other backups that stay beside keep: with kept 14 and keep listed, 13 stay.
    // A kept below 1 still keeps one.
    int room = std::max(kept, 1) - (keepIsThere ? 1 : 0);
    QStringList removed;
    // Files are newest first, so the first room backups are spared and every older one is removed.
    // keep is skipped wherever its name sorts it, even last after the clock was set back.
    for (const BackupFile& file : files) {
        if (file.path == keep)
            continue;
        if (room > 0) {
            --room;
            continue;
        }
        // One that cannot be removed stays: an extra copy loses nothing.
        if (QFile::remove(file.path))
            removed << file.path;
    }
    return removed;
}

DailyResult writeDaily(Database& db, const QString& ledgerPath, const QDate& day, const QTime& time)
{
    DailyResult result;
    if (!missingLedgerTables(db).isEmpty()) {
        result.outcome = DailyOutcome::NotALedger;
        return result;
    }
    // Any backup dated that day counts, whatever its time.
    if (hasBackupOf(ledgerPath, day)) {
        result.outcome = DailyOutcome::AlreadyTaken;
        return result;
    }
    result.path = write(db, ledgerPath, day, time);
    result.outcome = DailyOutcome::Written;
    // Pruning runs only after a successful write, and the list of what it removed is dropped.
    prune(ledgerPath, result.path);
    return result;
}

Summary inspect(const BackupFile& file)
{
    Summary summary = inspectPath(file.path);
    // The listed entry replaces the bare path that inspectPath set, so its time and sequence are
    // kept.
    summary.file = file;
    return summary;
}

void restore(Database& db, const QString& backupPath)
{
    const Summary summary = inspectPath(backupPath);
    if (!summary.usable)
        throw DatabaseError(QStringLiteral("このバックアップからは復元できません。家計簿は元のままです。別のバックアップを選んでください。\n")
                            + summary.problem);
    // The copy must run in a transaction of its own on this connection, so one that is already
    // open is refused as busy.
    if (db.inTransaction())
        throw DatabaseError(databaseFailureText(SQLITE_BUSY, QStringLiteral("restore: a transaction is open")), SQLITE_BUSY);
    Database source = Database::openReadOnly(backupPath);
    QString reason;
    // Here db is the destination; if the copy cannot finish, backup_finish rolls the ledger back.
    const int rc = copyPages(db.handle(), source.handle(), &reason);
    if (rc != SQLITE_OK)
        throw DatabaseError(QStringLiteral("バックアップから復元できませんでした。家計簿は元のままです。\n")
                                + databaseFailureText(rc, QStringLiteral("restore: %1").arg(reason)),
                            rc);
}

}
