#pragma once
// The ledger of one place, held in memory while it is the place shown: the table is read
// once when the place is opened, and every change is written to the file first (in a
// transaction) and then applied here, so filtering, listing and totals never go back to
// the disk. Rows keep the table's stored order; new rows come last.
//
// Columns by ordinal: 0 日付, 1 費目, 2 摘要, 3 出金, 4 入金, 5 税金, 6 ID.
// Storage is by column to stay small at a million entries: dates as Julian days,
// categories interned, notes in one UTF-8 buffer.

#include "core/Database.h"
#include "core/Money.h"
#include "core/Tables.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

// What a caller writes into an entry (columns 0 to 5; the ID is the database's).
struct EntryValues {
    QDate date;
    QString category;
    QString note;
    double paidOut = 0;
    double received = 0;
    int taxFlag = 0;
};

// One stored row as a place reads it; the texts stay valid until the next row is read.
struct PlaceRowView {
    qint64 day = 0; // PlaceTable::kNoDay when the text names no day
    const char* category = "";
    int categoryLength = 0;
    const char* note = "";
    int noteLength = 0;
    double paidOut = 0; // NaN when empty
    double received = 0;
    int taxFlag = 0; // PlaceTable::kNullTax when empty
    qint64 id = 0;
};

enum class PlaceRowParts { All, WithoutNote };

class PlaceTable {
public:
    static constexpr int kNullTax = std::numeric_limits<int>::min();

    // Reads the place's rows in stored order one at a time, exactly as open() reads them,
    // without keeping them; stops early when visit returns false. Throws DatabaseError.
    // WithoutNote leaves the notes unread (empty): the largest column, which sums never need.
    static void scanRows(Database& db, const QString& name, const std::function<bool(const PlaceRowView&)>& visit,
                         PlaceRowParts parts = PlaceRowParts::All);

    // Reads the whole table; throws DatabaseError when it cannot be read, leaving this closed.
    void open(Database& db, const QString& name);
    void close();
    bool isOpen() const { return m_open; }
    const QString& name() const { return m_name; }
    // Whether the table addresses each row by its ID (an INTEGER PRIMARY KEY in column 7).
    // A table that does not is shown but every write to it is refused: a change or a
    // delete by ID could miss the row or hit another one.
    bool isWritable() const { return m_writable; }

    qsizetype count() const { return qsizetype(m_ids.size()); }

    // Invalid when the stored text is not a date.
    QDate date(qsizetype row) const
    {
        const qint64 day = julianDay(row);
        return day == kNoDay ? QDate() : QDate::fromJulianDay(day);
    }
    qint64 julianDay(qsizetype row) const
    {
        const qint32 day = m_days[size_t(row)];
        return day == kNoDay32 ? kNoDay : day;
    }
    QString category(qsizetype row) const { return m_categoryPool.at(m_categories[row]); }
    quint32 categoryIndex(qsizetype row) const { return m_categories[row]; }
    const QStringList& categoryPool() const { return m_categoryPool; }
    QString note(qsizetype row) const;
    // The note's stored UTF-8 bytes, valid until the next write.
    std::string_view noteUtf8(qsizetype row) const
    {
        return { m_notes.data() + m_noteOffsets[size_t(row)], size_t(m_noteLengths[size_t(row)]) };
    }
    // NaN stands for an empty (null) amount.
    double paidOut(qsizetype row) const { return m_paidOut[row]; }
    double received(qsizetype row) const { return m_received[row]; }
    int taxFlag(qsizetype row) const
    {
        const qint8 tax = m_tax[size_t(row)];
        if (tax > kNullTax8)
            return tax;
        return tax == kNullTax8 ? kNullTax : m_otherTax.value(sideKey(size_t(row)));
    }
    qint64 id(qsizetype row) const { return m_ids[row]; }

    // The sums of every row's amounts, kept with the rows: summed while the table is read
    // and adjusted by exactly the rows each write changes, so they always equal a fold of
    // the whole table.
    const MoneySum& paidOutTotal() const { return m_paidOutTotal; }
    const MoneySum& receivedTotal() const { return m_receivedTotal; }

    // Whether every row's date is on or after the date of the row before it (a row without
    // a date counts as earliest), so that one date's rows stand together and a range of
    // dates is found by a binary search. Kept under every write.
    bool inDateOrder() const { return m_outOfOrder == 0; }

    // The row holding this ID, or -1.
    qsizetype indexOfId(qint64 id) const;

    // Each write is one transaction on the file; the memory follows only after it committed.
    // Every write throws DatabaseError for a table that is not writable.
    qint64 append(Database& db, const EntryValues& values);
    // Changes the entry with this ID; false when it no longer exists.
    bool update(Database& db, qint64 id, const EntryValues& values);
    // Removes every row whose ID is in the set, or none: when the file holds fewer of them
    // than the memory (another program removed one), nothing is removed and it throws;
    // the caller then reads the place again. Returns the number removed.
    qsizetype removeIds(Database& db, const QSet<qint64>& ids);
    // Writes 0 into the tax flag of these rows (those holding anything but 1).
    void normalizeTaxFlags(Database& db, const QList<qsizetype>& rows);

