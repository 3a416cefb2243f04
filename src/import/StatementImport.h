#pragma once
// Reading a statement from a bank or a card company (a CSV file) into a place. Each step is
// a plain function: the bytes are decoded, cut into records, each record is read by the
// user's column mapping into an entry or a problem with its line, rows the place already
// holds are marked, and the chosen rows are written in one unit.

#include "core/Database.h"
#include "core/PlaceTable.h"
#include "core/UndoLog.h"

#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <limits>
#include <optional>
#include <vector>

// ---- Text

enum class StatementEncoding { Utf8, ShiftJis };

// UTF-8 when the bytes start with its byte-order mark or are valid UTF-8 throughout (plain
// ASCII is); Shift_JIS otherwise (Windows code page 932, as Japanese banks write it).
StatementEncoding detectEncoding(QByteArrayView bytes);
// The text, without a leading byte-order mark. A byte sequence the encoding does not know
// becomes U+FFFD, which no date or amount reads, so such a row is listed, never guessed.
QString decodeStatement(QByteArrayView bytes, StatementEncoding encoding);
// "UTF-8" or "Shift_JIS", as the window offers them.
QString encodingName(StatementEncoding encoding);

// One record of the file and the line it starts on (1-based). A quoted value may hold
// commas, doubled quotes and line breaks.
struct CsvRecord {
    int line = 0;
    QStringList fields;
    bool unclosedQuote = false; // the file ended inside a quoted value
    bool operator==(const CsvRecord&) const = default;
};
// Records ended by CR LF, LF or CR; fields separated by commas; a blank line is a record
// with one empty field.
QList<CsvRecord> parseCsv(QStringView text);

// ---- Values

// A date as statements write it: yyyy/m/d, yyyy-m-d, yyyy.m.d, yyyymmdd, yyyy年m月d日, and
// the Japanese eras in letters or names (R6.4.1, R06/04/01, 令和6年4月1日, 令和元年5月1日,
// H31.4.30, S64.1.7). Full-width digits and signs are read as their ASCII forms, blanks
// around the text are ignored and a time of day after a blank ("2024/04/01 12:30") is
// left out. Invalid for anything else, a day that does not exist, or a year beyond 1–9999.
QDate statementDate(QStringView text);

// An amount cell: empty, a number, or text that no amount reads.
struct StatementAmount {
    enum class State { Empty, Value, Unreadable };
    State state = State::Empty;
    double value = 0;
};
// Read by the rule every amount box follows (1,280, ￥1,280, １２８０円, -500), and also
// a leading ▲ or △ for minus, as Japanese statements print it, and the exponent form in
// which the ledger's own export writes very small or very large amounts (1E-05).
StatementAmount statementAmount(QStringView text);

// ---- Mapping

// Which column (0-based, -1 for none) holds what. Either paid out and/or received, or one
// signed amount; category and tax flag are optional (the export of this program has both).
struct ColumnMapping {
    int date = -1;
    int note = -1;
    int paidOut = -1;
    int received = -1;
    int signedAmount = -1;
    bool negativeIsPaidOut = true; // for the signed amount: which sign leaves the place
    int category = -1;
    int tax = -1;
    int skipRecords = 0; // records at the top left unread (a title, a header)
    std::optional<StatementEncoding> encoding; // none: detected from the bytes
    bool operator==(const ColumnMapping&) const = default;
};

// The mapping as one line of text for the settings store, and back. Parts that are missing
// or unreadable keep their defaults, so an old or damaged value never stops an import.
QString mappingText(const ColumnMapping& mapping);
ColumnMapping mappingFromText(const QString& text);

// Why the mapping cannot read rows, in Japanese, or empty: no date column, no amount
// column, both kinds of amount chosen, or one column chosen for two things.
QString mappingProblem(const ColumnMapping& mapping);

// A first mapping for a file seen for the first time: the records before the first one
// holding a date are skipped; a header just before it names the columns (日付, 摘要,
// お引出し, お預入れ, ご利用金額…); without a header, this program's own export is
// recognised, and otherwise the first date, the first text and the numbers are taken.
ColumnMapping guessMapping(const QList<CsvRecord>& records);

// ---- Rows

struct StatementRow {
    int line = 0;
    QDate date;
    QString category;
    QString note;
    double paidOut = std::numeric_limits<double>::quiet_NaN(); // NaN: empty
    double received = std::numeric_limits<double>::quiet_NaN();
    int taxFlag = 0; // PlaceTable::kNullTax: empty
    bool ownCategory = false; // taken from the file's category column, not the chosen one
    bool duplicate = false; // the place holds this entry already
};

struct StatementProblem {
    int line = 0;
    QString reason; // in Japanese
    bool operator==(const StatementProblem&) const = default;
};

struct StatementReading {
    std::vector<StatementRow> rows;
    QList<StatementProblem> problems;
};

// Every record after the skipped ones, read by the mapping: an entry, or a problem naming
// the line and why. Records with nothing in them (blank lines, ",,,") hold no entry and
// are passed over. A row without a category of its own takes `category`. Empty amount
// cells stay empty; an empty tax cell too, and without a tax column the flag is 0.
StatementReading readStatementRows(const QList<CsvRecord>& records, const ColumnMapping& mapping,
                                   const QString& category);

// An entry the place already holds, as duplicates are told: date, both amounts (an empty
// one counts as 0) and the note with blanks around it trimmed.
struct HeldEntry {
    qint64 julianDay = 0;
    double paidOut = 0, received = 0;
    QString note;
};

// Marks each row that matches a held entry, one row per held entry: a statement with two
// equal coffees on one day, of which the place holds one, brings in the other.
void markDuplicates(std::vector<StatementRow>& rows, const std::vector<HeldEntry>& held);

// The entries of the place that share a day and both amounts with some row (the only ones
// that can be duplicates): from memory when it is the shown place, from the file
// otherwise. Throws DatabaseError.
std::vector<HeldEntry> heldEntries(Database& db, const PlaceTable& shown, const QString& place,
                                   const std::vector<StatementRow>& rows);

// ---- Writing

// Why rows cannot be written into this place, in Japanese, or empty. Never throws.
QString importRefusal(Database& db, const PlaceTable& shown, const QString& place);

// Watches what writeStatementRows() will change, so that one undo takes back every row and
// the categories it registered. After it, the caller adds rowsAdded(place, ids).
UndoCapture watchStatementImport(Database& db, const QString& place, qsizetype count);

struct StatementWrite {
    QList<qint64> ids; // the new entries' IDs, in the rows' order
    QStringList categoriesAdded; // registered by this write
};

// Writes the rows in their order into the place and registers their categories that are
// missing, in one unit: all or nothing. The shown place's memory follows once it is
// stored. Throws DatabaseError (a refusal carries importRefusal()'s text) with nothing
// written.
StatementWrite writeStatementRows(Database& db, PlaceTable& shown, const QString& place, const std::vector<StatementRow>& rows);
