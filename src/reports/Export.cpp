#include "reports/Export.h"

#include "core/TextRules.h"

#include <QDir>
#include <QSaveFile>

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Lines are gathered in memory and handed to the device in pieces of about this size.
constexpr qsizetype kChunk = qsizetype(1) << 20;

void appendQuoted(QByteArray& out, const char* data, qsizetype size)
{
    out += '"';
    const char* end = data + size;
    while (data < end) {
        const auto* quote = static_cast<const char*>(std::memchr(data, '"', size_t(end - data)));
        if (!quote) {
            out.append(data, end - data);
            break;
        }
        out.append(data, quote - data + 1);
        out += '"'; // the quote once more
        data = quote + 1;
    }
    out += '"';
}

void appendQuoted(QByteArray& out, const QByteArray& utf8)
{
    appendQuoted(out, utf8.constData(), utf8.size());
}

// Same text as numberText, without its formatting cost for whole numbers.
void appendNumber(QByteArray& out, double value)
{
    if (std::isnan(value))
        return;
    if (std::trunc(value) == value && std::fabs(value) < 1e15) {
        char digits[24];
        const auto converted = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value));
        out.append(digits, converted.ptr - digits);
        return;
    }
    out += numberText(value).toLatin1();
}

void appendTwoDigits(QByteArray& out, int value)
{
    out += char('0' + value / 10);
    out += char('0' + value % 10);
}

// Same text as shortDateText.
void appendDay(QByteArray& out, qint64 julianDay)
{
    if (julianDay == PlaceTable::kNoDay)
        return;
    const QDate date = QDate::fromJulianDay(julianDay);
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (year < 1 || year > 9999) {
        out += shortDateText(date).toUtf8();
        return;
    }
    appendTwoDigits(out, year / 100);
    appendTwoDigits(out, year % 100);
    out += '/';
    appendTwoDigits(out, month);
    out += '/';
    appendTwoDigits(out, day);
}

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

bool flush(QIODevice& out, QByteArray& buffer)
{
    if (buffer.isEmpty())
        return true;
    const bool written = out.write(buffer) == buffer.size();
    buffer.resize(0); // keeps the capacity for the next piece
    return written;
}

QString writeFailure(const QString& path, const QString& reason)
{
    return QStringLiteral("ファイル「%1」に書き込めませんでした。以前からあるファイルはそのままです。\n%2")
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

QByteArray exportLine(const QStringList& values)
{
    QByteArray line;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += ',';
        appendQuoted(line, values.at(i).toUtf8());
    }
    line += "\r\n";
    return line;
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
        QByteArray quoted;
        appendQuoted(quoted, category.toUtf8());
        categories.push_back(quoted);
    }

    QByteArray buffer;
    buffer.reserve(kChunk + 4096);
    for (qsizetype row = 0; row < table.count(); ++row) {
        buffer += '"';
        appendDay(buffer, table.julianDay(row));
        buffer += "\",";
        buffer += categories[table.categoryIndex(row)];
        buffer += ',';
        appendQuoted(buffer, table.note(row).toUtf8());
        buffer += ",\"";
        appendNumber(buffer, table.paidOut(row));
        buffer += "\",\"";
        appendNumber(buffer, table.received(row));
        buffer += "\",\"";
        if (table.taxFlag(row) != PlaceTable::kNullTax)
            appendNumber(buffer, table.taxFlag(row));
        buffer += "\"\r\n";
        if (buffer.size() >= kChunk && !flush(out, buffer))
            return false;
    }
    return flush(out, buffer);
}

bool writeRecurringExport(QIODevice& out, const QList<TableRow>& rows)
{
    QByteArray buffer;
    for (const TableRow& row : rows)
        buffer += exportLine(recurringExportValues(row.values));
    return flush(out, buffer);
}

ExportResult exportTable(Database* db, const PlaceTable& shown, const QString& tableName, int kind, const QString& path)
{
    if (tableName.isEmpty())
        return { false, QStringLiteral("出力するデータが選ばれていません。") };

    // Everything is read before the file is touched: a table that cannot be read leaves
    // no file behind, and never an empty one over an older export.
    PlaceTable other;
    const PlaceTable* place = nullptr;
    QList<TableRow> recurring;
    const bool fromMemory = kind == kExportPlace && shown.isOpen() && shown.name() == tableName;
    if (fromMemory) {
        place = &shown;
    } else if (kind == kExportPlace || kind == kExportRecurring) {
        if (!db)
            return { false, QStringLiteral("データベースが開かれていないため、「%1」を出力できません。").arg(tableName) };
        try {
            if (kind == kExportPlace) {
                other.open(*db, tableName);
                place = &other;
            } else {
                recurring = readTable(*db, tableName);
            }
        } catch (const DatabaseError& error) {
            return { false, QStringLiteral("「%1」を読み込めなかったため、出力できませんでした。\n%2").arg(tableName, error.message()) };
        }
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return { false, writeFailure(path, file.errorString()) };
    bool written = true;
    if (place)
        written = writePlaceExport(file, *place);
    else if (kind == kExportRecurring)
        written = writeRecurringExport(file, recurring);
    if (!written) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return { false, writeFailure(path, reason) };
    }
    if (!file.commit())
        return { false, writeFailure(path, file.errorString()) };
    return { true, QString() };
}
