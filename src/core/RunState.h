#pragma once
// What the program holds for its whole run: the one connection to ldg.mdb and the ledger
// of the place shown in the main window. Created by Main and handed to the windows.

#include "core/Database.h"
#include "core/PlaceTable.h"

#include <QString>

#include <memory>

class RunState {
public:
    explicit RunState(QString appDir);

    const QString& appDir() const { return m_appDir; }
    QString databasePath() const;

    // Opens the connection; on failure keeps the reason and stays closed, and the program
    // runs on with empty lists.
    bool openConnection();
    void closeConnection();
    bool isConnected() const { return bool(m_db); }
    const QString& connectionError() const { return m_connectionError; }
    // Throws DatabaseError when the connection is closed.
    Database& db();
    Database* dbOrNull() { return m_db.get(); }

    // The ledger of the place shown in the main window.
    PlaceTable place;
    // Why the last OpenPlaceTable failed (empty after a success).
    QString placeError;

private:
    QString m_appDir;
    std::unique_ptr<Database> m_db;
    QString m_connectionError;
};

// Closes the place's ledger and opens the table of that name. Returns false (and keeps the
// reason in placeError) when it cannot be read; the ledger then stays closed.
bool OpenPlaceTable(RunState& state, const QString& name);
