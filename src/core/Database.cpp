/*
 * Wraps SQLite connections, prepared statements and units of work, and turns each failing result
 * code into a DatabaseError whose text for the user databaseFailureText picks by the primary code.
 * A Database owns one connection, opened without SQLite's per-connection mutex, and confirms when
 * it opens that the file reads as a database. Statement borrows that connection and reports its
 * failures through Database::check. Transaction shares the connection's m_openUnits count with
 * Database: the outermost unit runs BEGIN IMMEDIATE and inner units run named savepoints, and a
 * unit that is not committed, or whose commit fails, rolls back what it began.
 */
#include "core/Database.h"

#include <sqlite3.h>

#include <QDate>

#include <atomic>

DatabaseError::DatabaseError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

DatabaseError::DatabaseError(const QString& message, int resultCode)
    : std::runtime_error(message.toStdString())
    , m_resultCode(resultCode)
{
}

// code() already masks the extended code down to its primary byte, so extended busy and locked
// codes count as busy too.
bool DatabaseError::isBusy() const { return code() == SQLITE_BUSY || code() == SQLITE_LOCKED; }

QString databaseFailureText(int resultCode, const QString& detail)
{
    QString text;
    // Masking with 0xff turns an extended code into its primary one. For example,
    // SQLITE_IOERR_WRITE (778 = 3 × 256 + 10) lands on SQLITE_IOERR (10).
    switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        text = QStringLiteral("別のプログラムが家計簿のファイルを使っています。しばらく待ってから、もう一度試してください。");
        break;
    case SQLITE_FULL:
        text = QStringLiteral("ディスクがいっぱいで、家計簿のファイルに書き込めません。ディスクの空きを作ってから、もう一度試してください。");
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        text = QStringLiteral("家計簿のファイルを開けないか、書き込めません。ファイルがあるか、ファイルとフォルダが読み取り専用になっていないかを確かめてください。");
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        text = QStringLiteral("家計簿のファイルが壊れているか、家計簿のファイルではありません。バックアップがあれば、それと置き換えてください。");
        break;
    case SQLITE_IOERR:
        text = QStringLiteral("家計簿のファイルの読み書きに失敗しました。ディスクやその接続を確かめてから、もう一度試してください。");
        break;
    default:
        text = QStringLiteral("家計簿のファイルの処理に失敗しました。もう一度試しても続くときは、ファイルを確かめてください。");
        break;
    }
    // An empty detail adds nothing, so the text never ends in empty parentheses.
    if (!detail.isEmpty())
        text += QStringLiteral("（%1）").arg(detail);
    return text;
}

// Create::No leaves out SQLITE_OPEN_CREATE, so a missing file fails to open instead of being made.
Database::Database(const QString& path, Create create)
    : Database(path, create == Create::Yes ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READWRITE)
{
}

Database Database::openReadOnly(const QString& path) { return Database(path, SQLITE_OPEN_READONLY); }