    static constexpr qint64 kNoDay = std::numeric_limits<qint64>::min();

    // The memory following a change the file has already stored in a unit of its own (an
    // undo or redo): rows put back or changed, as stored (columns by ordinal, the ID at 6),
    // each at its ID's place in the stored order; and rows gone. Nothing is read again.
    void putBackRows(const QList<QVariantList>& rows);
    void forgetIds(const QSet<qint64>& ids);

private:
    void refuseUnlessWritable() const;
    quint32 internCategory(const QString& category);
    quint32 internCategoryUtf8(const char* text, int length);
    quint32 addCategory(const char* text, int length, size_t hash);
    void appendNote(const char* text, int length);
    void appendRow(qint64 day, quint32 category, double paidOut, double received, int tax, qint64 id);
    // Takes the row's amounts out of the totals; false when they cannot be taken back
    // exactly (the caller then folds the totals again).
    bool takeFromTotals(qsizetype row);
    void refoldTotals();
    // Takes the rows holding these IDs out of memory (totals and date order kept); returns
    // how many went.
    qsizetype dropIds(const QSet<qint64>& ids);
    // Whether the row's date is earlier than the previous row's (0 or 1).
    int outOfOrderAt(size_t row) const
    {
        return row > 0 && row < m_days.size() && julianDay(qsizetype(row)) < julianDay(qsizetype(row - 1)) ? 1 : 0;
    }
    // Day and tax flag in their compact columns (a million rows spend 7 MB less this way),
    // the rare flag that does not fit kept aside.
    void setDay(size_t row, qint64 day);
    // IDs are unique in a table that can be written, and rows move only there; a table that
    // cannot be written may repeat IDs, but its rows never move.
    qint64 sideKey(size_t row) const { return m_writable ? m_ids[row] : qint64(row); }
    void setTax(size_t row, int tax);
    void clear();

    bool m_open = false;
    bool m_writable = false;
    QString m_name;
    QStringList m_columns;

    // Julian days; kNoDay32 for no date. Stored dates have four-digit years, so every day
    // fits in 32 bits.
    std::vector<qint32> m_days;
    static constexpr qint32 kNoDay32 = std::numeric_limits<qint32>::min();
    std::vector<quint32> m_categories;
    std::vector<quint32> m_noteOffsets;
    std::vector<quint32> m_noteLengths;
    std::vector<char> m_notes;
    std::vector<double> m_paidOut;
    std::vector<double> m_received;
    // Tax flags; kNullTax8 for none, kOtherTax8 for a flag kept in m_otherTax.
    std::vector<qint8> m_tax;
    QHash<qint64, int> m_otherTax;
    static constexpr qint8 kOtherTax8 = std::numeric_limits<qint8>::min();
    static constexpr qint8 kNullTax8 = kOtherTax8 + 1;
    std::vector<qint64> m_ids;
    MoneySum m_paidOutTotal;
    MoneySum m_receivedTotal;
    // The number of rows dated earlier than the row before them.
    qsizetype m_outOfOrder = 0;

    QStringList m_categoryPool;
    // The pool's UTF-8 bytes, and an open-addressed table of pool indexes + 1 (0 is free)
    // over them. Rows of one category often follow each other: the last one is tried first.
    std::vector<QByteArray> m_categoryUtf8;
    std::vector<quint32> m_categorySlots;
    quint32 m_lastCategory = 0;
};

// An amount as the ledger stores it: whole amounts as integers, a fraction as a double,
// NaN (an empty amount) as null.
QVariant storedAmount(double amount);
// An entry's columns 0 to 5 as the ledger stores them, for insertRow() and updateRow().
FieldValues entryFields(const EntryValues& entry);
// The row an entry became once stored under this ID, as putBackRows() takes it.
QVariantList storedEntryRow(const EntryValues& entry, qint64 id);

// Why entries cannot be written into the place table of this name (the user's text), or
// empty when they can: the table exists and is no fixed table, has the seven columns, its
// 7th (ID) is its INTEGER PRIMARY KEY in a table with rowids, and none of its pages is
// damaged (PRAGMA quick_check of that table: it reads the table's pages once). A file that
// cannot be read now (busy, say) is a reason too. Never throws.
QString placeTableProblem(Database& db, const QString& table);
// Why entries cannot be written into the place of this name, or empty when they can. The
// shown place was read whole when it was opened: only whether it is writable is asked.
// Another place is checked by placeTableProblem(). Never throws.
QString placeProblem(Database& db, const PlaceTable& shown, const QString& place);
// The user's text for a refused write into such a place.
QString placeNotWritableMessage(const QString& place);
