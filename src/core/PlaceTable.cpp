/*
 * Loads a place, a table whose first seven columns are taken by position, into parallel vectors
 * indexed by row in rowid order. Categories are interned to indices through an open-addressed
 * hash, notes are bytes in one growing buffer addressed by offset and length, and paid-out and
 * received totals are kept as MoneySum. open() fills everything through visitRows and readRow.
 * append, update, removeIds and normalizeTaxFlags write the file inside a Transaction and change
 * memory only after the commit; putBackRows and forgetIds change memory alone. Writes need the
 * seventh column to be the rowid alias (m_writable), and m_outOfOrder is kept as a sum of
 * outOfOrderAt over the rows.
 */
#include "core/PlaceTable.h"

#include "core/CivilDate.h"

#include "core/Tables.h"
#include "core/TextRules.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

namespace {

// The Julian day of a Gregorian date (proleptic, as QDate reckons), for a valid date.
qint64 dayFromText(const char* text, int length)
{
    // Fast path for the stored form YYYY-MM-DD; anything else goes through the text rules.
    if (length == 10 && text[4] == '-' && text[7] == '-') {
        // Returns −1 on any non-digit, so the check below sends a malformed text to parseDateText.
        // A well-formed but impossible date such as 2023-02-29 is refused here, because 29 > 28 +
        // 0.
        auto digits = [&](int from, int count) {
            int value = 0;
            for (int i = from; i < from + count; ++i) {
                if (text[i] < '0' || text[i] > '9')
                    return -1;
                value = value * 10 + (text[i] - '0');
            }
            return value;
        };
        const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
        if (year >= 0 && month >= 0 && day >= 0) {
            // What QDate takes: no year 0, months 1 to 12, days within the month.
            static constexpr int monthDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
            // Year 0 is refused because QDate has none; month and day ranges are checked before
            // monthDays is indexed.
            if (year == 0 || month < 1 || month > 12 || day < 1)
                return PlaceTable::kNoDay;
            // 1900 is not leap (divisible by 100, not by 400); 2000 is.
            const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
            if (day > monthDays[month - 1] + (month == 2 && leap ? 1 : 0))
                return PlaceTable::kNoDay;
            return julianDayOf(year, month, day);
        }
    }
    // Texts not in YYYY-MM-DD form, or with non-digits in it, go through the shared text rules.
    const QDate date = parseDateText(QString::fromUtf8(text, length));
    return date.isValid() ? date.toJulianDay() : PlaceTable::kNoDay;
}

// An amount as the list shows it: NaN for an empty one, the leading number of a text.
double amountFrom(const Statement& query, int column)
{
    // The switch is on the type SQLite holds in this row, not the column's declared type, so the
    // same column can hold nulls, integers, texts and floats.
    switch (query.columnType(column)) {
    case SQLITE_NULL:
        return std::numeric_limits<double>::quiet_NaN();
    case SQLITE_INTEGER:
        return double(query.columnInt64(column));
    case SQLITE_TEXT:
        return leadingNumber(query.columnText(column));
    default:
        // Floats, and any other stored type, are read as doubles.
        return query.columnDouble(column);
    }
}

// The place's seven columns by ordinal, in stored order.
Statement rowQuery(Database& db, const QString& name, const QStringList& columns, PlaceRowParts parts = PlaceRowParts::All)
{
    QStringList quoted;
    // With WithoutNote the note column is selected as NULL, so readRow leaves the note empty
    // without copying its text.
    for (int i = 0; i < 7; ++i)
        quoted << (i == 2 && parts == PlaceRowParts::WithoutNote ? QStringLiteral("NULL") : quoteIdentifier(columns.at(i)));
    // Ordering by rowid gives the stored order that the in-memory rows mirror.
    return Statement(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(quoted.join(QLatin1String(", ")), quoteIdentifier(name)));
}

// One row of rowQuery. Each column's type is asked once; a null's text is never asked.
void readRow(const Statement& query, PlaceRowView& view)
{
    int length = 0;
    // The view is reused for every row, so each field is reset before it is read.
    view.day = PlaceTable::kNoDay;
    if (query.columnType(0) != SQLITE_NULL) {
        const char* text = query.columnUtf8(0, &length);
        view.day = dayFromText(text, length);
    }
    view.category = "";
    view.categoryLength = 0;
    if (query.columnType(1) != SQLITE_NULL) {
        const char* text = query.columnUtf8(1, &length);
        if (text) {
            view.category = text;
            view.categoryLength = length;
        }
    }
    view.note = "";
    view.noteLength = 0;
    if (query.columnType(2) != SQLITE_NULL) {
        const char* text = query.columnUtf8(2, &length);
        if (text) {
            view.note = text;
            view.noteLength = length;
        }
    }
    view.paidOut = amountFrom(query, 3);
    view.received = amountFrom(query, 4);
    // The stored value is clamped to int with INT_MIN left out, so 5000000000 becomes INT_MAX.
    view.taxFlag = query.columnType(5) == SQLITE_NULL ? PlaceTable::kNullTax
                                                      : int(std::clamp<qint64>(query.columnInt64(5), qint64(INT_MIN) + 1, INT_MAX));
    view.id = query.columnInt64(6);
}

// The place's column names, refused when there are fewer than the seven a place has.
QStringList placeColumns(Database& db, const QString& name)
{
    // Columns beyond the seventh are allowed and ignored; only the first seven are used, by
    // position.
    QStringList columns = columnNames(db, name);
    if (columns.size() < 7)
        throw DatabaseError(QStringLiteral("テーブル「%1」は場所の形をしていません（列が %2 個です。日付から ID までの 7 個が要ります）。")
                                .arg(name)
                                .arg(columns.size()));
    return columns;
}

// Every row in stored order until visit returns false; a template, so that reading a
// million rows calls nothing per row but readRow.
template<typename Visit>
void visitRows(Database& db, const QString& name, const QStringList& columns, PlaceRowParts parts, Visit&& visit)
{
    // The statement lives only for this walk, and returning early ends it there.
    Statement query = rowQuery(db, name, columns, parts);
    PlaceRowView view;
    while (query.step()) {
        readRow(query, view);
        if (!visit(view))
            return;
    }
}

// FNV-1a: cheap for the few bytes of a category name.
size_t categoryHash(const char* text, int length)
{
    // These are the 32-bit FNV offset basis and prime; the result is masked by the slot count.
    quint32 hash = 2166136261u;
    for (int i = 0; i < length; ++i)
        hash = (hash ^ quint8(text[i])) * 16777619u;
    return hash;
}

} // namespace