Database::Database(const QString& path, int flags)
    : m_path(path)
{
    // The program uses each connection from one thread only: SQLite's per-call locking of
    // the connection is work without use (a million-row read makes millions of calls).
    flags |= SQLITE_OPEN_NOMUTEX;
    const QByteArray utf8 = path.toUtf8();
    const int rc = sqlite3_open_v2(utf8.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still leave an allocated handle that carries the message and must be
        // closed. A null handle means SQLite could not allocate one at all.
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DatabaseError(databaseFailureText(rc, QStringLiteral("open: %1").arg(message)), rc);
    }
    // With extended codes, extendedCode() keeps the detail, while code() and databaseFailureText
    // still work on the primary byte.
    sqlite3_extended_result_codes(m_db, 1);
    // The connection takes the process-wide default as it stands at the moment of opening.
    setBusyTimeout(defaultBusyTimeout());
    try {
        // A file that is not a database only shows itself on the first read.
        execute(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // Foreign keys are enforced per connection, so this runs on every open.
        execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

Database::~Database()
{
    // A moved-from Database holds a null handle and closes nothing.
    if (m_db)
        sqlite3_close_v2(m_db);
}

// The moved-from object is left with no handle and no open units.
Database::Database(Database&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
    , m_path(std::move(other.m_path))
    , m_openUnits(std::exchange(other.m_openUnits, 0))
{
}

Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        // sqlite3_close_v2 defers the close until the statements still prepared on that handle are
        // finalized.
        if (m_db)
            sqlite3_close_v2(m_db);
        m_db = std::exchange(other.m_db, nullptr);
        m_path = std::move(other.m_path);
        m_openUnits = std::exchange(other.m_openUnits, 0);
    }
    return *this;
}

namespace {
// Read only when a connection opens, so a change affects connections opened afterwards. It is
// atomic because it is process-wide.
std::atomic<int> busyTimeoutForNewConnections { Database::kDefaultBusyTimeoutMs };
}

void Database::setBusyTimeout(int milliseconds) { sqlite3_busy_timeout(m_db, milliseconds); }
void Database::setDefaultBusyTimeout(int milliseconds) { busyTimeoutForNewConnections = milliseconds; }
int Database::defaultBusyTimeout() { return busyTimeoutForNewConnections; }

// Autocommit is on whenever no transaction is open, including after SQLite has rolled one back on
// its own.
bool Database::inTransaction() const { return m_db && !sqlite3_get_autocommit(m_db); }

void Database::check(int rc, const char* what) const
{
    // SQLITE_ROW and SQLITE_DONE count as success, so results from step can pass through here.
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    // The detail names the operation before SQLite's message, e.g. "prepare: …", and
    // databaseFailureText puts it in parentheses.
    const QString detail = QStringLiteral("%1: %2").arg(QString::fromUtf8(what), QString::fromUtf8(sqlite3_errmsg(m_db)));
    throw DatabaseError(databaseFailureText(rc, detail), rc);
}

void Database::execute(const QString& sql)
{
    char* error = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // sqlite3_exec runs the statements in the text one after another and stops at the first
    // failure, so earlier statements of a script may already have run when this throws.
    const int rc = sqlite3_exec(m_db, utf8.constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // SQLite allocates the message, which must be freed with sqlite3_free. When it gives none,
        // the generic text for rc is used.
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        throw DatabaseError(databaseFailureText(rc, message), rc);
    }
}

qint64 Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(m_db); }
int Database::changes() const { return sqlite3_changes(m_db); }

Statement::Statement(Database& db, const QString& sql)
    : m_db(&db)
{
    const QByteArray utf8 = sql.toUtf8();
    // A failed prepare throws from the constructor, so the destructor does not run for it.
    db.check(sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &m_stmt, nullptr), "prepare");
}

// A moved-from statement holds null, which sqlite3_finalize accepts.
Statement::~Statement() { sqlite3_finalize(m_stmt); }

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db)
    , m_stmt(std::exchange(other.m_stmt, nullptr))
{
}

void Statement::bind(int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is destroyed when bind returns.
    m_db->check(sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT), "bind");
}

void Statement::bind(int index, qint64 value) { m_db->check(sqlite3_bind_int64(m_stmt, index, value), "bind"); }
void Statement::bind(int index, double value) { m_db->check(sqlite3_bind_double(m_stmt, index, value), "bind"); }
void Statement::bindNull(int index) { m_db->check(sqlite3_bind_null(m_stmt, index), "bind"); }

void Statement::bind(int index, const QVariant& value)
{
    // An invalid variant and a null one both go in as SQL NULL.
    if (!value.isValid() || value.isNull()) {
        bindNull(index);
        return;
    }
    // Integer-like types, bool included, are stored as 64-bit integers, so true is stored as 1.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        bind(index, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        bind(index, value.toDouble());
        return;
    case QMetaType::QDate:
        // Dates go in as yyyy-MM-dd text, which sorts in date order when compared as text.
        bind(index, value.toDate().toString(Qt::ISODate));
        return;
    default:
        // Every other type is bound as its string form.
        bind(index, value.toString());
    }
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    // Any result other than ROW or DONE goes to check, which throws for it.
    if (rc == SQLITE_DONE)
        return false;
    m_db->check(rc, "step");
    return false;
}

void Statement::reset()
{
    // reset rewinds the statement for another run. clear_bindings sets every parameter back to
    // NULL, so no value from the last run carries over.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }
bool Statement::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
int Statement::columnType(int column) const { return sqlite3_column_type(m_stmt, column); }
qint64 Statement::columnInt64(int column) const { return sqlite3_column_int64(m_stmt, column); }
double Statement::columnDouble(int column) const { return sqlite3_column_double(m_stmt, column); }

QString Statement::columnText(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    const int bytes = sqlite3_column_bytes(m_stmt, column);
    // A NULL column gives a null pointer and a null QString. The byte count is read after the text
    // call, so it measures the UTF-8 form.
    return text ? QString::fromUtf8(text, bytes) : QString();
}

const char* Statement::columnUtf8(int column, int* length) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    *length = sqlite3_column_bytes(m_stmt, column);
    // The bytes belong to SQLite and stay valid only until the next step, reset or finalize on
    // this statement.
    return text;
}

