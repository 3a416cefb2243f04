/*
 * Records changes to the ledger file so they can be taken back and done again. An UndoCapture
 * reads watched rows, row counters in sqlite_sequence, or whole tables before a write, and finish
 * reads them again, keeping only what differs as the steps of an UndoChange. applyUndoChange
 * replays those steps inside one Transaction through an Applier: in reverse order to take back, in
 * order to redo. Each step first checks that the file still holds the state the step expects and
 * refuses otherwise. UndoLog keeps the done and undone stacks and moves a change between them only
 * after it has been applied.
 */
#include "core/UndoLog.h"

#include "core/Tables.h"

#include <QDataStream>
#include <QIODevice>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Equal as stored: the same storage class and the same value (5 is not 5.0, nor "5").
bool sameValue(const QVariant& a, const QVariant& b)
{
    // Two nulls are equal, and a null never equals a value of any type.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // The storage types are compared before the values, so values of different types never count
    // as equal.
    return a.typeId() == b.typeId() && a == b;
}

// Two absent rows are equal, a present row differs from an absent one, and rows of different
// length differ without comparing values.
bool sameRow(const std::optional<RowValues>& a, const std::optional<RowValues>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    if (a->size() != b->size())
        return false;
    for (qsizetype i = 0; i < a->size(); ++i) {
        if (!sameValue(a->at(i), b->at(i)))
            return false;
    }
    return true;
}

// A name for the rowid that no column of the table hides.
QString rowIdName(const QStringList& columns)
{
    // Returns the first of SQLite's three built-in rowid names that no column of the table uses,
    // compared without regard to case.
    for (const char* name : { "rowid", "_rowid_", "oid" }) {
        if (!columns.contains(QLatin1String(name), Qt::CaseInsensitive))
            return QLatin1String(name);
    }
    return QStringLiteral("rowid");
}

// Puts rows back with their rowids, prepared once for many rows.
class RowInserter {
public:
    // The rowid is bound on its own only when no column aliases it; with an INTEGER PRIMARY KEY
    // column the rowid travels among the values. m_insert is built from sql(), which reads
    // m_columns and m_explicitRowId, so it must stay declared after them.
    RowInserter(Database& db, const QString& table)
        : m_db(db)
        , m_table(table)
        , m_columns(columnNames(db, table))
        , m_explicitRowId(!rowIdAliasColumn(db, table))
        , m_insert(db, sql())
    {
    }

    // With an explicit rowid, ?1 takes the rowid and the values start at ?2, so a row of three
    // columns binds ?1 to ?4. The check after the step catches a row that landed on another rowid,
    // such as an alias column whose value differs from rowId.
    void insert(qint64 rowId, const RowValues& values)
    {
        if (values.size() != m_columns.size())
            throw changedShape(m_table);
        m_insert.reset();
        int parameter = 1;
        if (m_explicitRowId)
            m_insert.bind(parameter++, rowId);
        for (const QVariant& value : values)
            m_insert.bind(parameter++, value);
        m_insert.step();
        if (m_db.lastInsertRowId() != rowId)
            throw DatabaseError(QStringLiteral("「%1」の行を元の ID %2 で戻せませんでした。").arg(m_table).arg(rowId));
    }

    static DatabaseError changedShape(const QString& table)
    {
        return DatabaseError(QStringLiteral("「%1」の列の数がその後に変わっています。").arg(table));
    }

private:
    // For columns a and b with no alias column this gives INSERT INTO t (rowid, a, b) VALUES (?1,
    // ?2, ?3), with the table and column names quoted.
    QString sql() const
    {
        QStringList names;
        QStringList parameters;
        if (m_explicitRowId)
            names << rowIdName(m_columns);
        for (const QString& column : m_columns)
            names << quoteIdentifier(column);
        for (qsizetype i = 1; i <= names.size(); ++i)
            parameters << QStringLiteral("?%1").arg(i);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quoteIdentifier(m_table), names.join(QLatin1String(", ")), parameters.join(QLatin1String(", ")));
    }

    Database& m_db;
    QString m_table;
    QStringList m_columns;
    bool m_explicitRowId;
    Statement m_insert;
};

