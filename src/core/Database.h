#pragma once
// A thin RAII layer over the SQLite C API. Storage throws DatabaseError; windows catch it at
// the action boundary and tell the user. Values are always bound, identifiers always quoted.

#include <QString>
#include <QVariant>

#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// message() is the text for the user: in Japanese, what happened and what to do, with
// SQLite's own words in parentheses when the failure came from SQLite.
class DatabaseError : public std::runtime_error {
public:
    // A refusal of the program's own; code() is 0.
    explicit DatabaseError(const QString& message);
    // A failure SQLite reported with this result code (extended codes are kept).
    DatabaseError(const QString& message, int resultCode);
    QString message() const { return QString::fromStdString(what()); }
    // SQLite's primary result code (SQLITE_BUSY, SQLITE_FULL…), 0 for the program's own refusals.
    int code() const { return m_resultCode & 0xff; }
    int extendedCode() const { return m_resultCode; }
    bool isBusy() const;

private:
    int m_resultCode = 0;
};

// The user's text for a failure SQLite reported: what happened and what to do, chosen by
// the primary result code, with detail (SQLite's English words) in parentheses after it.
QString databaseFailureText(int resultCode, const QString& detail);

class Database {
public:
    enum class Create { No, Yes };

    // Opens an existing file read-write. With Create::No a missing file is an error, so a
    // ledger that has moved is reported instead of silently replaced by an empty one.
    explicit Database(const QString& path, Create create = Create::No);
    // Opens an existing file that nothing may write through this connection (a backup
    // being looked at, say).
    static Database openReadOnly(const QString& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;

    sqlite3* handle() const { return m_db; }
    QString path() const { return m_path; }

    // How long a statement waits for another connection's lock before it fails as busy.
    static constexpr int kDefaultBusyTimeoutMs = 5000;
    void setBusyTimeout(int milliseconds);
    // The wait every connection opened from now on starts with (tests shorten it).
    static void setDefaultBusyTimeout(int milliseconds);
    static int defaultBusyTimeout();

    // Runs SQL text without parameters (schema scripts, PRAGMAs, savepoint control).
    void execute(const QString& sql);
    qint64 lastInsertRowId() const;
    int changes() const;

    // Throws DatabaseError with the user's text for rc when rc is not a success code.
    void check(int rc, const char* what) const;

    // Whether the connection is inside a transaction (not in autocommit).
    bool inTransaction() const;

private:
    friend class Transaction;
    Database(const QString& path, int openFlags);
    sqlite3* m_db = nullptr;
    QString m_path;
    // Units of work open on this connection, to tell a nested unit whose outer unit SQLite
    // has already rolled back (after a full disk, say) from a new outermost one.
    int m_openUnits = 0;
};

class Statement {
public:
    Statement(Database& db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept;

    // Parameters are 1-based, as in SQLite.
    void bind(int index, const QString& text);
    void bind(int index, qint64 value);
    void bind(int index, int value) { bind(index, static_cast<qint64>(value)); }
    void bind(int index, double value);
    void bindNull(int index);
    // Null, text, integer, double, bool and QDate (as ISO text) are taken.
    void bind(int index, const QVariant& value);

    // Returns true while a row is available.
    bool step();
    void reset();

    int columnCount() const;
    bool isNull(int column) const;
    qint64 columnInt64(int column) const;
    double columnDouble(int column) const;
    QString columnText(int column) const;
    // The stored value with its storage class kept: null, qint64, double or QString.
    QVariant columnValue(int column) const;
    // Raw UTF-8 bytes and their length; valid until the next step.
    const char* columnUtf8(int column, int* length) const;
    int columnType(int column) const;

private:
    Database* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// A unit of work. Begins in the constructor, must be committed explicitly, and rolls back
// in the destructor otherwise. The outermost unit is BEGIN IMMEDIATE … COMMIT, so a file
// another program is writing is found busy at the start; units inside it are SAVEPOINTs,
// whose commit only releases the savepoint while the outer unit still decides.
//
// Whatever happens, a unit that ends (committed, failed to commit, or destroyed) leaves the
// connection outside any transaction it started: a commit that fails rolls the unit back
// there and then and throws, so no later write can be swallowed by a transaction that was
// never going to commit.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws DatabaseError when the unit could not be stored; it is rolled back by then.
    void commit();

private:
    void rollBack() noexcept;
    void end() noexcept;

    Database& m_db;
    QString m_name; // empty for the outermost unit
    bool m_done = false;
};

// Wraps a name in double quotes with inner quotes doubled, as SQLite's %w does.
QString quoteIdentifier(const QString& name);
