#include "core/Database.h"

#include <sqlite3.h>

#include <QDate>

#include <atomic>

DatabaseError::DatabaseError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

Database::Database(const QString& path, Create create)
    : m_path(path)
{
    int flags = SQLITE_OPEN_READWRITE;
    if (create == Create::Yes)
        flags |= SQLITE_OPEN_CREATE;
    const QByteArray utf8 = path.toUtf8();
    const int rc = sqlite3_open_v2(utf8.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DatabaseError(QStringLiteral("%1: %2").arg(path, message));
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 2000);
    try {
        // A file that is not a database only shows itself on the first read.
        execute(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }
}

Database::~Database()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

Database::Database(Database&& other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
    , m_path(std::move(other.m_path))
{
}

Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        if (m_db)
            sqlite3_close_v2(m_db);
        m_db = std::exchange(other.m_db, nullptr);
        m_path = std::move(other.m_path);
    }
    return *this;
}

void Database::check(int rc, const char* what) const
{
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    throw DatabaseError(QStringLiteral("%1: %2").arg(QString::fromUtf8(what), QString::fromUtf8(sqlite3_errmsg(m_db))));
}

void Database::execute(const QString& sql)
{
    char* error = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_exec(m_db, utf8.constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(error);
        throw DatabaseError(message);
    }
}

qint64 Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(m_db); }
int Database::changes() const { return sqlite3_changes(m_db); }

Statement::Statement(Database& db, const QString& sql)
    : m_db(&db)
{
    const QByteArray utf8 = sql.toUtf8();
    db.check(sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &m_stmt, nullptr), "prepare");
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db)
    , m_stmt(std::exchange(other.m_stmt, nullptr))
{
}

void Statement::bind(int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    m_db->check(sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT), "bind");
}

void Statement::bind(int index, qint64 value) { m_db->check(sqlite3_bind_int64(m_stmt, index, value), "bind"); }
void Statement::bind(int index, double value) { m_db->check(sqlite3_bind_double(m_stmt, index, value), "bind"); }
void Statement::bindNull(int index) { m_db->check(sqlite3_bind_null(m_stmt, index), "bind"); }

void Statement::bind(int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        bindNull(index);
        return;
    }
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
        bind(index, value.toDate().toString(Qt::ISODate));
        return;
    default:
        bind(index, value.toString());
    }
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_db->check(rc, "step");
    return false;
}

void Statement::reset()
{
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
    return text ? QString::fromUtf8(text, bytes) : QString();
}

const char* Statement::columnUtf8(int column, int* length) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    *length = sqlite3_column_bytes(m_stmt, column);
    return text;
}

QVariant Statement::columnValue(int column) const
{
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
std::atomic<int> savepointCounter { 0 };
}

Transaction::Transaction(Database& db)
    : m_db(db)
    , m_name(QStringLiteral("orlaby_%1").arg(++savepointCounter))
{
    m_db.execute(QStringLiteral("SAVEPOINT ") + m_name);
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    // Rolling back cannot lose anything the user has been told is stored: nothing was
    // committed. A failure here leaves the savepoint to the connection's own rollback.
    try {
        m_db.execute(QStringLiteral("ROLLBACK TO ") + m_name);
        m_db.execute(QStringLiteral("RELEASE ") + m_name);
    } catch (...) {
    }
}

void Transaction::commit()
{
    m_db.execute(QStringLiteral("RELEASE ") + m_name);
    m_done = true;
}

QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