namespace {

// Whether the 7th column (ID) addresses each row: only the rowid itself is unique and
// numbered by the file, so that the new rowid is the new ID. Reads the schema only.
bool idAddressesRows(Database& db, const QString& table, const QStringList& columns)
{
    // rowIdAliasColumn gives the index of the column that aliases the rowid; 6 means the seventh
    // column.
    return columns.size() >= 7 && rowIdAliasColumn(db, table) == 6;
}

} // namespace

// Returns an empty string when the table can be read and written, otherwise one message for the
// first check that fails. Any DatabaseError is turned into a message instead of being thrown.
QString placeTableProblem(Database& db, const QString& table)
{
    try {
        if (isFixedTableName(table))
            return QStringLiteral("「%1」は場所ではありません。").arg(table);
        if (!tableExists(db, table))
            return QStringLiteral("場所「%1」のテーブルがありません。").arg(table);
        const QStringList columns = columnNames(db, table);
        if (columns.size() < 7)
            return QStringLiteral("場所「%1」を読めません。テーブルの列が %2 個です（日付から ID までの 7 個が要ります）。")
                .arg(table)
                .arg(columns.size());
        if (!idAddressesRows(db, table, columns))
            return placeNotWritableMessage(table);
        // A damaged page shows only when it is read: the table's pages are checked whole.
        Statement check(db, QStringLiteral("PRAGMA quick_check(%1)").arg(quoteIdentifier(table)));
        // quick_check gives one row per finding; only a single "ok" row counts as sound.
        QStringList findings;
        while (check.step())
            findings << check.columnText(0);
        if (findings != QStringList { QStringLiteral("ok") })
            return QStringLiteral("場所「%1」のテーブルが壊れているため、読み書きできません。バックアップがあれば、それと置き換えてください。（%2）")
                .arg(table, findings.join(QLatin1String("; ")).simplified());
        return QString();
    } catch (const DatabaseError& error) {
        // Corrupt and not-a-database errors get the damaged-table wording; any other error gets
        // the cannot-read wording.
        if (error.code() == SQLITE_CORRUPT || error.code() == SQLITE_NOTADB)
            return QStringLiteral("場所「%1」のテーブルが壊れているため、読み書きできません。%2").arg(table, error.message());
        return QStringLiteral("場所「%1」を読めません。%2").arg(table, error.message());
    }
}

