#include "reports/Export.h"

#include "core/CivilDate.h"
#include "core/TextRules.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>


#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Lines are gathered in a buffer and handed to the device about a mebibyte at a time.
class LineWriter {
public:
    // Small writers serve single lines; anything longer than the buffer goes straight through.
    static constexpr qsizetype kLargeBuffer = (qsizetype(1) << 20) + (qsizetype(1) << 16);
    static constexpr qsizetype kSmallBuffer = 256;

    explicit LineWriter(QIODevice& out, qsizetype capacity = kLargeBuffer)
        : m_out(out)
        , m_data(new char[size_t(capacity)]) // not zeroed: only written bytes are read
        , m_capacity(capacity)
        , m_flushAt(capacity - capacity / 16)
    {
    }

    void put(char c)
    {
        if (m_size == m_capacity)
            flush();
        m_data[size_t(m_size++)] = c;
    }
    void put(const char* text, qsizetype size)
    {
        if (size > m_capacity - m_size) {
            flush();
            if (size > m_capacity) {
                if (!m_failed)
                    m_failed = m_out.write(text, size) != size;
                return;
            }
        }
        std::memcpy(m_data.get() + m_size, text, size_t(size));
        m_size += size;
    }
    template <size_t N>
    void put(const char (&literal)[N])
    {
        put(literal, qsizetype(N - 1));
    }
    void put(const QByteArray& bytes) { put(bytes.constData(), bytes.size()); }

    // A value in double quotes, a quote inside it written twice.
    void quoted(const char* text, qsizetype size)
    {
        put('"');
        const char* end = text + size;
        while (text < end) {
            const auto* quote = static_cast<const char*>(std::memchr(text, '"', size_t(end - text)));
            if (!quote) {
                put(text, end - text);
                break;
            }
            put(text, quote - text + 1);
            put('"');
            text = quote + 1;
        }
        put('"');
    }
    void quoted(const QByteArray& utf8) { quoted(utf8.constData(), utf8.size()); }

    // Same text as numberText, without its formatting cost for whole numbers.
    void number(double value)
    {
        if (std::isnan(value))
            return;
        if (std::trunc(value) == value && std::fabs(value) < 1e15) {
            char digits[24];
            const auto converted = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value));
            put(digits, converted.ptr - digits);
            return;
        }
        put(numberText(value).toLatin1());
    }

    // Same text as shortDateText; nothing for an entry without a date.
    void day(qint64 julianDay)
    {
        if (julianDay == PlaceTable::kNoDay)
            return;
        const CivilDate date = civilFromJulianDay(julianDay);
        if (date.year < 1 || date.year > 9999) {
            put(shortDateText(QDate::fromJulianDay(julianDay)).toUtf8());
            return;
        }
        const int year = int(date.year), month = date.month, dayOfMonth = date.day;
        const char text[10] = { char('0' + year / 1000), char('0' + year / 100 % 10), char('0' + year / 10 % 10), char('0' + year % 10), '/',
                                char('0' + month / 10), char('0' + month % 10), '/', char('0' + dayOfMonth / 10), char('0' + dayOfMonth % 10) };
        put(text, 10);
    }

    // False once the device has refused a write; the caller stops there.
    bool endLine()
    {
        put("\r\n");
        if (m_size >= m_flushAt)
            flush();
        return !m_failed;
    }
    bool finish()
    {
        flush();
        return !m_failed;
    }

private:
    void flush()
    {
        if (m_size > 0 && !m_failed)
            m_failed = m_out.write(m_data.get(), m_size) != m_size;
        m_size = 0;
    }

    QIODevice& m_out;
    std::unique_ptr<char[]> m_data;
    qsizetype m_capacity;
    qsizetype m_flushAt;
    qsizetype m_size = 0;
    bool m_failed = false;
};

QString taxText(int taxFlag)
{
    return taxFlag == PlaceTable::kNullTax ? QString() : QString::number(taxFlag);
}

// The value's plain text form: nothing for null, numbers without grouping.
QString fieldText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return QString::number(value.toLongLong());
    default:
        return value.toString();
    }
}

// A stored date as the short date text; a text that is not a date stays as it is.
QString dateFieldText(const QVariant& value)
{
    const QString text = fieldText(value);
    const QDate date = parseDateText(text);
    return date.isValid() ? shortDateText(date) : text;
}