// Reads rows of one table by rowid, prepared once for many rows.
class RowReader {
public:
    // m_columns is declared before m_query, so the column list is ready when the query text is
    // built; the rowid itself is not selected.
    RowReader(Database& db, const QString& table)
        : m_columns(columnNames(db, table))
        , m_query(db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(quotedColumnList(m_columns), quoteIdentifier(table)))
    {
    }

    // Returns nullopt when no row has that rowid, otherwise the values in column order.
    std::optional<RowValues> read(qint64 rowId)
    {
        m_query.reset();
        m_query.bind(1, rowId);
        if (!m_query.step())
            return std::nullopt;
        RowValues values;
        values.reserve(m_columns.size());
        for (int i = 0; i < m_columns.size(); ++i)
            values << m_query.columnValue(i);
        return values;
    }

    const QStringList& columns() const { return m_columns; }

private:
    QStringList m_columns;
    Statement m_query;
};

// SQLite creates sqlite_sequence only once some table with AUTOINCREMENT exists, so every use of
// it checks for it first.
bool sequenceTableExists(Database& db) { return tableExists(db, QStringLiteral("sqlite_sequence")); }

// An absent value deletes the table's counter entry. A value updates the entry, and when no entry
// matched it inserts one instead.
void writeSequence(Database& db, const QString& table, const std::optional<qint64>& value)
{
    if (!value) {
        Statement remove(db, QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?1"));
        remove.bind(1, table);
        remove.step();
        return;
    }
    Statement change(db, QStringLiteral("UPDATE sqlite_sequence SET seq = ?2 WHERE name = ?1"));
    change.bind(1, table);
    change.bind(2, *value);
    change.step();
    if (db.changes() == 0) {
        Statement insert(db, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"));
        insert.bind(1, table);
        insert.bind(2, *value);
        insert.step();
    }
}

// Created for one applyUndoChange call. The direction decides which side of each step must be in
// the file now and which side is written. The Applier keeps prepared statements per table and
// gathers the UndoEffect as steps succeed.
class Applier {
public:
    Applier(Database& db, UndoDirection direction)
        : m_db(db)
        , m_direction(direction)
    {
    }

    // When taking back, the row must equal its after state and is set to its before state. Undoing
    // a delete means after is nullopt and before holds the values: the row must be absent, and the
    // inserter puts it back under its old rowid. A target of nullopt deletes the row, and a
    // present row gets every column rewritten.
    void apply(const RowState& state)
    {
        const auto& expected = m_direction == UndoDirection::Back ? state.after : state.before;
        const auto& target = m_direction == UndoDirection::Back ? state.before : state.after;
        TableStatements* statements = tableStatements(state.table);
        // refuse never returns, so statements is non-null below.
        if (!statements)
            refuse(QStringLiteral("「%1」のテーブルがありません（その後に削除されたようです）。").arg(state.table));
        const std::optional<RowValues> current = statements->reader.read(state.rowId);
        if (!sameRow(current, expected)) {
            // A row that exists where the step expected none means its ID has been given to other
            // data since.
            if (current && !expected)
                refuse(QStringLiteral("「%1」の ID %2 は、その後に別のデータが使っています。").arg(state.table).arg(state.rowId));
            refuse(QStringLiteral("「%1」の ID %2 のデータが、その後に変わっています。").arg(state.table).arg(state.rowId));
        }
        if (!target) {
            // The DELETE is prepared on first need and kept for later rows of the same table.
            if (!statements->remove)
                statements->remove.emplace(m_db, QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoteIdentifier(state.table)));
            statements->remove->reset();
            statements->remove->bind(1, state.rowId);
            statements->remove->step();
            m_effect.rowsGone[state.table].insert(state.rowId);
            return;
        }
        if (!current) {
            if (!statements->inserter)
                statements->inserter = std::make_unique<RowInserter>(m_db, state.table);
            statements->inserter->insert(state.rowId, *target);
        } else {
            // The UPDATE is built for each row, with ?1 to ?n for the columns and ?n+1 for the
            // rowid; three columns put the rowid at ?4.
            const QStringList columns = statements->reader.columns();
            if (columns.size() != target->size())
                throw RowInserter::changedShape(state.table);
            QStringList assignments;
            for (qsizetype i = 0; i < columns.size(); ++i)
                assignments << QStringLiteral("%1 = ?%2").arg(quoteIdentifier(columns.at(i))).arg(i + 1);
            Statement change(m_db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3").arg(quoteIdentifier(state.table), assignments.join(QLatin1String(", "))).arg(columns.size() + 1));
            for (qsizetype i = 0; i < columns.size(); ++i)
                change.bind(int(i + 1), target->at(i));
            change.bind(int(columns.size() + 1), state.rowId);
            change.step();
        }
        // Records the values now held, whether the row was inserted or updated.
        m_effect.rowsNowHeld[state.table] << *target;
    }

    // The table must exist exactly when the expected image does, and its current image must equal
    // that image. Then it is dropped, recreated from the saved schema statements and refilled row
    // by row under the old rowids, and its counter is restored. Going from absent to present only
    // creates; going from present to absent only drops.
    void apply(const TableState& state)
    {
        const auto& expected = m_direction == UndoDirection::Back ? state.after : state.before;
        const auto& target = m_direction == UndoDirection::Back ? state.before : state.after;
        const std::optional<TableImage> current = readTableImage(m_db, state.table);
        if (current.has_value() != expected.has_value()) {
            if (current)
                refuse(QStringLiteral("「%1」という名前のテーブルが、その後に作られています。").arg(state.table));
            refuse(QStringLiteral("場所「%1」のテーブルがありません（その後に削除されたようです）。").arg(state.table));
        }
        if (current && !(*current == *expected))
            refuse(QStringLiteral("場所「%1」のデータが、その後に変わっています。").arg(state.table));
        // Every cached table is cleared, not only this one.
        m_tables.clear(); // the statements of a table that goes or comes are prepared again
        if (current) {
            m_db.execute(QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(state.table)));
            m_effect.tablesRemoved << state.table;
        }
        if (target) {
            // The file's own statements, as SQLite keeps them: the names in them are quoted.
            for (const QString& statement : target->schema)
                m_db.execute(statement);
            RowInserter rows(m_db, state.table);
            QDataStream in(target->rows);
            // Each row is read back in the layout readTableImage wrote: a qint64 rowid, a qint32
            // value count, then that many QVariants.
            for (qint64 row = 0; row < target->rowCount; ++row) {
                qint64 rowId = 0;
                qint32 count = 0;
                in >> rowId >> count;
                RowValues values;
                values.reserve(count);
                for (qint32 i = 0; i < count; ++i) {
                    QVariant value;
                    in >> value;
                    values << value;
                }
                rows.insert(rowId, values);
            }
            // An image whose sequence is nullopt removes the table's counter entry.
            if (sequenceTableExists(m_db))
                writeSequence(m_db, state.table, target->sequence);
            m_effect.tablesMade << state.table;
        }
    }

    void apply(const SequenceState& state)
    {
        const auto& expected = m_direction == UndoDirection::Back ? state.after : state.before;
        const auto& target = m_direction == UndoDirection::Back ? state.before : state.after;
        // A missing table or missing sqlite_sequence is not a reason to refuse; the step is
        // skipped.
        if (!tableExists(m_db, state.table) || !sequenceTableExists(m_db))
            return;
        // The counter is put back unless the file has numbered more rows since; it is never
        // lowered under an ID that has been given out, nor a cause to refuse.
        const std::optional<qint64> current = readSequence(m_db, state.table);
        // Undoing a new entry with before 4 and after 5: a current 5 equals expected, so 4 is
        // written. If other rows were added since and current is 6, it is neither 5 nor below 4,
        // so 6 stays.
        if (current == expected || (target && current.value_or(0) < *target))
            writeSequence(m_db, state.table, target);
    }

    UndoEffect effect() const { return m_effect; }

private:
    // The exception leaves applyUndoChange before transaction.commit(), so none of this change's
    // steps is committed.
    [[noreturn]] void refuse(const QString& reason) const
    {
        throw DatabaseError(reason + QStringLiteral("別のプログラムが家計簿を変えたようです。家計簿のファイルは何も変えていません。"
                                                    "再表示して、今の内容を確かめてください。"));
    }

    // The reader is prepared at once; the DELETE and the inserter only when a step first needs
    // them.
    struct TableStatements {
        TableStatements(Database& db, const QString& table)
            : reader(db, table)
        {
        }
        RowReader reader;
        std::optional<Statement> remove;
        std::unique_ptr<RowInserter> inserter;
    };

    // The table's statements, or null when there is no such table.
    TableStatements* tableStatements(const QString& table)
    {
        // A cached entry is returned without checking again that the table exists; the check runs
        // only on the first lookup.
        const auto found = m_tables.find(table);
        if (found != m_tables.end())
            return found->second.get();
        if (!tableExists(m_db, table))
            return nullptr;
        return m_tables.emplace(table, std::make_unique<TableStatements>(m_db, table)).first->second.get();
    }

    Database& m_db;
    UndoDirection m_direction;
    UndoEffect m_effect;
    std::map<QString, std::unique_ptr<TableStatements>> m_tables;
};

} // namespace