QString placeProblem(Database& db, const PlaceTable& shown, const QString& place)
{
    // For the open table, its known m_writable is used instead of reading the schema again.
    if (shown.isOpen() && sameTableName(shown.name(), place))
        return shown.isWritable() ? QString() : placeNotWritableMessage(place);
    return placeTableProblem(db, place);
}

QString placeNotWritableMessage(const QString& place)
{
    return QStringLiteral("場所「%1」のテーブルは ID で行を特定できないため、書き込めません。表示だけはできます。"
                          "記入は別の場所にしてください。（ID 列が INTEGER PRIMARY KEY ではありません）")
        .arg(place);
}

// Resets every field to the closed, empty state. m_notes is also shrunk because update and
// putBackRows only ever append to it.
void PlaceTable::clear()
{
    m_open = false;
    m_writable = false;
    m_name.clear();
    m_columns.clear();
    m_days.clear();
    m_categories.clear();
    m_noteOffsets.clear();
    m_noteLengths.clear();
    m_notes.clear();
    m_notes.shrink_to_fit();
    m_paidOut.clear();
    m_received.clear();
    m_tax.clear();
    m_otherTax.clear();
    m_ids.clear();
    m_paidOutTotal = {};
    m_receivedTotal = {};
    m_outOfOrder = 0;
    m_categoryPool.clear();
    m_categoryUtf8.clear();
    m_categorySlots.clear();
    m_lastCategory = 0;
}

// Closing and clearing are the same.
void PlaceTable::close() { clear(); }

// Streams rows to visit without keeping any; the callback goes through std::function, unlike
// open's lambda.
void PlaceTable::scanRows(Database& db, const QString& name, const std::function<bool(const PlaceRowView&)>& visit, PlaceRowParts parts)
{
    visitRows(db, name, placeColumns(db, name), parts, visit);
}

void PlaceTable::open(Database& db, const QString& name)
{
    // Clearing first leaves the table closed if placeColumns throws.
    clear();
    const QStringList columns = placeColumns(db, name);
    try {
        m_writable = idAddressesRows(db, name, columns);
        // count(*) only sizes the reservations; the rows actually read decide what is kept.
        Statement count(db, QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(name)));
        count.step();
        const auto rows = size_t(count.columnInt64(0));
        m_days.reserve(rows);
        m_categories.reserve(rows);
        m_noteOffsets.reserve(rows);
        m_noteLengths.reserve(rows);
        m_paidOut.reserve(rows);
        m_received.reserve(rows);
        m_tax.reserve(rows);
        m_ids.reserve(rows);

        // Notes average a few dozen bytes: room for most of them at once.
        m_notes.reserve(rows * 24);

        // The note is appended apart from appendRow, which does not touch the note vectors; both
        // push one entry per row, so the vectors stay the same length.
        visitRows(db, name, columns, PlaceRowParts::All, [this](const PlaceRowView& view) {
            const quint32 category = internCategoryUtf8(view.category, view.categoryLength);
            appendNote(view.note, view.noteLength);
            appendRow(view.day, category, view.paidOut, view.received, view.taxFlag, view.id);
            return true;
        });
    } catch (...) {
        // A failure part way leaves nothing half loaded, and m_open is set only after every row
        // has been read.
        clear();
        throw;
    }
    m_columns = columns;
    m_name = name;
    m_open = true;
}

// Throws the not-writable message unless the seventh column is the rowid alias.
void PlaceTable::refuseUnlessWritable() const
{
    if (!m_writable)
        throw DatabaseError(placeNotWritableMessage(m_name));
}

void PlaceTable::setDay(size_t row, qint64 day)
{
    // A year beyond four digits has no stored form (its ISO text is empty): no date, as
    // the file then holds.
    constexpr qint64 lastStoredDay = 5373484; // 9999-12-31
    // Days at or below kNoDay32 also store as no date. For example, 5373485, the day after the
    // last stored one, becomes kNoDay32.
    m_days[row] = day > kNoDay32 && day <= lastStoredDay ? qint32(day) : kNoDay32;
}

void PlaceTable::setTax(size_t row, int tax)
{
    // kNullTax keeps its own byte; values above kNullTax8 up to 127 fit inline. Anything else,
    // such as 300, stores the kOtherTax8 marker and the real value in m_otherTax under
    // sideKey(row).
    if (tax == kNullTax) {
        m_tax[row] = kNullTax8;
    } else if (tax > kNullTax8 && tax <= std::numeric_limits<qint8>::max()) {
        m_tax[row] = qint8(tax);
    } else {
        m_tax[row] = kOtherTax8;
        m_otherTax.insert(sideKey(row), tax);
    }
}

