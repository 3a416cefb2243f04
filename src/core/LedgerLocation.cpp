/*
 * Finds the ledger file and, on the very first start, makes an empty ledger from the schema script
 * built into the program. resolve prefers a ldg.mdb beside the program and otherwise uses the
 * per-user path. prepareFirstStart then creates the folder and file only when neither exists.
 */
#include "core/LedgerLocation.h"

#include "core/Tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

// kEmptyLedgerSql: data/ldg.sql, written into the build at configure time.
#include "ldg_sql.inc"

namespace LedgerLocation {

QString besideProgram(const QString& appDir) { return QDir(appDir).filePath(QStringLiteral("ldg.mdb")); }

QString userLedger()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("ldg/ldg.mdb"));
}

QString resolve(const QString& appDir)
{
    const QString beside = besideProgram(appDir);
    return QFileInfo::exists(beside) ? beside : userLedger();
}

QString emptyLedgerScript() { return QString::fromUtf8(kEmptyLedgerSql); }

FirstStartResult prepareFirstStart(const QString& path)
{
    const QFileInfo file(path);
    // A folder that is there without the file means a ledger that has gone, so nothing is made.
    if (file.exists() || file.dir().exists())
        return {};
    if (!QDir().mkpath(file.absolutePath()))
        return { FirstStart::Failed, QStringLiteral("フォルダ %1 を作れませんでした。").arg(QDir::toNativeSeparators(file.absolutePath())) };
    // Made under another name and renamed, so that a crash leaves no half-made ledger.
    const QString partial = path + QStringLiteral(".new");
    // A .new file left by an earlier attempt is removed first, so the script runs on a fresh file.
    QFile::remove(partial);
    try {
        createDatabaseFromScript(partial, emptyLedgerScript());
    } catch (const DatabaseError& error) {
        QFile::remove(partial);
        return { FirstStart::Failed, error.message() };
    }
    // QFile::rename does not overwrite an existing target, so a file that appeared in the meantime
    // makes this fail instead of being replaced.
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        return { FirstStart::Failed, QStringLiteral("%1 を作れませんでした。").arg(QDir::toNativeSeparators(path)) };
    }
    return { FirstStart::Created, QString() };
}

}