QString readFailure(const QString& table, const DatabaseError& error)
{
    return QStringLiteral("「%1」を読み込めなかったため、出力できませんでした。\n%2").arg(table, error.message());
}

QString writeFailure(const QString& path, const QString& reason)
{
    return QStringLiteral("ファイル「%1」に書き込めませんでした。以前からあるファイルはそのままです。\n%2")
        .arg(QDir::toNativeSeparators(path), reason);
}

void putLine(LineWriter& writer, const QStringList& values)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            writer.put(',');
        writer.quoted(values.at(i).toUtf8());
    }
}

} // namespace

QByteArray exportLine(const QStringList& values)
{
    QBuffer line;
    line.open(QIODevice::WriteOnly);
    LineWriter writer(line, LineWriter::kSmallBuffer);
    putLine(writer, values);
    writer.endLine();
    writer.finish();
    return line.data();
}

QStringList placeExportValues(const LedgerEntry& entry)
{
    return { shortDateText(entry.date), entry.category, entry.note, numberText(entry.paidOut),
             numberText(entry.received), taxText(entry.taxFlag) };
}

QStringList recurringExportValues(const QVariantList& fields)
{
    auto field = [&fields](int ordinal) { return ordinal < fields.size() ? fields.at(ordinal) : QVariant(); };
    const QString slash = QStringLiteral("/");
    return { fieldText(field(1)) + slash + fieldText(field(2)) + slash + fieldText(field(3)),
             dateFieldText(field(4)),
             fieldText(field(6)),
             fieldText(field(8)),
             fieldText(field(9)),
             fieldText(field(5)) + QStringLiteral("円") };
}

bool writePlaceExport(QIODevice& out, const PlaceTable& table)
{
    // A million entries share a few dozen categories: quote each one once.
    std::vector<QByteArray> categories;
    categories.reserve(size_t(table.categoryPool().size()));
    for (const QString& category : table.categoryPool()) {
        QBuffer quoted;
        quoted.open(QIODevice::WriteOnly);
        LineWriter writer(quoted, LineWriter::kSmallBuffer);
        writer.quoted(category.toUtf8());
        writer.finish();
        categories.push_back(quoted.data());
    }

    LineWriter writer(out);
    for (qsizetype row = 0; row < table.count(); ++row) {
        writer.put('"');
        writer.day(table.julianDay(row));
        writer.put("\",");
        writer.put(categories[table.categoryIndex(row)]);
        writer.put(',');
        writer.quoted(table.note(row).toUtf8());
        writer.put(",\"");
        writer.number(table.paidOut(row));
        writer.put("\",\"");
        writer.number(table.received(row));
        writer.put("\",\"");
        if (table.taxFlag(row) != PlaceTable::kNullTax)
            writer.number(table.taxFlag(row));
        writer.put('"');
        if (!writer.endLine())
            return false;
    }
    return writer.finish();
}

// Whether QString takes the bytes and gives them back unchanged: well-formed UTF-8 without
// a byte-order mark in front, which it drops.
bool keptAsIsByQString(const char* text, int length)
{
    const QByteArrayView bytes(text, length);
    return !bytes.startsWith(QByteArrayView("\xEF\xBB\xBF")) && isWellFormedUtf8(bytes);
}

