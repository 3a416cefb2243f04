#include "core/PlaceTable.h"

#include "core/Tables.h"
#include "core/TextRules.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>

namespace {

qint64 dayFromText(const char* text, int length)
{
    // Fast path for the stored form YYYY-MM-DD; anything else goes through the text rules.
    if (length == 10 && text[4] == '-' && text[7] == '-') {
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
            const QDate date(year, month, day);
            return date.isValid() ? date.toJulianDay() : PlaceTable::kNoDay;
        }
    }
    const QDate date = parseDateText(QString::fromUtf8(text, length));
    return date.isValid() ? date.toJulianDay() : PlaceTable::kNoDay;
}

double amountFrom(const Statement& query, int column)
{
    switch (query.columnType(column)) {
    case SQLITE_NULL:
        return std::nan("");
    case SQLITE_TEXT: {
        return leadingNumber(query.columnText(column));
    }
    default:
        return query.columnDouble(column);
    }
}

QVariant amountValue(double amount)
{
    if (std::isnan(amount))
        return QVariant();
    if (std::trunc(amount) == amount && std::fabs(amount) < 9.0e15)
        return QVariant(qint64(amount));
    return QVariant(amount);
}

} // namespace

namespace {

// Whether the 7th column (ID) addresses each row: only a lone INTEGER PRIMARY KEY in a table
// with rowids is the rowid itself, unique and numbered by the file, so that the new rowid
// is the new ID. Reads the schema only.
bool idAddressesRows(Database& db, const QString& table)
{
    Statement info(db, QStringLiteral("SELECT cid, type, pk FROM pragma_table_info(?1) ORDER BY cid"));
    info.bind(1, table);
    int columns = 0, keyColumns = 0;
    bool idIsKey = false;
    while (info.step()) {
        ++columns;
        if (info.columnInt64(2) > 0) {
            ++keyColumns;
            if (info.columnInt64(0) == 6 && info.columnText(1).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
                idIsKey = true;
        }
    }
    if (columns < 7 || keyColumns != 1 || !idIsKey)
        return false;
    Statement list(db, QStringLiteral("SELECT wr FROM pragma_table_list(?1)"));
    list.bind(1, table);
    return list.step() && list.columnInt64(0) == 0;
}

} // namespace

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
        if (!idAddressesRows(db, table))
            return placeNotWritableMessage(table);
        // A damaged page shows only when it is read: the table's pages are checked whole.
        Statement check(db, QStringLiteral("PRAGMA quick_check(%1)").arg(quoteIdentifier(table)));
        QStringList findings;
        while (check.step())
            findings << check.columnText(0);
        if (findings != QStringList { QStringLiteral("ok") })
            return QStringLiteral("場所「%1」のテーブルが壊れているため、読み書きできません。バックアップがあれば、それと置き換えてください。（%2）")
                .arg(table, findings.join(QLatin1String("; ")).simplified());
        return QString();
    } catch (const DatabaseError& error) {
        if (error.code() == SQLITE_CORRUPT || error.code() == SQLITE_NOTADB)
            return QStringLiteral("場所「%1」のテーブルが壊れているため、読み書きできません。%2").arg(table, error.message());
        return QStringLiteral("場所「%1」を読めません。%2").arg(table, error.message());
    }
}

bool placeTableWritable(Database& db, const QString& table) { return placeTableProblem(db, table).isEmpty(); }

QString placeNotWritableMessage(const QString& place)
{
    return QStringLiteral("場所「%1」のテーブルは ID で行を特定できないため、書き込めません。表示だけはできます。"
                          "記入は別の場所にしてください。（ID 列が INTEGER PRIMARY KEY ではありません）")
        .arg(place);
}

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
    m_paidOut.clear();
    m_received.clear();
    m_tax.clear();
    m_ids.clear();
    m_categoryPool.clear();
    m_categoryIndex.clear();
}

void PlaceTable::close() { clear(); }

