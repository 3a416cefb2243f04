/*
 * Turns a statement file into rows for a place. The bytes' encoding is detected and decoded, and
 * the text is cut into CSV records. A ColumnMapping, guessed from the records or stored as text,
 * tells which cells hold the date, the amounts, the note, the category and the tax.
 * readStatementRows applies the mapping record by record: it reads Gregorian and Japanese era
 * dates and signed amounts, and it collects each record it cannot read as a problem with its line.
 * heldEntries gathers the place's entries that may match, markDuplicates flags the rows they
 * match, and writeStatementRows inserts rows in one transaction after adding missing categories.
 */
#include "import/StatementImport.h"

#include "catalog/Catalog.h"
#include "core/Tables.h"
#include "core/TextRules.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QByteArrayView kUtf8Mark("\xEF\xBB\xBF");

// A cell as a message quotes it: a page of text is cut.
QString quotedCell(QStringView cell)
{
    // Cells longer than 40 characters are cut to 40 and end with an ellipsis.
    constexpr qsizetype kShown = 40;
    return cell.size() > kShown ? cell.left(kShown).toString() + QStringLiteral("…") : cell.toString();
}

// ---- Dates

struct Era {
    QStringView name;
    char16_t letter;
    int firstYear; // the Gregorian year of its first year (元年)
};
// Newest era first. DateReader takes the first era whose name or initial letter starts the text.
constexpr Era kEras[] = {
    { u"令和", u'R', 2019 }, { u"平成", u'H', 1989 }, { u"昭和", u'S', 1926 }, { u"大正", u'T', 1912 }, { u"明治", u'M', 1868 },
};

// Reads one date from a whole text, keeping its position in m_at. Every form must end exactly at
// the text's end, or the date is invalid.
class DateReader {
public:
    explicit DateReader(const QString& text)
        : m_text(text)
    {
    }

    QDate read()
    {
        int eraFirstYear = 0;
        // The era letter is matched in either case, so "r6.4.1", "R6.4.1" and "令和6年4月1日" all take
        // 2019 as the first year.
        for (const Era& era : kEras) {
            if (m_text.startsWith(era.name)) {
                eraFirstYear = era.firstYear;
                m_at = era.name.size();
                break;
            }
            if (!m_text.isEmpty() && m_text.at(0).toUpper() == QChar(era.letter)) {
                eraFirstYear = era.firstYear;
                m_at = 1;
                break;
            }
        }
        if (eraFirstYear)
            skipBlanks();

        int year = 0;
        int yearDigits = 0;
        // 元 stands for an era's first year, so 令和元年 is year 1.
        if (eraFirstYear && peek() == u'元') {
            year = 1;
            ++m_at;
        } else {
            // Up to 8 digits are read: 4 for a year, or 8 for the packed form, where "20240401"
            // gives 2024, 4, 1. More digits than 8 make digits() return 0, and the text is
            // refused.
            yearDigits = digits(year, 8);
            if (yearDigits == 0)
                return {};
        }
        if (eraFirstYear) {
            // Era years have at most two digits. 令和6 is 6 + 2019 − 1 = 2024.
            if (yearDigits > 2)
                return {};
            year += eraFirstYear - 1;
        } else if (yearDigits == 8 && atEnd()) {
            // yyyymmdd
            return made(year / 10000, year / 100 % 100, year % 100);
        } else if (yearDigits != 4) {
            return {};
        }

        const QChar first = peek();
        // The same separator must appear twice. "2024/4/1" and "2024-04-01" read, but "2024/4-1"
        // does not; month and day each take one or two digits.
        if (first == u'/' || first == u'-' || first == u'.') {
            ++m_at;
            int month = 0, day = 0;
            if (!digits(month, 2) || peek() != first)
                return {};
            ++m_at;
            if (!digits(day, 2) || !atEnd())
                return {};
            return made(year, month, day);
        }
        // The kanji form, in which the closing 日 is optional.
        if (first == u'年') {
            ++m_at;
            int month = 0, day = 0;
            if (!digits(month, 2) || peek() != u'月')
                return {};
            ++m_at;
            if (!digits(day, 2))
                return {};
            if (peek() == u'日')
                ++m_at;
            return atEnd() ? made(year, month, day) : QDate();
        }
        return {};
    }

private:
    static QDate made(int year, int month, int day)
    {
        // QDate itself refuses impossible days, so 2023, 2, 29 gives an invalid date.
        if (year < 1 || year > 9999)
            return {};
        return QDate(year, month, day);
    }
    QChar peek() const { return m_at < m_text.size() ? m_text.at(m_at) : QChar(); }
    bool atEnd() const { return m_at == m_text.size(); }
    void skipBlanks()
    {
        while (m_at < m_text.size() && m_text.at(m_at) == u' ')
            ++m_at;
    }
    // Reads up to `most` digits; returns how many were read.
    int digits(int& value, int most)
    {
        int count = 0;
        value = 0;
        while (count < most && m_at < m_text.size() && m_text.at(m_at) >= u'0' && m_text.at(m_at) <= u'9') {
            value = value * 10 + (m_text.at(m_at).unicode() - u'0');
            ++m_at;
            ++count;
        }
        // More digits than a part may have: not this form.
        if (m_at < m_text.size() && m_text.at(m_at) >= u'0' && m_text.at(m_at) <= u'9')
            return 0;
        return count;
    }