bool writePlaceExport(QIODevice& out, Database& db, const QString& table)
{
    // Each text goes through the form the ledger in memory keeps (QString), so that a place
    // written from the file reads exactly as it would have been written when shown. A place
    // holds a few dozen categories: each is quoted once and found again by its bytes, the
    // previous row's first.
    struct QuotedCategory {
        QByteArray stored;
        QByteArray quoted;
    };
    std::vector<QuotedCategory> categories;
    // Past a few dozen, a search by hash: a place may hold thousands.
    constexpr size_t kScannedCategories = 64;
    QHash<QByteArray, size_t> index;
    size_t last = 0;
    LineWriter writer(out);
    bool written = true;
    PlaceTable::scanRows(db, table, [&](const PlaceRowView& row) {
        auto matches = [&row](const QuotedCategory& known) {
            return known.stored.size() == row.categoryLength
                && std::memcmp(known.stored.constData(), row.category, size_t(row.categoryLength)) == 0;
        };
        if (last >= categories.size() || !matches(categories[last])) {
            if (categories.size() <= kScannedCategories) {
                last = 0;
                while (last < categories.size() && !matches(categories[last]))
                    ++last;
            } else {
                last = index.value(QByteArray::fromRawData(row.category, row.categoryLength), categories.size());
            }
            if (last == categories.size()) {
                const QByteArray stored(row.category, row.categoryLength);
                QBuffer quoted;
                quoted.open(QIODevice::WriteOnly);
                LineWriter quoting(quoted, LineWriter::kSmallBuffer);
                quoting.quoted(QString::fromUtf8(stored).toUtf8());
                quoting.finish();
                categories.push_back({ stored, quoted.data() });
                index.insert(stored, last);
            }
        }
        writer.put('"');
        writer.day(row.day);
        writer.put("\",");
        writer.put(categories[last].quoted);
        writer.put(',');
        if (keptAsIsByQString(row.note, row.noteLength))
            writer.quoted(row.note, row.noteLength);
        else
            writer.quoted(QString::fromUtf8(row.note, row.noteLength).toUtf8());
        writer.put(",\"");
        writer.number(row.paidOut);
        writer.put("\",\"");
        writer.number(row.received);
        writer.put("\",\"");
        if (row.taxFlag != PlaceTable::kNullTax)
            writer.number(row.taxFlag);
        writer.put('"');
        written = writer.endLine();
        return written;
    });
    return written && writer.finish();
}

bool writeRecurringExport(QIODevice& out, const QList<TableRow>& rows)
{
    LineWriter writer(out);
    for (const TableRow& row : rows) {
        putLine(writer, recurringExportValues(row.values));
        if (!writer.endLine())
            return false;
    }
    return writer.finish();
}

QString ledgerFileRefusal(const QString& path)
{
    return QStringLiteral("「%1」は家計簿のデータベースです。上書きすると家計簿が失われるため、別の保存名を指定してください。")
        .arg(QDir::toNativeSeparators(path));
}

bool isSameFile(const QString& path, const QString& other)
{
    const QFileInfo first(path), second(other);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

ExportResult exportTable(Database* db, const PlaceTable& shown, const QString& tableName, int kind, const QString& path)
{
    if (tableName.isEmpty())
        return { false, QStringLiteral("出力するデータが選ばれていません。") };
    if (db && isSameFile(path, db->path()))
        return { false, ledgerFileRefusal(path) };

    // The table is opened (or read) before the file is touched, so a table that cannot be
    // read leaves no file behind; a failure later, while writing, is undone by QSaveFile.
    const bool fromMemory = kind == kExportPlace && shown.isOpen() && shown.name() == tableName;
    // Another place streams from the file row by row, read as the place shown was read, so
    // it exports the same in bounded memory. It must be a place the file has before any
    // output file is touched.
    const bool fromFile = !fromMemory && kind == kExportPlace;
    QList<TableRow> recurring;
    if (!fromMemory && (kind == kExportPlace || kind == kExportRecurring)) {
        if (!db)
            return { false, QStringLiteral("データベースが開かれていないため、「%1」を出力できません。").arg(tableName) };
        try {
            // A table of another shape is refused by the scan itself, which names its columns.
            if (kind == kExportPlace) {
                if (isFixedTableName(tableName) || !tableExists(*db, tableName))
                    throw DatabaseError(QStringLiteral("場所「%1」のテーブルがありません。").arg(tableName));
            } else {
                recurring = readTable(*db, tableName);
            }
        } catch (const DatabaseError& error) {
            return { false, readFailure(tableName, error) };
        }
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return { false, writeFailure(path, file.errorString()) };
    // Spreadsheet programs in Japan take a file without a byte-order mark for Shift_JIS.
    bool written = file.write(kExportByteOrderMark) == kExportByteOrderMark.size();
    try {
        if (written && fromMemory)
            written = writePlaceExport(file, shown);
        else if (written && fromFile)
            written = writePlaceExport(file, *db, tableName);
        else if (written && kind == kExportRecurring)
            written = writeRecurringExport(file, recurring);
    } catch (const DatabaseError& error) {
        file.cancelWriting();
        return { false, readFailure(tableName, error) };
    }
    if (!written) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return { false, writeFailure(path, reason) };
    }
    if (!file.commit())
        return { false, writeFailure(path, file.errorString()) };
    return { true, QString() };
}