void PlaceTable::open(Database& db, const QString& name)
{
    clear();
    const QStringList columns = columnNames(db, name);
    if (columns.size() < 7)
        throw DatabaseError(QStringLiteral("テーブル「%1」は場所の形をしていません（列が %2 個です。日付から ID までの 7 個が要ります）。")
                                .arg(name)
                                .arg(columns.size()));
    QStringList quoted;
    for (int i = 0; i < 7; ++i)
        quoted << quoteIdentifier(columns.at(i));
    try {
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

        Statement query(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(quoted.join(QLatin1String(", ")), quoteIdentifier(name)));
        while (query.step()) {
            int length = 0;
            qint64 day = kNoDay;
            if (!query.isNull(0)) {
                const char* text = query.columnUtf8(0, &length);
                day = dayFromText(text, length);
            }
            const bool categoryNull = query.isNull(1);
            const char* categoryText = query.columnUtf8(1, &length);
            const quint32 category = internCategoryUtf8(categoryText, length, categoryNull);
            const char* noteText = query.columnUtf8(2, &length);
            appendNote(noteText, noteText ? length : 0);
            const int tax = query.isNull(5) ? kNullTax : int(std::clamp<qint64>(query.columnInt64(5), qint64(INT_MIN) + 1, INT_MAX));
            appendRow(day, category, amountFrom(query, 3), amountFrom(query, 4), tax, query.columnInt64(6));
        }
    } catch (...) {
        clear();
        throw;
    }
    m_writable = idAddressesRows(db, name);
    m_columns = columns;
    m_name = name;
    m_open = true;
}

void PlaceTable::refuseUnlessWritable() const
{
    if (!m_writable)
        throw DatabaseError(placeNotWritableMessage(m_name));
}

void PlaceTable::appendRow(qint64 day, quint32 category, double paidOut, double received, int tax, qint64 id)
{
    m_days.push_back(day);
    m_categories.push_back(category);
    m_paidOut.push_back(paidOut);
    m_received.push_back(received);
    m_tax.push_back(tax);
    m_ids.push_back(id);
}

void PlaceTable::appendNote(const char* text, int length)
{
    m_noteOffsets.push_back(quint32(m_notes.size()));
    m_noteLengths.push_back(quint32(length));
    if (length > 0)
        m_notes.append(text, length);
}

quint32 PlaceTable::internCategoryUtf8(const char* text, int length, bool isNull)
{
    if (isNull || !text)
        length = 0;
    const QByteArray key = QByteArray::fromRawData(length ? text : "", length);
    const auto found = m_categoryIndex.constFind(key);
    if (found != m_categoryIndex.constEnd())
        return found.value();
    const auto index = quint32(m_categoryPool.size());
    m_categoryPool << QString::fromUtf8(key);
    m_categoryIndex.insert(QByteArray(key.constData(), key.size()), index);
    return index;
}

quint32 PlaceTable::internCategory(const QString& category)
{
    const QByteArray utf8 = category.toUtf8();
    return internCategoryUtf8(utf8.constData(), int(utf8.size()), false);
}

QString PlaceTable::note(qsizetype row) const
{
    return QString::fromUtf8(m_notes.constData() + m_noteOffsets[row], qsizetype(m_noteLengths[row]));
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
    Statement insert(db, QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
                             .arg(quoteIdentifier(m_name), quoteIdentifier(m_columns[0]), quoteIdentifier(m_columns[1]),
                                  quoteIdentifier(m_columns[2]), quoteIdentifier(m_columns[3]), quoteIdentifier(m_columns[4]),
                                  quoteIdentifier(m_columns[5])));
    insert.bind(1, values.date.toString(Qt::ISODate));
    insert.bind(2, values.category);
    insert.bind(3, values.note);
    insert.bind(4, amountValue(values.paidOut));
    insert.bind(5, amountValue(values.received));
    insert.bind(6, values.taxFlag);
    insert.step();
    // The ID column is the table's key, so the new rowid is the new ID.
    const qint64 id = db.lastInsertRowId();
    transaction.commit();

    const QByteArray note = values.note.toUtf8();
    appendNote(note.constData(), int(note.size()));
    appendRow(values.date.toJulianDay(), internCategory(values.category), values.paidOut, values.received, values.taxFlag, id);
    return id;
}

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
    change.bind(4, amountValue(values.paidOut));
    change.bind(5, amountValue(values.received));
    change.bind(6, values.taxFlag);
    change.bind(7, id);
    change.step();
    const bool found = db.changes() > 0;
    transaction.commit();
    if (!found)
        return false;

    const qsizetype row = indexOfId(id);
    if (row >= 0) {
        m_days[row] = values.date.toJulianDay();
        m_categories[row] = internCategory(values.category);
        const QByteArray note = values.note.toUtf8();
        m_noteOffsets[row] = quint32(m_notes.size());
        m_noteLengths[row] = quint32(note.size());
        m_notes.append(note);
        m_paidOut[row] = values.paidOut;
        m_received[row] = values.received;
        m_tax[row] = values.taxFlag;
    }
    return true;
}