void PlaceTable::appendRow(qint64 day, quint32 category, double paidOut, double received, int tax, qint64 id)
{
    m_ids.push_back(id);
    // A placeholder is pushed so that setDay can apply its range rule. The order count is taken
    // after the day is set, because it compares the new last row.
    m_days.push_back(0);
    setDay(m_days.size() - 1, day);
    m_outOfOrder += outOfOrderAt(m_days.size() - 1);
    m_categories.push_back(category);
    m_paidOut.push_back(paidOut);
    m_received.push_back(received);
    m_tax.push_back(0);
    setTax(m_tax.size() - 1, tax);
    m_paidOutTotal.add(paidOut);
    m_receivedTotal.add(received);
}

// Leaves the totals untouched and returns false when either amount is one that subtraction cannot
// undo exactly. The caller must then rebuild with refoldTotals().
bool PlaceTable::takeFromTotals(qsizetype row)
{
    const double paidOut = m_paidOut[size_t(row)], received = m_received[size_t(row)];
    if (!MoneySum::takesBackExactly(paidOut) || !MoneySum::takesBackExactly(received))
        return false;
    m_paidOutTotal.subtract(paidOut);
    m_receivedTotal.subtract(received);
    return true;
}

// Costs one pass over every row; used only when an exact take-back failed.
void PlaceTable::refoldTotals()
{
    m_paidOutTotal = {};
    m_receivedTotal = {};
    for (size_t row = 0; row < m_ids.size(); ++row) {
        m_paidOutTotal.add(m_paidOut[row]);
        m_receivedTotal.add(m_received[row]);
    }
}

void PlaceTable::appendNote(const char* text, int length)
{
    // An empty note still gets an offset (the buffer's end) and length 0, so every row has an
    // entry.
    m_noteOffsets.push_back(quint32(m_notes.size()));
    m_noteLengths.push_back(quint32(length));
    if (length > 0)
        m_notes.insert(m_notes.end(), text, text + length);
}

quint32 PlaceTable::internCategoryUtf8(const char* text, int length)
{
    // Slots hold index + 1, so 0 marks an empty slot; probing is linear.
    auto same = [&](quint32 index) {
        const QByteArray& known = m_categoryUtf8[index];
        return known.size() == length && std::memcmp(known.constData(), text, size_t(length)) == 0;
    };
    // The check against size guards the state after clear(), where m_lastCategory is 0 with no
    // categories.
    if (m_lastCategory < m_categoryUtf8.size() && same(m_lastCategory))
        return m_lastCategory;
    const size_t hash = categoryHash(text, length);
    // There are no slots before the first addCategory, so the probe is skipped.
    if (!m_categorySlots.empty()) {
        const size_t mask = m_categorySlots.size() - 1;
        for (size_t slot = hash & mask; m_categorySlots[slot] != 0; slot = (slot + 1) & mask) {
            if (same(m_categorySlots[slot] - 1))
                return m_lastCategory = m_categorySlots[slot] - 1;
        }
    }
    return m_lastCategory = addCategory(text, length, hash);
}

quint32 PlaceTable::addCategory(const char* text, int length, size_t hash)
{
    const auto index = quint32(m_categoryPool.size());
    m_categoryUtf8.emplace_back(text, length);
    m_categoryPool << QString::fromUtf8(text, length);
    // A power of two at most half full, so that a probe ends soon.
    if (m_categorySlots.size() < 2 * m_categoryUtf8.size()) {
        m_categorySlots.assign(std::bit_ceil(std::max<size_t>(64, 4 * m_categoryUtf8.size())), 0);
        for (quint32 known = 0; known < m_categoryUtf8.size(); ++known) {
            const QByteArray& bytes = m_categoryUtf8[known];
            size_t slot = categoryHash(bytes.constData(), int(bytes.size())) & (m_categorySlots.size() - 1);
            while (m_categorySlots[slot] != 0)
                slot = (slot + 1) & (m_categorySlots.size() - 1);
            m_categorySlots[slot] = known + 1;
        }
        return index;
    }
    // Without a rebuild the new index goes in the first empty slot from its hash.
    size_t slot = hash & (m_categorySlots.size() - 1);
    while (m_categorySlots[slot] != 0)
        slot = (slot + 1) & (m_categorySlots.size() - 1);
    m_categorySlots[slot] = index + 1;
    return index;
}

quint32 PlaceTable::internCategory(const QString& category)
{
    // Converting to UTF-8 lets categories from the UI share one pool with bytes read from the
    // file.
    const QByteArray utf8 = category.toUtf8();
    return internCategoryUtf8(utf8.constData(), int(utf8.size()));
}

