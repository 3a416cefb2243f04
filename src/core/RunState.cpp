#include "core/RunState.h"

#include "core/LedgerLocation.h"
#include "core/Tables.h"

#include <QDir>
#include <QLockFile>

#include <sqlite3.h>

RunState::RunState(QString appDir)
    : m_appDir(std::move(appDir))
    , m_ledgerPath(LedgerLocation::resolve(m_appDir))
{
}

// The connection goes before the lock: the ledger is free only once nothing holds it.
RunState::~RunState()
{
    closeConnection();
    releaseLedgerLock();
}

QString RunState::databasePath() const { return m_ledgerPath; }

QString RunState::lockPath() const { return databasePath() + QStringLiteral(".lock"); }

RunState::LedgerLock RunState::lockLedger()
{
    if (m_lock && m_lock->isLocked())
        return LedgerLock::Taken;
    auto lock = std::make_unique<QLockFile>(lockPath());
    // A lock is never stale for its age, only when the program that made it has ended
    // (QLockFile checks the process named in it): a run may hold the ledger for days.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return LedgerLock::Taken;
    }
    if (lock->error() == QLockFile::LockFailedError) {
        m_lock = std::move(lock); // kept unlocked, to tell who holds it
        return LedgerLock::HeldElsewhere;
    }
    m_lock.reset();
    return LedgerLock::Unavailable;
}

void RunState::releaseLedgerLock()
{
    if (m_lock && m_lock->isLocked())
        m_lock->unlock();
    m_lock.reset();
}

QString RunState::lockHolder() const
{
    if (!m_lock)
        return QString();
    qint64 pid = 0;
    QString hostName, application;
    if (!m_lock->getLockInfo(&pid, &hostName, &application))
        return QString();
    return QStringLiteral("%1, PID %2, %3").arg(application).arg(pid).arg(hostName);
}

bool RunState::openConnection()
{
    m_connectionError.clear();
    m_connectionProblem = ConnectionProblem::None;
    try {
        auto db = std::make_unique<Database>(databasePath());
        // SQLite opens an empty (zero-byte) file as an empty database: only the tables
        // tell a ledger from any other file.
        const QStringList missing = missingLedgerTables(*db);
        if (!missing.isEmpty()) {
            m_connectionProblem = ConnectionProblem::NotALedger;
            m_connectionError = QStringLiteral("%1 は家計簿のファイルではありません（テーブル「%2」がありません）。")
                                    .arg(databasePath(), missing.join(QStringLiteral("」「")));
            return false;
        }
        m_db = std::move(db);
        return true;
    } catch (const DatabaseError& error) {
        m_db.reset();
        if (error.isBusy())
            m_connectionProblem = ConnectionProblem::Busy;
        else if (error.code() == SQLITE_NOTADB)
            m_connectionProblem = ConnectionProblem::NotALedger;
        else
            m_connectionProblem = ConnectionProblem::CannotOpen;
        m_connectionError = m_connectionProblem == ConnectionProblem::NotALedger
            ? QStringLiteral("%1 は家計簿のファイルではありません。\n%2").arg(databasePath(), error.message())
            : error.message();
        return false;
    }
}

void RunState::closeConnection()
{
    place.close();
    m_db.reset();
}

Database& RunState::db()
{
    if (!m_db) {
        QString text = QStringLiteral("家計簿 %1 が開かれていません。").arg(databasePath());
        if (!m_connectionError.isEmpty())
            text += QLatin1Char('\n') + m_connectionError;
        throw DatabaseError(text);
    }
    return *m_db;
}

bool RunState::settleOwedYearRecord()
{
    if (!m_owedYear)
        return true;
    if (!m_db)
        return false;
    try {
        AddYear(*m_db, *m_owedYear);
        m_owedYear.reset();
        return true;
    } catch (const DatabaseError&) {
        // Still owed; the user's next write tries again. Nothing but the year's entry in the
        // year list is at stake, and that list offers this year all the same.
        return false;
    }
}

bool OpenPlaceTable(RunState& state, const QString& name)
{
    state.place.close();
    state.placeError.clear();
    try {
        state.place.open(state.db(), name);
        return true;
    } catch (const DatabaseError& error) {
        state.placeError = error.message();
        return false;
    }
}