// Prepares a new reader on each call; code that reads many rows keeps one RowReader instead.
std::optional<RowValues> readRowValues(Database& db, const QString& table, qint64 rowId)
{
    return RowReader(db, table).read(rowId);
}

// nullopt means either no sqlite_sequence at all or no entry for this table.
std::optional<qint64> readSequence(Database& db, const QString& table)
{
    if (!sequenceTableExists(db))
        return std::nullopt;
    Statement query(db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"));
    query.bind(1, table);
    if (!query.step())
        return std::nullopt;
    return query.columnInt64(0);
}

// The table's own CREATE statement sorts first, since type <> 'table' is 0 for it, and indexes and
// triggers follow in the order they were made, so replaying them creates the table before what
// depends on it. Rows without SQL, such as automatic indexes, are skipped. Rows are written in
// rowid order, and rowCount counts them so the reader knows how many to decode.
std::optional<TableImage> readTableImage(Database& db, const QString& table)
{
    if (!tableExists(db, table))
        return std::nullopt;
    TableImage image;
    Statement schema(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = ?1 AND sql IS NOT NULL "
                                        "ORDER BY type <> 'table', rowid"));
    schema.bind(1, table);
    while (schema.step())
        image.schema << schema.columnText(0);
    const QStringList columns = columnNames(db, table);
    Statement rows(db, QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid").arg(quotedColumnList(columns), quoteIdentifier(table)));
    QDataStream out(&image.rows, QIODevice::WriteOnly);
    while (rows.step()) {
        out << rows.columnInt64(0) << qint32(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            out << rows.columnValue(i + 1);
        ++image.rowCount;
    }
    image.sequence = readSequence(db, table);
    return image;
}

// Every step runs inside one Transaction. The effect is read only after the commit, so a refused
// or failed step returns nothing, and the UndoLog stack is left as it was.
UndoEffect applyUndoChange(Database& db, const UndoChange& change, UndoDirection direction)
{
    Transaction transaction(db);
    Applier applier(db, direction);
    auto applyStep = [&](const UndoStep& step) { std::visit([&](const auto& state) { applier.apply(state); }, step); };
    if (direction == UndoDirection::Back)
        std::for_each(change.steps.rbegin(), change.steps.rend(), applyStep);
    else
        std::for_each(change.steps.begin(), change.steps.end(), applyStep);
    transaction.commit();
    UndoEffect effect = applier.effect();
    effect.kind = change.kind;
    return effect;
}

UndoCapture::UndoCapture(Database& db, UndoChange::Kind kind, QString label)
    : m_db(db)
{
    m_change.kind = kind;
    m_change.label = std::move(label);
}

// before holds one entry per rowid in the same order. Rows of a table that does not exist yet are
// recorded as absent.
void UndoCapture::watchRows(const QString& table, const QList<qint64>& rowIds)
{
    Watched watched { table, rowIds, {} };
    std::optional<RowReader> reader;
    if (tableExists(m_db, table))
        reader.emplace(m_db, table);
    for (const qint64 rowId : rowIds)
        watched.before << (reader ? reader->read(rowId) : std::nullopt);
    m_rows.push_back(std::move(watched));
}

// The rows are known not to have existed before, so nothing is read and each before is absent.
void UndoCapture::rowsAdded(const QString& table, const QList<qint64>& rowIds)
{
    Watched watched { table, rowIds, {} };
    for (qsizetype i = 0; i < rowIds.size(); ++i)
        watched.before << std::nullopt;
    m_rows.push_back(std::move(watched));
}

// Takes every row now in the table, keyed by rowid, so that finish can find rows added, removed or
// changed anywhere in it.
void UndoCapture::watchAllRows(const QString& table)
{
    WatchedWhole watched { table, {} };
    for (const TableRow& row : readTable(m_db, table))
        watched.before.insert(row.rowId, row.values);
    m_wholeTables.push_back(std::move(watched));
}

void UndoCapture::watchSequence(const QString& table)
{
    // The after value stays empty until finish reads it.
    m_sequences.push_back({ table, readSequence(m_db, table), std::nullopt });
}

void UndoCapture::watchTable(const QString& table)
{
    m_tables.push_back({ table, readTableImage(m_db, table), std::nullopt });
}

std::optional<UndoChange> UndoCapture::finish()
{
    // Rows first, then counters, then whole tables: taking back walks this backwards, so a
    // removed place's table is made before its counter and its name are put back.
    for (const Watched& watched : m_rows) {
        std::optional<RowReader> reader;
        if (tableExists(m_db, watched.table))
            reader.emplace(m_db, watched.table);
        for (qsizetype i = 0; i < watched.rowIds.size(); ++i) {
            RowState state { watched.table, watched.rowIds.at(i), watched.before.at(i), std::nullopt };
            if (reader)
                state.after = reader->read(state.rowId);
            if (!sameRow(state.before, state.after))
                m_change.steps.emplace_back(std::move(state));
        }
    }
    // Every rowid seen before or after is visited in ascending order. With before {1, 2} and after
    // {2, 3}, rowid 1 becomes a removal and 3 an addition, and 2 becomes a step only if its values
    // changed.
    for (const WatchedWhole& watched : m_wholeTables) {
        QMap<qint64, RowValues> after;
        for (const TableRow& row : readTable(m_db, watched.table))
            after.insert(row.rowId, row.values);
        QSet<qint64> rowIds;
        for (auto it = watched.before.begin(); it != watched.before.end(); ++it)
            rowIds.insert(it.key());
        for (auto it = after.begin(); it != after.end(); ++it)
            rowIds.insert(it.key());
        QList<qint64> ordered(rowIds.begin(), rowIds.end());
        std::sort(ordered.begin(), ordered.end());
        for (const qint64 rowId : ordered) {
            RowState state { watched.table, rowId, std::nullopt, std::nullopt };
            if (watched.before.contains(rowId))
                state.before = watched.before.value(rowId);
            if (after.contains(rowId))
                state.after = after.value(rowId);
            if (!sameRow(state.before, state.after))
                m_change.steps.emplace_back(std::move(state));
        }
    }
    // A counter becomes a step only when its value, or its presence, changed.
    for (SequenceState& state : m_sequences) {
        state.after = readSequence(m_db, state.table);
        if (state.before != state.after)
            m_change.steps.emplace_back(state);
    }
    for (TableState& state : m_tables) {
        state.after = readTableImage(m_db, state.table);
        if (state.before.has_value() != state.after.has_value() || (state.before && !(*state.before == *state.after)))
            m_change.steps.emplace_back(state);
    }
    // nullopt tells the caller there is nothing worth recording.
    if (m_change.steps.empty())
        return std::nullopt;
    return m_change;
}

namespace {
const QString kPlaceNames = QStringLiteral("場所種類");
const QString kCategoryNames = QStringLiteral("費目");
const QString kRecurringItems = QStringLiteral("定期収支");

// Watches all rows and the counter of one name table, the shape shared by additions and removals
// of places, categories and recurring items.
UndoCapture watchingWhole(Database& db, UndoChange::Kind kind, const QString& label, const QString& table)
{
    UndoCapture capture(db, kind, label);
    capture.watchAllRows(table);
    capture.watchSequence(table);
    return capture;
}
} // namespace

UndoCapture watchNewEntry(Database& db, const QString& place)
{
    UndoCapture capture(db, UndoChange::Kind::NewEntry, QStringLiteral("新しいデータ"));
    // Only the place's counter is watched here.
    capture.watchSequence(place);
    return capture;
}

UndoCapture watchEditedEntry(Database& db, const QString& place, qint64 id)
{
    UndoCapture capture(db, UndoChange::Kind::EditedEntry, QStringLiteral("データの修正"));
    capture.watchRows(place, { id });
    return capture;
}

UndoCapture watchDeletedEntries(Database& db, const QString& place, const QList<qint64>& ids)
{
    UndoCapture capture(db, UndoChange::Kind::DeletedEntries, QStringLiteral("%1 件の削除").arg(ids.size()));
    capture.watchRows(place, ids);
    return capture;
}

UndoCapture watchPlaceAdded(Database& db, const QString& name)
{
    UndoCapture capture = watchingWhole(db, UndoChange::Kind::PlaceAdded, QStringLiteral("場所「%1」の追加").arg(name), kPlaceNames);
    // Only a named place whose table is not one of the fixed tables is captured as a whole table.
    if (!name.isEmpty() && !isFixedTableName(name))
        capture.watchTable(name);
    return capture;
}

UndoCapture watchPlaceRemoved(Database& db, const QString& name, const QStringList& tables)
{
    UndoCapture capture = watchingWhole(db, UndoChange::Kind::PlaceRemoved, QStringLiteral("場所「%1」の削除").arg(name), kPlaceNames);
    // Fixed tables in the list are left out; only their rows in the name table are watched.
    for (const QString& table : tables) {
        if (!isFixedTableName(table))
            capture.watchTable(table);
    }
    return capture;
}

UndoCapture watchCategoryAdded(Database& db, const QString& name)
{
    return watchingWhole(db, UndoChange::Kind::CategoryAdded, QStringLiteral("費目「%1」の追加").arg(name), kCategoryNames);
}

UndoCapture watchCategoryRemoved(Database& db, const QString& name)
{
    return watchingWhole(db, UndoChange::Kind::CategoryRemoved, QStringLiteral("費目「%1」の削除").arg(name), kCategoryNames);
}

UndoCapture watchRecurringAdded(Database& db)
{
    return watchingWhole(db, UndoChange::Kind::RecurringAdded, QStringLiteral("定期収支の登録"), kRecurringItems);
}

UndoCapture watchRecurringRemoved(Database& db, qsizetype count)
{
    return watchingWhole(db, UndoChange::Kind::RecurringRemoved, QStringLiteral("%1 件の定期収支の削除").arg(count), kRecurringItems);
}

// A new change drops every redo that was waiting.
void UndoLog::record(UndoChange change)
{
    m_done.push_back(std::move(change));
    m_undone.clear();
}

// Folds every change recorded since mark into this one, so they are taken back as one. With mark 2
// and four done changes, entries 2 and 3 are removed and their steps appended, in that order,
// after the change's own steps. The redo stack is then cleared through record.
void UndoLog::recordWith(size_t mark, UndoChange change)
{
    while (m_done.size() > mark) {
        UndoChange& joined = m_done.at(mark);
        for (UndoStep& step : joined.steps)
            change.steps.push_back(std::move(step));
        m_done.erase(m_done.begin() + qsizetype(mark));
    }
    record(std::move(change));
}

UndoEffect UndoLog::undo(Database& db)
{
    // Both undo and redo return an empty effect when their stack is empty.
    if (m_done.empty())
        return {};
    // The change is applied before it moves between stacks; if applying throws, it stays where it
    // was and can be tried again.
    UndoEffect effect = applyUndoChange(db, m_done.back(), UndoDirection::Back);
    m_undone.push_back(std::move(m_done.back()));
    m_done.pop_back();
    return effect;
}

UndoEffect UndoLog::redo(Database& db)
{
    if (m_undone.empty())
        return {};
    UndoEffect effect = applyUndoChange(db, m_undone.back(), UndoDirection::Forward);
    m_done.push_back(std::move(m_undone.back()));
    m_undone.pop_back();
    return effect;
}

void UndoLog::clear()
{
    m_done.clear();
    m_undone.clear();
}

QString undoMenuText(const UndoLog& log)
{
    // The label of the change that would be undone is appended when there is one.
    return log.canUndo() ? QStringLiteral("元に戻す: %1").arg(log.nextUndo().label) : QStringLiteral("元に戻す");
}

QString redoMenuText(const UndoLog& log)
{
    return log.canRedo() ? QStringLiteral("やり直し: %1").arg(log.nextRedo().label) : QStringLiteral("やり直し");
}