QVariant Statement::columnValue(int column) const
{
    // BLOB columns fall to the default and come back as text.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(columnInt64(column));
    case SQLITE_FLOAT:
        return QVariant(columnDouble(column));
    default:
        return QVariant(columnText(column));
    }
}

namespace {
// The counter is process-wide, so savepoint names never repeat across connections; the first
// savepoint is orlaby_1.
std::atomic<int> savepointCounter { 0 };

// Reports success as a bool instead of throwing, because rollBack, its only caller here, is
// noexcept.
bool run(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
}

Transaction::Transaction(Database& db)
    : m_db(db)
{
    // m_openUnits says whether a unit of ours is open, and autocommit says whether SQLite's
    // transaction still is. When a unit is counted but no transaction is open, the outer
    // transaction is gone.
    if (!m_db.inTransaction()) {
        // An outer unit of ours is still counted, but SQLite has rolled its transaction
        // back (a full disk, say): writing on would store each statement on its own.
        if (m_db.m_openUnits > 0)
            throw DatabaseError(databaseFailureText(SQLITE_ABORT, QStringLiteral("the enclosing transaction was rolled back")), SQLITE_ABORT);
        // IMMEDIATE takes the write lock at once, so a busy file fails here, after the busy
        // timeout, instead of at the first write.
        m_db.execute(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        // For example, if two savepoints were made earlier in the process, this one is named
        // orlaby_3.
        m_name = QStringLiteral("orlaby_%1").arg(++savepointCounter);
        m_db.execute(QStringLiteral("SAVEPOINT ") + m_name);
    }
    // The unit is counted only after BEGIN or SAVEPOINT succeeds. A throw above leaves the count
    // unchanged, and no destructor runs for it.
    ++m_db.m_openUnits;
}

Transaction::~Transaction()
{
    // A unit that was committed, or that failed its commit, has already been ended.
    if (m_done)
        return;
    // Rolling back cannot lose anything the user has been told is stored: nothing was
    // committed.
    rollBack();
    end();
}

void Transaction::commit()
{
    // A second commit would commit or release what this unit no longer owns.
    if (m_done)
        throw DatabaseError(databaseFailureText(SQLITE_MISUSE, QStringLiteral("unit already ended")), SQLITE_MISUSE);
    try {
        // Releasing an inner savepoint only folds its changes into the outer transaction. Nothing
        // is stored until the outermost COMMIT.
        m_db.execute(m_name.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + m_name);
    } catch (const DatabaseError&) {
        // A COMMIT refused as busy leaves the transaction open for a retry; nobody will
        // retry it, and every later write would join it, so it goes now.
        rollBack();
        end();
        throw;
    }
    end();
}

void Transaction::end() noexcept
{
    // m_done guards every path, so end runs once per unit and the count returns to its value
    // before the constructor.
    m_done = true;
    --m_db.m_openUnits;
}

void Transaction::rollBack() noexcept
{
    sqlite3* db = m_db.handle();
    // With autocommit on, no transaction is open: SQLite has rolled it back already, or an inner
    // unit's fallback below has ended it.
    if (!db || sqlite3_get_autocommit(db))
        return; // SQLite has rolled the whole transaction back already
    if (m_name.isEmpty()) {
        if (run(db, "ROLLBACK"))
            return;
    } else {
        const QByteArray name = m_name.toUtf8();
        // ROLLBACK TO undoes the savepoint's changes but keeps the savepoint. RELEASE then removes
        // it, leaving the outer transaction as it was before this unit.
        if (run(db, QByteArray("ROLLBACK TO " + name).constData()) && run(db, QByteArray("RELEASE " + name).constData()))
            return;
    }
    // The rollback itself failed. The transaction must not stay open, so everything the
    // connection is doing stops and the whole transaction goes, outer units included
    // (they then fail at their own commit, which finds no transaction).
    for (sqlite3_stmt* statement = sqlite3_next_stmt(db, nullptr); statement; statement = sqlite3_next_stmt(db, statement))
        sqlite3_reset(statement);
    // Checked again after the resets, and the result of this last ROLLBACK is not examined,
    // because nothing further is tried.
    if (!sqlite3_get_autocommit(db))
        run(db, "ROLLBACK");
}

QString quoteIdentifier(const QString& name)
{
    // For example, a"b becomes "a""b", so no name can close the quotes early.
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