    // Refers to the caller's string, so a DateReader must not outlive the text it was made from.
    const QString& m_text;
    qsizetype m_at = 0;
};

// A time of day ("12:30", "12:30:05") after the date.
bool isTimeOfDay(QStringView text)
{
    int colons = 0;
    for (const QChar c : text) {
        if (c == u':')
            ++colons;
        else if (c < u'0' || c > u'9')
            return false;
    }
    // An empty text has no colon and fails before front() or back() is reached.
    return colons >= 1 && colons <= 2 && text.front() != u':' && text.back() != u':';
}

// ---- Mapping text

struct MappingPart {
    const char* key;
    int ColumnMapping::*column;
};
constexpr MappingPart kColumnParts[] = {
    { "date", &ColumnMapping::date },         { "note", &ColumnMapping::note },       { "out", &ColumnMapping::paidOut },
    { "in", &ColumnMapping::received },       { "amount", &ColumnMapping::signedAmount }, { "category", &ColumnMapping::category },
    { "tax", &ColumnMapping::tax },           { "skip", &ColumnMapping::skipRecords },
};
// Beyond any statement's width; a stored value larger than this is damaged.
constexpr int kMostColumns = 1000;

// ---- Guessing

bool containsAny(const QString& text, std::initializer_list<const char16_t*> words)
{
    for (const char16_t* word : words) {
        if (text.contains(QStringView(word)))
            return true;
    }
    return false;
}

// Only a non-blank cell that reads as a number counts as an amount.
bool isAmountCell(const QString& cell)
{
    return !trimBlanks(cell).isEmpty() && statementAmount(cell).state == StatementAmount::State::Value;
}

// ---- Duplicates

// What tells two entries apart for duplicates: the day, both amounts (empty as 0) and the
// note without blanks around it.
struct DuplicateKey {
    qint64 day = 0;
    double paidOut = 0, received = 0;
    QString note;
    bool operator==(const DuplicateKey&) const = default;
};

// NaN marks an empty amount. Adding 0.0 turns -0 into +0, so the two hash alike as well as compare
// equal.
double comparedAmount(double amount)
{
    // Empty counts as 0, and -0 as 0.
    return std::isnan(amount) ? 0.0 : amount + 0.0;
}

// The hash of day and amounts alone. qHash of a key and the prefilter in heldEntries both use it.
size_t hashOf(qint64 day, double paidOut, double received, size_t seed = 0)
{
    return qHashMulti(seed, day, paidOut, received);
}

size_t qHash(const DuplicateKey& key, size_t seed = 0)
{
    return qHashMulti(hashOf(key.day, key.paidOut, key.received, seed), key.note);
}

DuplicateKey duplicateKey(qint64 day, double paidOut, double received, QStringView note)
{
    return { day, comparedAmount(paidOut), comparedAmount(received), trimBlanks(note).toString() };
}

} // namespace

// ---- Text

StatementEncoding detectEncoding(QByteArrayView bytes)
{
    // Any well-formed UTF-8, plain ASCII included, is taken as UTF-8; anything else is treated as
    // Shift_JIS.
    if (bytes.startsWith(kUtf8Mark))
        return StatementEncoding::Utf8;
    return isWellFormedUtf8(bytes) ? StatementEncoding::Utf8 : StatementEncoding::ShiftJis;
}