QString PlaceTable::note(qsizetype row) const
{
    // Reads the row's slice of the shared buffer; bytes left by earlier notes of the same row are
    // never read.
    return QString::fromUtf8(m_notes.data() + m_noteOffsets[size_t(row)], qsizetype(m_noteLengths[size_t(row)]));
}

qsizetype PlaceTable::indexOfId(qint64 id) const
{
    // IDs grow with the stored order unless a file was edited by hand: try the sorted search
    // first and fall back to a scan.
    const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
    if (it != m_ids.end() && *it == id)
        return qsizetype(it - m_ids.begin());
    for (size_t i = 0; i < m_ids.size(); ++i) {
        if (m_ids[i] == id)
            return qsizetype(i);
    }
    return -1;
}

qint64 PlaceTable::append(Database& db, const EntryValues& values)
{
    if (!m_open)
        throw DatabaseError(QStringLiteral("場所のテーブルが開かれていません。"));
    refuseUnlessWritable();
    if (!values.date.isValid())
        throw DatabaseError(QStringLiteral("日付が正しくありません。"));
    Transaction transaction(db);
    // The ID column is left out, so the file assigns the rowid.
    Statement insert(db, QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
                             .arg(quoteIdentifier(m_name), quoteIdentifier(m_columns[0]), quoteIdentifier(m_columns[1]),
                                  quoteIdentifier(m_columns[2]), quoteIdentifier(m_columns[3]), quoteIdentifier(m_columns[4]),
                                  quoteIdentifier(m_columns[5])));
    // The ISO text is the YYYY-MM-DD form that dayFromText reads on its fast path.
    insert.bind(1, values.date.toString(Qt::ISODate));
    insert.bind(2, values.category);
    insert.bind(3, values.note);
    insert.bind(4, storedAmount(values.paidOut));
    insert.bind(5, storedAmount(values.received));
    insert.bind(6, values.taxFlag);
    insert.step();
    // The ID column is the table's key, so the new rowid is the new ID.
    const qint64 id = db.lastInsertRowId();
    // Memory changes only after the commit, so a throw before it leaves the list as the file was.
    transaction.commit();

    const QByteArray note = values.note.toUtf8();
    appendNote(note.constData(), int(note.size()));
    // The new row goes at the end; appendRow counts whether it breaks the day order against the
    // row before it.
    appendRow(values.date.toJulianDay(), internCategory(values.category), values.paidOut, values.received, values.taxFlag, id);
    return id;
}

// Returns false when no row in the file has the ID. When the file has it but memory does not, the
// file is changed and memory is left alone.
bool PlaceTable::update(Database& db, qint64 id, const EntryValues& values)
{
    if (!m_open)
        throw DatabaseError(QStringLiteral("場所のテーブルが開かれていません。"));
    refuseUnlessWritable();
    if (!values.date.isValid())
        throw DatabaseError(QStringLiteral("日付が正しくありません。"));
    Transaction transaction(db);
    Statement change(db, QStringLiteral("UPDATE %1 SET %2 = ?1, %3 = ?2, %4 = ?3, %5 = ?4, %6 = ?5, %7 = ?6 WHERE %8 = ?7")
                             .arg(quoteIdentifier(m_name), quoteIdentifier(m_columns[0]), quoteIdentifier(m_columns[1]),
                                  quoteIdentifier(m_columns[2]), quoteIdentifier(m_columns[3]), quoteIdentifier(m_columns[4]),
                                  quoteIdentifier(m_columns[5]), quoteIdentifier(m_columns[6])));
    change.bind(1, values.date.toString(Qt::ISODate));
    change.bind(2, values.category);
    change.bind(3, values.note);
    change.bind(4, storedAmount(values.paidOut));
    change.bind(5, storedAmount(values.received));
    change.bind(6, values.taxFlag);
    change.bind(7, id);
    change.step();
    // changes() is read before commit, while it still counts this UPDATE.
    const bool found = db.changes() > 0;
    transaction.commit();
    if (!found)
        return false;

    const qsizetype row = indexOfId(id);
    if (row >= 0) {
        // The order count is adjusted by subtracting the pairs that touch this row before the day
        // changes and adding them back after.
        m_outOfOrder -= outOfOrderAt(size_t(row)) + outOfOrderAt(size_t(row) + 1);
        setDay(size_t(row), values.date.toJulianDay());
        m_outOfOrder += outOfOrderAt(size_t(row)) + outOfOrderAt(size_t(row) + 1);
        m_categories[row] = internCategory(values.category);
        const QByteArray note = values.note.toUtf8();
        // The new note goes at the buffer's end; the old bytes stay unused until clear().
        m_noteOffsets[row] = quint32(m_notes.size());
        m_noteLengths[row] = quint32(note.size());
        m_notes.insert(m_notes.end(), note.constData(), note.constData() + note.size());
        // This must run before the amounts are overwritten, since it subtracts the old ones.
        const bool takenBack = takeFromTotals(row);
        m_paidOut[row] = values.paidOut;
        m_received[row] = values.received;
        setTax(size_t(row), values.taxFlag);
        if (takenBack) {
            m_paidOutTotal.add(values.paidOut);
            m_receivedTotal.add(values.received);
        } else {
            // An amount beyond the exact range cannot be taken back, so the totals are rebuilt
            // from every row, the new amounts included.
            refoldTotals();
        }
    }
    return true;
}