qsizetype PlaceTable::removeIds(Database& db, const QSet<qint64>& ids)
{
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

    size_t kept = 0;
    for (size_t i = 0; i < m_ids.size(); ++i) {
        if (ids.contains(m_ids[i]))
            continue;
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
    return removed;
}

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
        m_tax[row] = 0;
}

namespace {
qint64 dayFromValue(const QVariant& value)
{
    if (value.isNull())
        return PlaceTable::kNoDay;
    const QByteArray text = value.toString().toUtf8();
    return dayFromText(text.constData(), int(text.size()));
}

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
    const qint64 stored = value.typeId() == QMetaType::Double ? qint64(value.toDouble()) : value.toLongLong();
    return int(std::clamp<qint64>(stored, qint64(INT_MIN) + 1, INT_MAX));
}
} // namespace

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
    // A sorted ledger (the usual case) tells an ID's absence by a binary search; only a file
    // edited out of order needs the scan of indexOfId().
    const bool sorted = std::is_sorted(m_ids.begin(), m_ids.end());
    auto rowOf = [&](qint64 id) -> qsizetype {
        if (!sorted)
            return indexOfId(id);
        const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), id);
        return it != m_ids.end() && *it == id ? qsizetype(it - m_ids.begin()) : -1;
    };
    std::vector<Row> added;
    for (const QVariantList& values : rows) {
        if (values.size() < 7)
            continue;
        const QVariant& categoryValue = values.at(1);
        const QByteArray category = categoryValue.isNull() ? QByteArray() : categoryValue.toString().toUtf8();
        Row row { dayFromValue(values.at(0)), internCategoryUtf8(category.constData(), int(category.size()), categoryValue.isNull()),
                  values.at(2).isNull() ? QByteArray() : values.at(2).toString().toUtf8(), amountFromValue(values.at(3)),
                  amountFromValue(values.at(4)), taxFromValue(values.at(5)), values.at(6).toLongLong() };
        const qsizetype existing = rowOf(row.id);
        if (existing < 0) {
            added.push_back(std::move(row));
            continue;
        }
        m_days[existing] = row.day;
        m_categories[existing] = row.category;
        m_noteOffsets[existing] = quint32(m_notes.size());
        m_noteLengths[existing] = quint32(row.note.size());
        m_notes.append(row.note);
        m_paidOut[existing] = row.paidOut;
        m_received[existing] = row.received;
        m_tax[existing] = row.tax;
    }
    if (added.empty())
        return;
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
    size_t from = oldCount, to = newCount, next = added.size();
    while (next > 0) {
        const Row& row = added[next - 1];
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
        m_days[to] = row.day;
        m_categories[to] = row.category;
        m_noteOffsets[to] = quint32(m_notes.size());
        m_noteLengths[to] = quint32(row.note.size());
        m_notes.append(row.note);
        m_paidOut[to] = row.paidOut;
        m_received[to] = row.received;
        m_tax[to] = row.tax;
        m_ids[to] = row.id;
    }
}

void PlaceTable::forgetIds(const QSet<qint64>& ids)
{
    if (!m_open || ids.isEmpty())
        return;
    size_t kept = 0;
    for (size_t i = 0; i < m_ids.size(); ++i) {
        if (ids.contains(m_ids[i]))
            continue;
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
    m_days.resize(kept);
    m_categories.resize(kept);
    m_noteOffsets.resize(kept);
    m_noteLengths.resize(kept);
    m_paidOut.resize(kept);
    m_received.resize(kept);
    m_tax.resize(kept);
    m_ids.resize(kept);
}
