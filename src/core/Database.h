#pragma once
// A thin RAII layer over the SQLite C API. Storage throws DatabaseError; windows catch it at
// the action boundary and tell the user. Values are always bound, identifiers always quoted.

#include <QString>
#include <QVariant>

#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message);
    QString message() const { return QString::fromStdString(what()); }
};

class Database {
public:
    enum class Create { No, Yes };

    // Opens an existing file read-write. With Create::No a missing file is an error, so a
    // ledger that has moved is reported instead of silently replaced by an empty one.
    explicit Database(const QString& path, Create create = Create::No);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;

    sqlite3* handle() const { return m_db; }
    QString path() const { return m_path; }

    // Runs SQL text without parameters (schema scripts, PRAGMAs, savepoint control).
    void execute(const QString& sql);
    qint64 lastInsertRowId() const;
    int changes() const;

    // Throws DatabaseError with SQLite's message when rc is not a success code.
    void check(int rc, const char* what) const;

private:
    sqlite3* m_db = nullptr;
    QString m_path;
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
// in the destructor otherwise. Built on SAVEPOINTs, so units nest: an inner commit only
// releases its savepoint, and the outer unit still decides.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& m_db;
    QString m_name;
    bool m_done = false;
};

// Wraps a name in double quotes with inner quotes doubled, as SQLite's %w does.
QString quoteIdentifier(const QString& name);