QString decodeStatement(QByteArrayView bytes, StatementEncoding encoding)
{
    if (encoding == StatementEncoding::Utf8) {
        // The mark is dropped so it does not become part of the first cell.
        if (bytes.startsWith(kUtf8Mark))
            bytes = bytes.sliced(kUtf8Mark.size());
        return QString::fromUtf8(bytes);
    }
    // Code page 932: Shift_JIS with the characters Windows adds (①, ～ as U+FF5E…).
    QStringDecoder shiftJis("windows-31j");
    // Falls back to the plain Shift_JIS codec when the platform has no windows-31j converter.
    if (!shiftJis.isValid())
        shiftJis = QStringDecoder("Shift_JIS");
    if (shiftJis.isValid())
        return shiftJis.decode(bytes);
    // No converter at all: ASCII stays readable, everything else is visibly unknown.
    QString text;
    text.reserve(bytes.size());
    // Each byte becomes one character, so a two-byte character shows as two replacement
    // characters.
    for (const char byte : bytes)
        text += quint8(byte) < 0x80 ? QChar(char16_t(byte)) : QChar(QChar::ReplacementCharacter);
    return text;
}

QString encodingName(StatementEncoding encoding)
{
    return encoding == StatementEncoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("Shift_JIS");
}

// Cuts text into records at line ends (CRLF, LF or a lone CR) and into fields at commas. Quoted
// fields may hold commas, doubled quotes and line breaks. Each record keeps the line it starts on,
// and line breaks inside quotes still advance the count, so later records keep their true lines. A
// quote left open to the end sets unclosedQuote instead of failing.
QList<CsvRecord> parseCsv(QStringView text)
{
    QList<CsvRecord> records;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    // A line break at the very end makes no empty record, since the loop stops at the text's end.
    // A blank line in the middle becomes a record with one empty field.
    while (i < n) {
        CsvRecord record;
        record.line = line;
        QString field;
        for (;;) {
            if (i < n && text.at(i) == u'"') {
                // A quoted value: up to the next lone quote; what follows it up to the comma
                // or the line's end belongs to the value too (some writers pad with blanks).
                ++i;
                bool closed = false;
                while (i < n) {
                    const QChar c = text.at(i);
                    if (c == u'"') {
                        // A doubled quote inside quotes is one literal quote: "a""b" gives a"b.
                        if (i + 1 < n && text.at(i + 1) == u'"') {
                            field += u'"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    // A CRLF counts as one line: the CR is counted only when no LF follows it.
                    if (c == u'\n' || (c == u'\r' && !(i + 1 < n && text.at(i + 1) == u'\n')))
                        ++line;
                    field += c;
                    ++i;
                }
                if (!closed)
                    record.unclosedQuote = true;
            }
            // Unquoted text, or whatever follows a closing quote, runs to the next comma or line
            // end, so "x" ,y gives "x " and "y".
            const qsizetype start = i;
            while (i < n && text.at(i) != u',' && text.at(i) != u'\r' && text.at(i) != u'\n')
                ++i;
            field += text.mid(start, i - start);
            record.fields << field;
            field.clear();
            // A trailing comma yields one more empty field: "a," gives two fields.
            if (i < n && text.at(i) == u',') {
                ++i;
                continue;
            }
            break;
        }
        if (i < n && text.at(i) == u'\r')
            ++i;
        if (i < n && text.at(i) == u'\n')
            ++i;
        ++line;
        records << record;
    }
    return records;
}

// ---- Values

QDate statementDate(QStringView text)
{
    // Compatibility forms folded: full-width digits, signs and letters, the ideographic space.
    QString plain = trimBlanks(text).toString().normalized(QString::NormalizationForm_KC);
    plain.replace(u'\t', u' ');
    const qsizetype blank = plain.indexOf(u' ');
    // "R 6.4.1" keeps its blank; a time after the date goes.
    if (blank > 0 && isTimeOfDay(QStringView(plain).sliced(blank).trimmed()))
        plain.truncate(blank);
    // For example, "2024/04/01 12:30" is cut to "2024/04/01" before it is read.
    return DateReader(plain).read();
}

StatementAmount statementAmount(QStringView text)
{
    const QStringView cell = trimBlanks(text);
    // A blank cell gives a default StatementAmount rather than Unreadable, so callers can tell an
    // empty cell from a bad one.
    if (cell.isEmpty())
        return {};
    QString plain = cell.toString();
    // A leading ▲ or △ is read as a minus, so "▲500" is read as "-500".
    if (plain.front() == u'▲' || plain.front() == u'△')
        plain.front() = u'-';
    if (const std::optional<double> amount = typedAmount(plain))
        return { StatementAmount::State::Value, *amount };
    // The exponent form numberText() gives very small and very large amounts.
    static const auto isExponent = [](const QString& t) {
        qsizetype i = 0;
        if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
            ++i;
        const qsizetype mantissa = i;
        while (i < t.size() && (t.at(i).isDigit() || t.at(i) == u'.'))
            ++i;
        if (i == mantissa || i >= t.size() || (t.at(i) != u'E' && t.at(i) != u'e'))
            return false;
        ++i;
        if (i < t.size() && (t.at(i) == u'-' || t.at(i) == u'+'))
            ++i;
        const qsizetype exponent = i;
        while (i < t.size() && t.at(i).isDigit())
            ++i;
        return i == t.size() && i > exponent;
    };
    if (isExponent(plain)) {
        const std::optional<double> value = strictNumber(plain);
        // An infinite value, or one beyond kMaxTypedAmount, is refused as Unreadable rather than
        // clamped.
        if (value && std::isfinite(*value) && std::fabs(*value) <= kMaxTypedAmount)
            return { StatementAmount::State::Value, *value };
    }
    return { StatementAmount::State::Unreadable, 0 };
}

// ---- Mapping

QString mappingText(const ColumnMapping& mapping)
{
    // Writes key=value parts joined by ';', ending in "negative=out" or "negative=in" and
    // "encoding=auto", "encoding=utf-8" or "encoding=shift_jis".
    QStringList parts;
    for (const MappingPart& part : kColumnParts)
        parts << QStringLiteral("%1=%2").arg(QLatin1String(part.key)).arg(mapping.*part.column);
    parts << QStringLiteral("negative=%1").arg(mapping.negativeIsPaidOut ? QStringLiteral("out") : QStringLiteral("in"));
    QString encoding = QStringLiteral("auto");
    if (mapping.encoding)
        encoding = *mapping.encoding == StatementEncoding::Utf8 ? QStringLiteral("utf-8") : QStringLiteral("shift_jis");
    parts << QStringLiteral("encoding=") + encoding;
    return parts.join(u';');
}

ColumnMapping mappingFromText(const QString& text)
{
    // Starts from a default ColumnMapping and overrides only the parts that read well. Unknown
    // keys, non-numbers and columns out of range are skipped, so a damaged text falls back to
    // defaults part by part.
    ColumnMapping mapping;
    for (const QString& part : text.split(u';')) {
        const qsizetype equals = part.indexOf(u'=');
        // Skips a part with no '=' or with nothing before it.
        if (equals <= 0)
            continue;
        const QString key = part.left(equals).trimmed();
        const QString value = part.mid(equals + 1).trimmed();
        for (const MappingPart& known : kColumnParts) {
            if (key != QLatin1String(known.key))
                continue;
            bool ok = false;
            const int number = value.toInt(&ok);
            // Columns take -1 to 1000, where -1 leaves a role unused; skipRecords takes 0 to 1000.
            const int lowest = known.column == &ColumnMapping::skipRecords ? 0 : -1;
            if (ok && number >= lowest && number <= kMostColumns)
                mapping.*known.column = number;
        }
        if (key == u"negative" && (value == u"out" || value == u"in"))
            mapping.negativeIsPaidOut = value == u"out";
        if (key == u"encoding") {
            if (value == u"utf-8")
                mapping.encoding = StatementEncoding::Utf8;
            else if (value == u"shift_jis")
                mapping.encoding = StatementEncoding::ShiftJis;
        }
    }
    return mapping;
}

// Returns the first problem found, in order: no date column, both or neither amount forms, then a
// column chosen for two roles. skipRecords is not a role and is never checked. Date 0 with paid
// out 0 gives the message for column 1.
QString mappingProblem(const ColumnMapping& mapping)
{
    if (mapping.date < 0)
        return QStringLiteral("日付の列を選んでください。");
    if (mapping.signedAmount >= 0 && (mapping.paidOut >= 0 || mapping.received >= 0))
        return QStringLiteral("金額は、出金と入金の列か、符号付きの金額の列か、どちらか一方で選んでください。");
    if (mapping.signedAmount < 0 && mapping.paidOut < 0 && mapping.received < 0)
        return QStringLiteral("出金・入金の列か、符号付きの金額の列を選んでください。");
    QSet<int> used;
    for (const int column : { mapping.date, mapping.note, mapping.paidOut, mapping.received, mapping.signedAmount, mapping.category, mapping.tax }) {
        if (column < 0)
            continue;
        if (used.contains(column))
            return QStringLiteral("%1列目が二つの役に選ばれています。一つの列には一つの役を選んでください。").arg(column + 1);
        used.insert(column);
    }
    return QString();
}

ColumnMapping guessMapping(const QList<CsvRecord>& records)
{
    ColumnMapping mapping;
    // The first record holding a date starts the rows; a title and a header come before it.
    constexpr int kLooked = 50;
    qsizetype first = -1;
    for (qsizetype r = 0; r < records.size() && r < kLooked && first < 0; ++r) {
        for (qsizetype c = 0; c < records.at(r).fields.size(); ++c) {
            if (statementDate(records.at(r).fields.at(c)).isValid()) {
                first = r;
                mapping.date = int(c);
                break;
            }
        }
    }
    if (first < 0)
        return mapping;
    // The records before the first dated one, a title or a header, are skipped when rows are read.
    mapping.skipRecords = int(first);
    const QStringList& row = records.at(first).fields;

    if (first > 0) {
        const QStringList& header = records.at(first - 1).fields;
        for (qsizetype c = 0; c < header.size(); ++c) {
            const QString name = header.at(c);
            // Balance columns are passed over. Because 金額 is tested last, a header such as 出金金額
            // becomes paid out, not signed amount.
            if (c == mapping.date || name.contains(u"残高"))
                continue;
            int* role = nullptr;
            if (containsAny(name, { u"出金", u"引出", u"引落", u"支払", u"払戻", u"利用金額" }))
                role = &mapping.paidOut;
            else if (containsAny(name, { u"入金", u"預入", u"受取", u"振込入" }))
                role = &mapping.received;
            else if (containsAny(name, { u"摘要", u"内容", u"店名", u"利用先", u"明細", u"備考", u"メモ", u"取引先" }))
                role = &mapping.note;
            else if (containsAny(name, { u"費目", u"分類", u"カテゴリ" }))
                role = &mapping.category;
            else if (name.contains(u"金額"))
                role = &mapping.signedAmount;
            // Only the first header that matches a role takes it.
            if (role && *role < 0)
                *role = int(c);
        }
        // When both amount forms are found, the paid-out and received pair wins, since
        // mappingProblem allows only one form.
        if (mapping.signedAmount >= 0 && (mapping.paidOut >= 0 || mapping.received >= 0))
            mapping.signedAmount = -1;
        // A header naming no amount column falls through to the guess by cell content below.
        if (mapping.paidOut >= 0 || mapping.received >= 0 || mapping.signedAmount >= 0)
            return mapping;
    } else if (row.size() == 6 && mapping.date == 0 && (isAmountCell(row.at(3)) || isAmountCell(row.at(4)))) {
        // This program's own export: 日付, 費目, 摘要, 出金, 入金, 税金.
        mapping.category = 1;
        mapping.note = 2;
        mapping.paidOut = 3;
        mapping.received = 4;
        mapping.tax = 5;
        return mapping;
    }

    // No header to go by: the first text is the note, numbers are amounts.
    QList<int> amounts;
    // In the first dated row, the first non-blank cell that is not an amount becomes the note, and
    // the amount cells are collected in order.
    for (qsizetype c = 0; c < row.size(); ++c) {
        if (c == mapping.date)
            continue;
        if (isAmountCell(row.at(c)))
            amounts << int(c);
        else if (mapping.note < 0 && !trimBlanks(row.at(c)).isEmpty())
            mapping.note = int(c);
    }
    // One amount column is read as signed. With two or more, the first is paid out and the second
    // received, and the rest are ignored.
    if (amounts.size() == 1)
        mapping.signedAmount = amounts.front();
    else if (amounts.size() >= 2) {
        mapping.paidOut = amounts.at(0);
        mapping.received = amounts.at(1);
    }
    return mapping;
}

// ---- Rows

StatementReading readStatementRows(const QList<CsvRecord>& records, const ColumnMapping& mapping, const QString& category)
{
    StatementReading reading;
    reading.rows.reserve(size_t(std::max<qsizetype>(0, records.size() - mapping.skipRecords)));
    const QString defaultCategory = catalogName(category);
    // The highest column any role uses. A record without it is a problem rather than read in part:
    // widest 4 needs 5 fields.
    const int widest = std::max({ mapping.date, mapping.note, mapping.paidOut, mapping.received, mapping.signedAmount, mapping.category, mapping.tax });

    // A negative skipRecords is read as 0.
    for (qsizetype r = std::max(0, mapping.skipRecords); r < records.size(); ++r) {
        const CsvRecord& record = records.at(r);
        auto problem = [&](const QString& reason) { reading.problems.append({ record.line, reason }); };
        if (record.unclosedQuote) {
            problem(QStringLiteral("引用符（\"）が閉じられないまま、ファイルが終わっています。"));
            continue;
        }
        // All-blank records are skipped silently and are not reported as problems.
        if (std::all_of(record.fields.begin(), record.fields.end(), [](const QString& f) { return trimBlanks(f).isEmpty(); }))
            continue;
        if (widest >= record.fields.size()) {
            problem(QStringLiteral("%1列目がありません（この行は %2 列です）。").arg(widest + 1).arg(record.fields.size()));
            continue;
        }
        // A role with no column (negative) reads as an empty cell.
        auto cell = [&](int column) { return column >= 0 ? QStringView(record.fields.at(column)) : QStringView(); };

        StatementRow row;
        row.line = record.line;
        row.date = statementDate(cell(mapping.date));
        if (!row.date.isValid()) {
            problem(trimBlanks(cell(mapping.date)).isEmpty() ? QStringLiteral("日付がありません。")
                                                                 : QStringLiteral("日付「%1」を読めません。").arg(quotedCell(cell(mapping.date))));
            continue;
        }

        bool unreadable = false;
        // An unreadable cell is reported and sets unreadable; an empty cell just gives nothing,
        // and the caller decides whether that is a problem.
        auto amountOf = [&](int column, const QString& name) -> std::optional<double> {
            if (column < 0)
                return std::nullopt;
            const StatementAmount amount = statementAmount(cell(column));
            if (amount.state == StatementAmount::State::Unreadable) {
                problem(QStringLiteral("%1「%2」を読めません。").arg(name, quotedCell(cell(column))));
                unreadable = true;
            }
            if (amount.state != StatementAmount::State::Value)
                return std::nullopt;
            return amount.value;
        };
        if (mapping.signedAmount >= 0) {
            const std::optional<double> amount = amountOf(mapping.signedAmount, QStringLiteral("金額"));
            if (unreadable)
                continue;
            if (!amount) {
                problem(QStringLiteral("金額がありません。"));
                continue;
            }
            // The sign is flipped when negativeIsPaidOut is set, so a positive value always means
            // money out. With it set, -1200 gives paid out 1200; without it, -1200 gives received
            // 1200. Zero lands in received as +0.
            const double leaving = mapping.negativeIsPaidOut ? -*amount : *amount;
            if (leaving > 0)
                row.paidOut = leaving;
            else
                row.received = leaving == 0 ? 0.0 : -leaving;
        } else {
            const std::optional<double> paidOut = amountOf(mapping.paidOut, QStringLiteral("出金"));
            const std::optional<double> received = amountOf(mapping.received, QStringLiteral("入金"));
            // Both cells are read before the record is skipped, so a row with two bad cells
            // reports both.
            if (unreadable)
                continue;
            // One empty side is allowed, and that side keeps its default.
            if (!paidOut && !received) {
                problem(QStringLiteral("金額がありません（出金も入金も空です）。"));
                continue;
            }
            if (paidOut)
                row.paidOut = *paidOut;
            if (received)
                row.received = *received;
        }

        if (mapping.tax >= 0) {
            const StatementAmount tax = statementAmount(cell(mapping.tax));
            // A tax cell must be empty or a whole number within int range. Empty becomes kNullTax,
            // 1.0 gives 1, and 0.5 or text is a problem.
            const bool whole = tax.state == StatementAmount::State::Value && std::trunc(tax.value) == tax.value
                && std::fabs(tax.value) <= std::numeric_limits<int>::max();
            if (tax.state == StatementAmount::State::Empty)
                row.taxFlag = PlaceTable::kNullTax;
            else if (whole)
                row.taxFlag = int(tax.value);
            else {
                problem(QStringLiteral("税金「%1」を読めません。0 か 1 が要ります。").arg(quotedCell(cell(mapping.tax))));
                continue;
            }
        }

        // A category cell that catalogName makes empty falls back to the chosen default, and the
        // row is not counted as having its own category.
        const QString ownCategory = mapping.category >= 0 ? catalogName(cell(mapping.category).toString()) : QString();
        row.ownCategory = !ownCategory.isEmpty();
        row.category = row.ownCategory ? ownCategory : defaultCategory;
        if (mapping.note >= 0)
            row.note = cell(mapping.note).toString();
        reading.rows.push_back(std::move(row));
    }
    return reading;
}

// Counts the held entries under each key and uses each one up once. Two identical held entries
// mark at most two matching rows, so a third identical row stays unmarked. Every row's flag is
// reset first, so calling this again after a write gives a fresh result.
void markDuplicates(std::vector<StatementRow>& rows, const std::vector<HeldEntry>& held)
{
    QHash<DuplicateKey, int> unmatched;
    unmatched.reserve(qsizetype(held.size()));
    for (const HeldEntry& entry : held)
        ++unmatched[duplicateKey(entry.julianDay, entry.paidOut, entry.received, entry.note)];
    for (StatementRow& row : rows) {
        row.duplicate = false;
        // Once every held entry is matched, the remaining rows only have their flags cleared.
        if (unmatched.isEmpty())
            continue;
        const auto found = unmatched.find(duplicateKey(row.date.toJulianDay(), row.paidOut, row.received, row.note));
        if (found == unmatched.end())
            continue;
        row.duplicate = true;
        if (--found.value() == 0)
            unmatched.erase(found);
    }
}

std::vector<HeldEntry> heldEntries(Database& db, const PlaceTable& shown, const QString& place, const std::vector<StatementRow>& rows)
{
    std::vector<HeldEntry> held;
    // No rows means nothing to match, and the place is not read at all.
    if (rows.empty())
        return held;
    // Most entries of a large place differ from every row in day or amount; only those that
    // do not are worth reading the note of.
    QSet<size_t> dayAndAmounts;
    // Held entries outside the rows' first and last day, or whose day-and-amount hash no row has,
    // are dropped before their note is copied. A hash collision only lets an extra entry through,
    // because markDuplicates compares full keys.
    qint64 first = std::numeric_limits<qint64>::max(), last = std::numeric_limits<qint64>::min();
    for (const StatementRow& row : rows) {
        const qint64 day = row.date.toJulianDay();
        first = std::min(first, day);
        last = std::max(last, day);
        dayAndAmounts.insert(hashOf(day, comparedAmount(row.paidOut), comparedAmount(row.received)));
    }
    auto mayMatch = [&](qint64 day, double paidOut, double received) {
        return day >= first && day <= last && dayAndAmounts.contains(hashOf(day, comparedAmount(paidOut), comparedAmount(received)));
    };
    // When the place is the one shown, its loaded rows are read instead of scanning the database.
    if (shown.isOpen() && sameTableName(shown.name(), place)) {
        for (qsizetype r = 0; r < shown.count(); ++r) {
            const qint64 day = shown.julianDay(r);
            if (mayMatch(day, shown.paidOut(r), shown.received(r)))
                held.push_back({ day, comparedAmount(shown.paidOut(r)), comparedAmount(shown.received(r)), shown.note(r) });
        }
        return held;
    }
    PlaceTable::scanRows(db, place, [&](const PlaceRowView& view) {
        // Rows with no day are left out.
        if (view.day != PlaceTable::kNoDay && mayMatch(view.day, view.paidOut, view.received))
            held.push_back({ view.day, comparedAmount(view.paidOut), comparedAmount(view.received), QString::fromUtf8(view.note, view.noteLength) });
        return true;
    });
    return held;
}

// ---- Writing

QString importRefusal(Database& db, const PlaceTable& shown, const QString& place)
{
    // Returns empty when the place may be written. Otherwise it returns the first reason: no name,
    // not registered, the list unreadable, or whatever placeProblem reports.
    const QString name = catalogName(place);
    if (name.isEmpty())
        return QStringLiteral("取り込む場所を選んでください。");
    try {
        if (!isPlaceRegistered(db, name))
            return QStringLiteral("場所「%1」は登録されていません。場所を選び直してください。").arg(name);
    } catch (const DatabaseError& error) {
        return QStringLiteral("場所の一覧を読めませんでした。\n") + error.message();
    }
    return placeProblem(db, shown, name);
}

UndoCapture watchStatementImport(Database& db, const QString& place, qsizetype count)
{
    // The capture watches the place's sequence and every row of the 費目 table, since an import may
    // add categories.
    UndoCapture capture(db, UndoChange::Kind::NewEntry, QStringLiteral("%1 件の取り込み").arg(count));
    capture.watchSequence(catalogName(place));
    capture.watchAllRows(QStringLiteral("費目"));
    return capture;
}

StatementWrite writeStatementRows(Database& db, PlaceTable& shown, const QString& place, const std::vector<StatementRow>& rows)
{
    const QString name = catalogName(place);
    const QString refusal = importRefusal(db, shown, name);
    if (!refusal.isEmpty())
        throw DatabaseError(refusal);
    // Columns are bound by position, whatever their names: the first six take date, category,
    // note, paid out, received and tax, in that order.
    const QStringList columns = columnNames(db, name);
    if (columns.size() < 6)
        throw DatabaseError(placeNotWritableMessage(name));

    StatementWrite written;
    QList<qint64>& ids = written.ids;
    ids.reserve(qsizetype(rows.size()));
    QList<QVariantList> stored;
    stored.reserve(qsizetype(rows.size()));
    {
        // The category additions and the inserts share this transaction, and the commit comes only
        // after the last row is inserted.
        Transaction unit(db);
        QSet<QString> categories;
        for (const QString& known : categoryNames(db))
            categories.insert(catalogName(known));
        for (const StatementRow& row : rows) {
            // Categories are compared after catalogName. A category added once goes into the set,
            // so it is added only once however many rows name it, and only those reported Added
            // are listed.
            if (!row.category.isEmpty() && !categories.contains(row.category)) {
                if (addCategory(db, row.category) == AddCategoryResult::Added)
                    written.categoriesAdded << row.category;
                categories.insert(row.category);
            }
        }
        // Prepared once, then bound, stepped and reset for each row.
        Statement insert(db, QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
                                 .arg(quoteIdentifier(name), quoteIdentifier(columns[0]), quoteIdentifier(columns[1]),
                                      quoteIdentifier(columns[2]), quoteIdentifier(columns[3]), quoteIdentifier(columns[4]),
                                      quoteIdentifier(columns[5])));
        for (const StatementRow& row : rows) {
            if (!row.date.isValid())
                throw DatabaseError(QStringLiteral("%1 行目の日付が正しくありません。").arg(row.line));
            // The date is stored in ISO form (yyyy-MM-dd), and kNullTax is stored as NULL.
            const QVariantList values { row.date.toString(Qt::ISODate),
                                        row.category,
                                        row.note,
                                        storedAmount(row.paidOut),
                                        storedAmount(row.received),
                                        row.taxFlag == PlaceTable::kNullTax ? QVariant() : QVariant(row.taxFlag) };
            for (int i = 0; i < 6; ++i)
                insert.bind(i + 1, values.at(i));
            insert.step();
            insert.reset();
            // The rowid after each step is the new entry's id. It goes to the undo capture through
            // written.ids and is appended as a seventh value for the shown place's rows.
            ids << db.lastInsertRowId();
            stored << values;
            stored.back() << ids.back();
        }
        unit.commit();
    }
    // Stored: the shown place's memory takes the new rows after its own.
    if (shown.isOpen() && sameTableName(shown.name(), name))
        shown.putBackRows(stored);
    return written;
}
