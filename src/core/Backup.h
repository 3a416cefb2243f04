#pragma once
// Copies of the ledger kept beside it, and putting one back.
//
// A backup is a whole ledger written with SQLite's online backup API from the open
// connection into the folder "backups" beside the ledger, named by the day and time it was
// taken: "ldg-2026-12-12-184700.mdb" for ldg.mdb ("-2", "-3"… before the suffix when that
// name is taken already). It is written under a temporary name and renamed, so a crash
// leaves no half backup under a backup's name. Only files named so are backups: anything
// else in the folder is never listed, counted or removed.
//
// The day of a backup is the caller's (the program's clock), the time of day is the
// system's: one backup a day is decided by the clock's today.

#include "core/Database.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

namespace Backup {

// How many backups the folder keeps.
inline constexpr int kKept = 14;

// "<folder of the ledger>/backups".
QString folderFor(const QString& ledgerPath);

struct BackupFile {
    QString path;
    QDateTime taken; // from the name
    int sequence = 1; // 2, 3… for a second backup within the same second
};
// The backups of the ledger at ledgerPath, newest first.
QList<BackupFile> backupsOf(const QString& ledgerPath);
// Whether a backup of that day is there.
bool hasBackupOf(const QString& ledgerPath, const QDate& day);

// Writes a backup of the ledger open on db (the file at ledgerPath) and returns its path.
// Throws DatabaseError, with the user's text, when it cannot be written; nothing is left
// in the folder then.
QString write(Database& db, const QString& ledgerPath, const QDate& day, const QTime& time);

// Removes the oldest backups beyond `kept`. The backup at `keep` (the one just written)
// stays whatever its name says, so a clock set back never removes the newest copy, and
// the only backup is never removed. Returns the paths removed.
QStringList prune(const QString& ledgerPath, const QString& keep, int kept = kKept);

enum class DailyOutcome { Written, AlreadyTaken, NotALedger };
struct DailyResult {
    DailyOutcome outcome = DailyOutcome::AlreadyTaken;
    QString path; // the backup written
};
// The day's backup: when the folder holds none of that day and db is a ledger, writes one
// and prunes the folder. Throws DatabaseError as write() does; nothing is pruned then.
DailyResult writeDaily(Database& db, const QString& ledgerPath, const QDate& day, const QTime& time);

// What a backup holds, read without writing anything into it.
struct Summary {
    BackupFile file;
    bool usable = false; // opens, passes the integrity check and is a ledger
    QString problem; // why it is not usable, for the user
    int places = 0;
    qint64 entries = 0; // summed over the place tables
};
Summary inspect(const BackupFile& file);

// Puts the backup's whole content in place of the ledger open on db, in one transaction of
// that connection: the ledger is replaced whole or, when anything fails, left as it was.
// The connection stays open (and the program's lock held) throughout. A backup that is not
// usable is refused. Throws DatabaseError with the user's text.
void restore(Database& db, const QString& backupPath);

}
