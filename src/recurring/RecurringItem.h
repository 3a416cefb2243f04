#pragma once
// One recurring income or expense item: a row of "定期収支", columns by ordinal.
//
//   0 ID  1 指定年 ("2001" or "毎年")  2 指定月 ("5" or "毎月")  3 指定日 (1–31)
//   4 期限年月日 (expiry)  5 金額 (yen; positive paid out, negative received)  6 場所
//   7 処理日 (last processed)  8 費目  9 摘要  10 percent (growth per period, 0 = fixed)
//
// Dates are stored as ISO text. The amount is a 64-bit integer; what the program registers
// or posts stays within kMaxRecurringAmount, so every sum is exact wherever it is shown.

#include "core/Tables.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

inline const QString kRecurringTableName = QStringLiteral("定期収支");
inline const QString kEveryYear = QStringLiteral("毎年");
inline const QString kEveryMonth = QStringLiteral("毎月");

// Fifteen digits: exact as a double and as the plain number text of the ledger.
inline constexpr qint64 kMaxRecurringAmount = 999'999'999'999'999;
inline constexpr int kMaxGrowthPercent = 32767;

namespace RecurringColumn {
enum : int { Id = 0, Year = 1, Month = 2, Day = 3, Expiry = 4, Amount = 5, Place = 6, LastProcessed = 7, Category = 8, Note = 9, Percent = 10 };
inline constexpr int kCount = 11;
}

// The kind code: 1 when the year is "毎年", plus 2 when the month is "毎月".
enum class RecurringKind { Once = 0, EveryYear = 1, EveryMonthOfYear = 2, EveryMonth = 3 };

struct RecurringItem {
    qint64 id = 0;
    QString year;  // a year number as text, or "毎年"
    QString month; // a month number as text, or "毎月"
    int day = 1;
    QDate expiry;
    qint64 amount = 0;
    QString place;
    QDate lastProcessed;
    QString category;
    QString note;
    int percent = 0;

    RecurringKind kind() const;
    // The year and the month as numbers; nothing for "毎年"/"毎月" or a text that names none.
    std::optional<int> yearNumber() const;
    std::optional<int> monthNumber() const;
    // Why the item's date cannot be worked out (a year, month or day out of range), or empty.
    QString dateDefect() const;

    // Columns 1 to 10 for a write; the ID numbers itself.
    FieldValues fields() const;
};

// A row as read from the table. The problem names the first value that could not be read
// (a date that is no date, an amount that is no whole number); posting is refused then.
struct StoredRecurringItem {
    RecurringItem item;
    QString problem;
};
StoredRecurringItem readRecurringItem(const QVariantList& values);

// The texts of a row of the list window: 指定年月日 ("毎年/毎月/25"), 期限年月日 (short date),
// 費目, 摘要, 場所, 金額, ID, percent ("5%"). Values are shown as stored, even unreadable ones.
QStringList recurringListTexts(const QVariantList& values);

// A short description of an item for messages: "毎年/毎月/25 家賃 85000円（銀行）".
QString recurringItemDescription(const RecurringItem& item);