qsizetype PlaceTable::removeIds(Database& db, const QSet<qint64>& ids)
{
    // Removing nothing writes nothing, and is not refused even for a table that is not writable.
    if (!m_open || ids.isEmpty())
        return 0;
    refuseUnlessWritable();
    Transaction transaction(db);
    Statement remove(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(quoteIdentifier(m_name), quoteIdentifier(m_columns[6])));
    qsizetype missing = 0;
    for (const qint64 id : ids) {
        remove.reset();
        remove.bind(1, id);
        remove.step();
        // Each ID must delete exactly one row; otherwise the throw below leaves the transaction
        // uncommitted.
        if (db.changes() != 1)
            ++missing;
    }
    if (missing > 0) {
        // The list showed rows the file no longer holds: deleting the rest would tell the
        // user a story the file does not. The unit rolls back as it leaves.
        throw DatabaseError(QStringLiteral("削除しようとした %1 件のうち %2 件は、家計簿のファイルにありませんでした"
                                           "（別のプログラムが変えたようです）。何も削除していません。"
                                           "一覧をファイルの内容で表示し直すので、確かめてからもう一度削除してください。")
                                .arg(ids.size())
                                .arg(missing));
    }
    transaction.commit();

    // The in-memory rows are dropped only after the file's deletion is committed.
    return dropIds(ids);
}

qsizetype PlaceTable::dropIds(const QSet<qint64>& ids)
{
    // The rows to remove, in order: found by the IDs' order when it holds (it does for a
    // table the file numbers), by a scan otherwise.
    std::vector<size_t> doomed;
    doomed.reserve(size_t(ids.size()));
    // Any ID missing from the sorted search empties the list, and the scan below finds the rows
    // instead.
    for (const qint64 id : ids) {
        const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
        if (it == m_ids.end() || *it != id) {
            doomed.clear();
            break;
        }
        doomed.push_back(size_t(it - m_ids.begin()));
    }
    if (doomed.size() != size_t(ids.size())) {
        doomed.clear();
        for (size_t i = 0; i < m_ids.size(); ++i) {
            if (ids.contains(m_ids[i]))
                doomed.push_back(i);
        }
    } else {
        // QSet iterates in no set order, so the rows are sorted, and repeats are removed, before
        // compacting.
        std::sort(doomed.begin(), doomed.end());
        doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    }

    bool takenBack = true;
    for (const size_t row : doomed)
        takenBack = takeFromTotals(qsizetype(row)) && takenBack;
    // Compaction starts at the first removed row. With 5 rows and rows {1, 3} removed, rows 2 and
    // 4 move to 1 and 2, leaving 3 rows and returning 2.
    size_t kept = doomed.empty() ? m_ids.size() : doomed.front();
    auto next = doomed.begin();
    for (size_t i = kept; i < m_ids.size(); ++i) {
        if (next != doomed.end() && *next == i) {
            ++next;
            continue;
        }
        m_days[kept] = m_days[i];
        m_categories[kept] = m_categories[i];
        m_noteOffsets[kept] = m_noteOffsets[i];
        m_noteLengths[kept] = m_noteLengths[i];
        m_paidOut[kept] = m_paidOut[i];
        m_received[kept] = m_received[i];
        m_tax[kept] = m_tax[i];
        m_ids[kept] = m_ids[i];
        ++kept;
    }
    const auto removed = qsizetype(m_ids.size() - kept);
    m_days.resize(kept);
    m_categories.resize(kept);
    m_noteOffsets.resize(kept);
    m_noteLengths.resize(kept);
    m_paidOut.resize(kept);
    m_received.resize(kept);
    m_tax.resize(kept);
    m_ids.resize(kept);
    // When any take-back failed, the partial subtractions are discarded by rebuilding from the
    // surviving rows.
    if (!takenBack)
        refoldTotals();
    if (removed > 0) {
        m_outOfOrder = 0;
        // The order count is rebuilt over the compacted rows, since removed rows change which days
        // are adjacent.
        for (size_t row = 1; row < m_days.size(); ++row)
            m_outOfOrder += outOfOrderAt(row);
    }
    return removed;
}

