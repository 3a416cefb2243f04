#pragma once
// The changes the user made in this run, kept so that each can be taken back and made
// again. A change is kept as what the file held before and after it: rows whole (every
// column by ordinal, IDs included), a place's table whole (its CREATE statements and its
// rows), and the AUTOINCREMENT counters it moved. Taking a change back writes the "before"
// side by ID, making it again writes the "after" side, each in one transaction, and only
// when the file still holds the other side; otherwise nothing is written and the change
// stays where it is.

#include "core/Database.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <variant>
#include <vector>

using RowValues = QVariantList; // every column by ordinal, as stored

// A table as the file holds it: what made it and what it holds.
struct TableImage {
    QStringList schema; // the table's CREATE statement first, then its indexes and triggers
    QByteArray rows; // every row with its rowid, packed (a removed place may hold many)
    qint64 rowCount = 0;
    std::optional<qint64> sequence; // its AUTOINCREMENT counter
    bool operator==(const TableImage&) const = default;
};

// One row of a table before and after a change; absent when the row did not exist.
struct RowState {
    QString table;
    qint64 rowId = 0;
    std::optional<RowValues> before, after;
};
// One table before and after a change; absent when the table did not exist.
struct TableState {
    QString table;
    std::optional<TableImage> before, after;
};
// A table's AUTOINCREMENT counter before and after; absent when it had none.
struct SequenceState {
    QString table;
    std::optional<qint64> before, after;
};
using UndoStep = std::variant<RowState, TableState, SequenceState>;

struct UndoChange {
    enum class Kind { NewEntry, EditedEntry, DeletedEntries, PlaceAdded, PlaceRemoved, CategoryAdded, CategoryRemoved, RecurringAdded, RecurringRemoved };
    Kind kind = Kind::NewEntry;
    // What the change was, for the menu: "3 件の削除", "場所「銀行」の追加".
    QString label;
    // In the order they were done.
    std::vector<UndoStep> steps;
};

// Which way a change is applied.
enum class UndoDirection { Back, Forward };

// What applying a change left in the file, for the memory and the windows to follow.
struct UndoEffect {
    UndoChange::Kind kind = UndoChange::Kind::NewEntry;
    // Rows of each table that now hold these values (put back or changed), by table.
    QHash<QString, QList<RowValues>> rowsNowHeld;
    // Rows of each table that are gone now, by rowid.
    QHash<QString, QSet<qint64>> rowsGone;
    // Tables made or removed.
    QStringList tablesMade, tablesRemoved;
};

// Reading what a change will need, before and after it is made. Each throws DatabaseError.
std::optional<RowValues> readRowValues(Database& db, const QString& table, qint64 rowId);
std::optional<qint64> readSequence(Database& db, const QString& table);
// Absent when there is no such table.
std::optional<TableImage> readTableImage(Database& db, const QString& table);

// Writes the change's "before" (Back) or "after" (Forward) side in one transaction. Throws
// DatabaseError, with nothing written, when the file does not hold the other side now (a
// row changed since, an ID taken, the place gone) or cannot be written.
UndoEffect applyUndoChange(Database& db, const UndoChange& change, UndoDirection direction);

// Watches what a change will touch: made before the change, finished after it committed.
// Small tables ("場所種類", "費目", "定期収支") are watched whole; a place's rows by ID.
class UndoCapture {
public:
    UndoCapture(Database& db, UndoChange::Kind kind, QString label);
    // Rows that exist now (their values are read now and again at the end).
    void watchRows(const QString& table, const QList<qint64>& rowIds);
    // Rows the change made: absent before.
    void rowsAdded(const QString& table, const QList<qint64>& rowIds);
    // Every row of a small table.
    void watchAllRows(const QString& table);
    void watchSequence(const QString& table);
    // A table made or removed whole (a place), with its counter.
    void watchTable(const QString& table);
    // Reads the after side; empty when the change left the file as it was.
    std::optional<UndoChange> finish();

private:
    Database& m_db;
    UndoChange m_change;
    struct Watched {
        QString table;
        QList<qint64> rowIds;
        QList<std::optional<RowValues>> before;
    };
    struct WatchedWhole {
        QString table;
        QMap<qint64, RowValues> before;
    };
    std::vector<Watched> m_rows;
    std::vector<WatchedWhole> m_wholeTables;
    std::vector<SequenceState> m_sequences;
    std::vector<TableState> m_tables;
};

// What each kind of change watches, made just before the change and finished after it.
// A new entry's ID is known only after it: the caller adds rowsAdded(place, { id }).
UndoCapture watchNewEntry(Database& db, const QString& place);
UndoCapture watchEditedEntry(Database& db, const QString& place, qint64 id);
UndoCapture watchDeletedEntries(Database& db, const QString& place, const QList<qint64>& ids);
// The name as stored; the tables a removal may drop are those of every row it stands for.
UndoCapture watchPlaceAdded(Database& db, const QString& name);
UndoCapture watchPlaceRemoved(Database& db, const QString& name, const QStringList& tables);
UndoCapture watchCategoryAdded(Database& db, const QString& name);
UndoCapture watchCategoryRemoved(Database& db, const QString& name);
UndoCapture watchRecurringAdded(Database& db);
UndoCapture watchRecurringRemoved(Database& db, qsizetype count);

class UndoLog {
public:
    bool canUndo() const { return !m_done.empty(); }
    bool canRedo() const { return !m_undone.empty(); }
    // The change the next undo or redo applies; only when there is one.
    const UndoChange& nextUndo() const { return m_done.back(); }
    const UndoChange& nextRedo() const { return m_undone.back(); }
    size_t undoCount() const { return m_done.size(); }

    // Keeps a change the file has stored; a new change ends what could be redone.
    void record(UndoChange change);
    // Keeps a change together with those recorded after the first `mark` ones (done as
    // part of it: the category a new entry registered), as one.
    void recordWith(size_t mark, UndoChange change);

    // Take back the last change or make the last one taken back again. Throw DatabaseError
    // and keep both lists as they were when the file refuses.
    UndoEffect undo(Database& db);
    UndoEffect redo(Database& db);

    void clear();

private:
    std::vector<UndoChange> m_done;
    std::vector<UndoChange> m_undone;
};

// The menu texts: "元に戻す: 3 件の削除", or the bare "元に戻す" when nothing can be undone.
QString undoMenuText(const UndoLog& log);
QString redoMenuText(const UndoLog& log);
