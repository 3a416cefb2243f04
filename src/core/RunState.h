#pragma once
// What the program holds for its whole run: the lock that keeps a second copy of the
// program off the ledger, the one connection to ldg.mdb and the ledger of the place shown
// in the main window. Created by Main and handed to the windows.

#include "core/Database.h"
#include "core/PlaceTable.h"

#include <QString>

#include <memory>
#include <optional>

class QLockFile;

class RunState {
public:
    explicit RunState(QString appDir);
    ~RunState();
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    const QString& appDir() const { return m_appDir; }
    // The ledger: ldg.mdb beside the program when one is there, else the user's own
    // (decided once, when the run begins).
    QString databasePath() const;
    // "<ledger>.lock", beside the ledger.
    QString lockPath() const;

    enum class LedgerLock {
        Taken, // this run holds the ledger
        HeldElsewhere, // another running program holds it
        Unavailable, // no lock can be made there (no folder, read-only folder): run without
    };
    // Takes the lock beside the ledger, recovering one left by a program that has ended.
    // Held until releaseLedgerLock() or the end of the run state.
    LedgerLock lockLedger();
    void releaseLedgerLock();
    // Who holds the lock, for the user ("process 1234 on host"); empty when unknown.
    QString lockHolder() const;

    enum class ConnectionProblem { None, CannotOpen, Busy, NotALedger };
    // Opens the connection; on failure keeps the reason and stays closed, and the program
    // runs on with empty lists. A file that opens but is not a ledger is refused and
    // nothing is ever written into it.
    bool openConnection();
    void closeConnection();
    bool isConnected() const { return bool(m_db); }
    // The user's text for why the connection is closed, and what kind of reason it is.
    const QString& connectionError() const { return m_connectionError; }
    ConnectionProblem connectionProblem() const { return m_connectionProblem; }
    // Throws DatabaseError when the connection is closed.
    Database& db();
    Database* dbOrNull() { return m_db.get(); }

    // The year record the program owes the file: a write it does on its own that failed
    // (the file was busy, say) and is tried again after the user's next write.
    void oweYearRecord(int year) { m_owedYear = year; }
    std::optional<int> owedYearRecord() const { return m_owedYear; }
    // Writes the owed year, when one is owed and the file takes it; quiet on failure (the
    // record stays owed). Returns whether nothing is owed any more.
    bool settleOwedYearRecord();

    // The ledger of the place shown in the main window.
    PlaceTable place;
    // Why the last OpenPlaceTable failed (empty after a success).
    QString placeError;

private:
    QString m_appDir;
    QString m_ledgerPath;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<Database> m_db;
    QString m_connectionError;
    ConnectionProblem m_connectionProblem = ConnectionProblem::None;
    std::optional<int> m_owedYear;
};

// Closes the place's ledger and opens the table of that name. Returns false (and keeps the
// reason in placeError) when it cannot be read; the ledger then stays closed.
bool OpenPlaceTable(RunState& state, const QString& name);