// The rows are in-memory indices. Each row's ID gets tax 0 in the file, then in memory after the
// commit.
void PlaceTable::normalizeTaxFlags(Database& db, const QList<qsizetype>& rows)
{
    if (!m_open || rows.isEmpty())
        return;
    refuseUnlessWritable();
    Transaction transaction(db);
    Statement change(db, QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %3 = ?1").arg(quoteIdentifier(m_name), quoteIdentifier(m_columns[5]), quoteIdentifier(m_columns[6])));
    for (const qsizetype row : rows) {
        change.reset();
        change.bind(1, m_ids[row]);
        change.step();
    }
    transaction.commit();
    for (const qsizetype row : rows)
        setTax(size_t(row), 0);
}

namespace {
// Mirrors readRow's date handling for a value given as a QVariant: null means no day, and anything
// else is read as text.
qint64 dayFromValue(const QVariant& value)
{
    if (value.isNull())
        return PlaceTable::kNoDay;
    const QByteArray text = value.toString().toUtf8();
    return dayFromText(text.constData(), int(text.size()));
}

// Mirrors amountFrom: null is NaN, text takes its leading number, and anything else is a double.
double amountFromValue(const QVariant& value)
{
    if (value.isNull())
        return std::nan("");
    if (value.typeId() == QMetaType::QString)
        return leadingNumber(value.toString());
    return value.toDouble();
}

int taxFromValue(const QVariant& value)
{
    if (value.isNull())
        return PlaceTable::kNullTax;
    // A double is truncated toward zero before the same clamp as readRow.
    const qint64 stored = value.typeId() == QMetaType::Double ? qint64(value.toDouble()) : value.toLongLong();
    return int(std::clamp<qint64>(stored, qint64(INT_MIN) + 1, INT_MAX));
}
} // namespace

// Restores rows given as seven values in column order, the form storedEntryRow builds, into memory
// only. Rows whose ID is present are overwritten in place; the others are merged in by ID. Lists
// shorter than seven values are skipped.
void PlaceTable::putBackRows(const QList<QVariantList>& rows)
{
    if (!m_open || rows.isEmpty())
        return;
    struct Row {
        qint64 day;
        quint32 category;
        QByteArray note;
        double paidOut, received;
        int tax;
        qint64 id;
    };
    // A sorted ledger (the usual case) tells an ID's absence by a binary search. A file edited
    // out of order is indexed once here: a scan for each row put back would cost the rows
    // times the ledger.
    const bool sorted = std::is_sorted(m_ids.begin(), m_ids.end());
    QHash<qint64, qsizetype> rowsById;
    if (!sorted) {
        rowsById.reserve(qsizetype(m_ids.size()));
        // From the back, so that a repeated ID names its first row, as indexOfId() finds it.
        for (size_t row = m_ids.size(); row-- > 0;)
            rowsById.insert(m_ids[row], qsizetype(row));
    }
    auto rowOf = [&](qint64 id) -> qsizetype {
        if (!sorted)
            return rowsById.value(id, -1);
        const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
        return it != m_ids.end() && *it == id ? qsizetype(it - m_ids.begin()) : -1;
    };
    std::vector<Row> added;
    bool totalsExact = true;
    for (const QVariantList& values : rows) {
        if (values.size() < 7)
            continue;
        const QByteArray category = values.at(1).isNull() ? QByteArray() : values.at(1).toString().toUtf8();
        // A null category or note becomes empty bytes, and the category is interned whether the
        // row is new or existing.
        Row row { dayFromValue(values.at(0)), internCategoryUtf8(category.constData(), int(category.size())),
                  values.at(2).isNull() ? QByteArray() : values.at(2).toString().toUtf8(), amountFromValue(values.at(3)),
                  amountFromValue(values.at(4)), taxFromValue(values.at(5)), values.at(6).toLongLong() };
        const qsizetype existing = rowOf(row.id);
        if (existing < 0) {
            added.push_back(std::move(row));
            continue;
        }
        setDay(size_t(existing), row.day);
        m_categories[size_t(existing)] = row.category;
        m_noteOffsets[size_t(existing)] = quint32(m_notes.size());
        m_noteLengths[size_t(existing)] = quint32(row.note.size());
        m_notes.insert(m_notes.end(), row.note.constData(), row.note.constData() + row.note.size());
        // The old amounts are taken back before being overwritten; the && order keeps the call for
        // every row.
        totalsExact = takeFromTotals(existing) && totalsExact;
        m_paidOut[size_t(existing)] = row.paidOut;
        m_received[size_t(existing)] = row.received;
        setTax(size_t(existing), row.tax);
        // New amounts are added even after a failed take-back; the refold below then replaces the
        // totals.
        m_paidOutTotal.add(row.paidOut);
        m_receivedTotal.add(row.received);
    }
    // The added rows are sorted by ID for the merge below.
    std::sort(added.begin(), added.end(), [](const Row& a, const Row& b) { return a.id < b.id; });

    // One pass from the back: every row moves at most once, however many come back.
    const size_t oldCount = m_ids.size();
    const size_t newCount = oldCount + added.size();
    m_days.resize(newCount);
    m_categories.resize(newCount);
    m_noteOffsets.resize(newCount);
    m_noteLengths.resize(newCount);
    m_paidOut.resize(newCount);
    m_received.resize(newCount);
    m_tax.resize(newCount);
    m_ids.resize(newCount);
    // from walks the old rows, to the destination and next the added rows, all from the back. With
    // IDs [1, 4] and added [2, 5]: 5 goes to index 3, 4 moves to 2, 2 goes to 1, and 1 stays at 0.
    size_t from = oldCount, to = newCount, next = added.size();
    while (next > 0) {
        const Row& row = added[next - 1];
        // An old row with a larger ID moves up one place; otherwise the next added row is written.
        if (from > 0 && m_ids[from - 1] > row.id) {
            --from;
            --to;
            m_days[to] = m_days[from];
            m_categories[to] = m_categories[from];
            m_noteOffsets[to] = m_noteOffsets[from];
            m_noteLengths[to] = m_noteLengths[from];
            m_paidOut[to] = m_paidOut[from];
            m_received[to] = m_received[from];
            m_tax[to] = m_tax[from];
            m_ids[to] = m_ids[from];
            continue;
        }
        --to;
        --next;
        setDay(to, row.day);
        m_categories[to] = row.category;
        m_noteOffsets[to] = quint32(m_notes.size());
        m_noteLengths[to] = quint32(row.note.size());
        m_notes.insert(m_notes.end(), row.note.constData(), row.note.constData() + row.note.size());
        m_paidOut[to] = row.paidOut;
        m_received[to] = row.received;
        m_ids[to] = row.id;
        setTax(to, row.tax);
        m_paidOutTotal.add(row.paidOut);
        m_receivedTotal.add(row.received);
    }
    if (!totalsExact)
        refoldTotals();
    // Rows moved and days changed, so the order count is rebuilt over all rows.
    m_outOfOrder = 0;
    for (size_t row = 1; row < m_days.size(); ++row)
        m_outOfOrder += outOfOrderAt(row);
}

// Drops the IDs' rows from memory without touching the file.
void PlaceTable::forgetIds(const QSet<qint64>& ids)
{
    if (!m_open || ids.isEmpty())
        return;
    dropIds(ids);
}

QVariant storedAmount(double amount)
{
    if (std::isnan(amount))
        return QVariant();
    // Whole amounts below 9.0e15 are kept as integers; 1500.0 is stored as 1500 and 12.5 as a
    // double. NaN becomes a SQL null.
    if (std::trunc(amount) == amount && std::fabs(amount) < 9.0e15)
        return QVariant(qint64(amount));
    return QVariant(amount);
}

FieldValues entryFields(const EntryValues& entry)
{
    // Ordinals 0 to 5 follow the place's column order; the ID is not among them.
    return {
        { 0, entry.date.toString(Qt::ISODate) },
        { 1, entry.category },
        { 2, entry.note },
        { 3, storedAmount(entry.paidOut) },
        { 4, storedAmount(entry.received) },
        { 5, entry.taxFlag },
    };
}

// Gives the seven values in column order, ending with the ID: the form putBackRows reads.
QVariantList storedEntryRow(const EntryValues& entry, qint64 id)
{
    QVariantList row;
    for (const auto& [ordinal, value] : entryFields(entry))
        row << value;
    row << id;
    return row;
}
