#include "core/RunState.h"

#include <QDir>

RunState::RunState(QString appDir)
    : m_appDir(std::move(appDir))
{
}

QString RunState::databasePath() const
{
    return QDir(m_appDir).filePath(QStringLiteral("ldg.mdb"));
}

bool RunState::openConnection()
{
    m_connectionError.clear();
    try {
        m_db = std::make_unique<Database>(databasePath());
        return true;
    } catch (const DatabaseError& error) {
        m_db.reset();
        m_connectionError = error.message();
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
    if (!m_db)
        throw DatabaseError(QStringLiteral("データベース %1 が開かれていません。").arg(databasePath()));
    return *m_db;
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
