/*
 * Reads, checks and writes recurring items. A stored row arrives as a QVariantList in
 * RecurringColumn order; readRecurringItem converts each column with lenient whole-number and date
 * readers, keeps the first problem, and finally asks dateDefect whether year, month and day fit
 * the item's kind, which kind() derives from the every-year and every-month markers. fields() maps
 * an item back to columns for storing, while recurringListTexts and recurringItemDescription turn
 * a row or an item into display text.
 */
#include "recurring/RecurringItem.h"

#include "core/TextRules.h"

#include <cmath>
#include <limits>

namespace {

// Trims before parsing, so " 12 " reads as 12; text that is no integer or lies outside [low, high]
// gives nothing.
std::optional<int> numberIn(const QString& text, int low, int high)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// A whole number as stored: an integer, a double without fraction, or the text of one.
std::optional<qint64> wholeNumber(const QVariant& value)
{
    // Integer types are taken as they are. A double must have no fraction and stay within 9e18,
    // below the 64-bit limit, before the cast. Text is parsed first as a plain integer, then by
    // strictNumber, accepted only when whole and within 9e15, below 2^53, where every whole double
    // is exact. Any other type, a null variant included, gives nothing.
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return value.toLongLong();
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (std::trunc(number) != number || std::fabs(number) > 9.0e18)
            return std::nullopt;
        return qint64(number);
    }
    case QMetaType::QString: {
        bool ok = false;
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return number;
        const std::optional<double> fraction = strictNumber(value.toString());
        if (fraction && std::trunc(*fraction) == *fraction && std::fabs(*fraction) <= 9.0e15)
            return qint64(*fraction);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

QString textOf(const QVariant& value)
{
    // A null column reads as an empty text rather than whatever the null variant converts to.
    return value.isNull() ? QString() : value.toString();
}

QDate dateOf(const QVariant& value)
{
    // A null column gives an invalid date, which readRecurringItem reports as unreadable.
    return value.isNull() ? QDate() : parseDateText(value.toString());
}

} // namespace

RecurringKind RecurringItem::kind() const
{
    // 1 is added for the every-year marker and 2 for every-month, so 0 is once, 1 every year, 2
    // every month of one year and 3 every month; surrounding spaces are ignored.
    const int code = (year.trimmed() == kEveryYear ? 1 : 0) + (month.trimmed() == kEveryMonth ? 2 : 0);
    return RecurringKind(code);
}

std::optional<int> RecurringItem::yearNumber() const
{
    return numberIn(year, 1, 9999);
}

std::optional<int> RecurringItem::monthNumber() const
{
    return numberIn(month, 1, 12);
}

// Checks only the parts the kind fixes: a fixed year must read as 1 to 9999 and a fixed month as 1
// to 12. The day is checked against 1 to 31 whatever the month, as a day beyond the month's end
// falls on its last day. An empty result means the date can be worked out.
QString RecurringItem::dateDefect() const
{
    const RecurringKind itemKind = kind();
    const bool everyYear = itemKind == RecurringKind::EveryYear || itemKind == RecurringKind::EveryMonth;
    const bool everyMonth = itemKind == RecurringKind::EveryMonthOfYear || itemKind == RecurringKind::EveryMonth;
    if (!everyYear && !yearNumber())
        return QStringLiteral("指定年「%1」が年ではありません。").arg(year);
    if (!everyMonth && !monthNumber())
        return QStringLiteral("指定月「%1」が月ではありません。").arg(month);
    if (day < 1 || day > 31)
        return QStringLiteral("指定日 %1 が日ではありません。").arg(day);
    return QString();
}

// Column values for storing every field except the id.
FieldValues RecurringItem::fields() const
{
    return {
        { RecurringColumn::Year, year },
        { RecurringColumn::Month, month },
        { RecurringColumn::Day, day },
        { RecurringColumn::Expiry, expiry },
        { RecurringColumn::Amount, amount },
        { RecurringColumn::Place, place },
        { RecurringColumn::LastProcessed, lastProcessed },
        { RecurringColumn::Category, category },
        { RecurringColumn::Note, note },
        { RecurringColumn::Percent, percent },
    };
}

StoredRecurringItem readRecurringItem(const QVariantList& values)
{
    // Reading goes on after a problem so each column is filled where it can be, but only the first
    // problem text is kept; a row shorter than kCount stops at once.
    StoredRecurringItem stored;
    RecurringItem& item = stored.item;
    auto problem = [&stored](const QString& text) {
        if (stored.problem.isEmpty())
            stored.problem = text;
    };
    if (values.size() < RecurringColumn::kCount) {
        stored.problem = QStringLiteral("「定期収支」の列が足りません。");
        return stored;
    }
    // The id is taken without a check, so an unreadable one becomes 0.
    item.id = values.at(RecurringColumn::Id).toLongLong();
    item.year = textOf(values.at(RecurringColumn::Year));
    item.month = textOf(values.at(RecurringColumn::Month));

    // A day outside 1 to 31, or one that is no whole number, is a problem and the day keeps its
    // default.
    const std::optional<qint64> day = wholeNumber(values.at(RecurringColumn::Day));
    if (day && *day >= 1 && *day <= 31)
        item.day = int(*day);
    else
        problem(QStringLiteral("指定日「%1」が日ではありません。").arg(textOf(values.at(RecurringColumn::Day))));

    item.expiry = dateOf(values.at(RecurringColumn::Expiry));
    if (!item.expiry.isValid())
        problem(QStringLiteral("期限年月日「%1」が日付ではありません。").arg(textOf(values.at(RecurringColumn::Expiry))));

    const std::optional<qint64> amount = wholeNumber(values.at(RecurringColumn::Amount));
    if (amount)
        item.amount = *amount;
    else
        problem(QStringLiteral("金額「%1」が整数ではありません。").arg(textOf(values.at(RecurringColumn::Amount))));

    item.place = textOf(values.at(RecurringColumn::Place));
    item.lastProcessed = dateOf(values.at(RecurringColumn::LastProcessed));
    if (!item.lastProcessed.isValid())
        problem(QStringLiteral("処理日「%1」が日付ではありません。").arg(textOf(values.at(RecurringColumn::LastProcessed))));
    item.category = textOf(values.at(RecurringColumn::Category));
    item.note = textOf(values.at(RecurringColumn::Note));

    // An empty rate is a fixed amount, as 0 is.
    const QVariant& percentValue = values.at(RecurringColumn::Percent);
    if (!percentValue.isNull()) {
        const std::optional<qint64> percent = wholeNumber(percentValue);
        // A percent outside int's range is a problem rather than being truncated.
        if (percent && *percent >= std::numeric_limits<int>::min() && *percent <= std::numeric_limits<int>::max())
            item.percent = int(*percent);
        else
            problem(QStringLiteral("パーセンテージ「%1」が整数ではありません。").arg(textOf(percentValue)));
    }

    // The date check runs only when every column read cleanly; an empty defect text leaves the
    // problem empty.
    if (stored.problem.isEmpty())
        problem(item.dateDefect());
    return stored;
}

QStringList recurringListTexts(const QVariantList& values)
{
    // Columns missing from a short row show as empty text instead of reading past the list.
    auto at = [&values](int column) { return column < values.size() ? textOf(values.at(column)) : QString(); };
    const QString expiryText = at(RecurringColumn::Expiry);
    const QDate expiry = parseDateText(expiryText);
    // An expiry that parses is shown in the short date form, otherwise its raw text; an empty
    // percent still shows the percent sign alone.
    return {
        at(RecurringColumn::Year) + QLatin1Char('/') + at(RecurringColumn::Month) + QLatin1Char('/') + at(RecurringColumn::Day),
        expiry.isValid() ? shortDateText(expiry) : expiryText,
        at(RecurringColumn::Category),
        at(RecurringColumn::Note),
        at(RecurringColumn::Place),
        at(RecurringColumn::Amount),
        at(RecurringColumn::Id),
        at(RecurringColumn::Percent) + QLatin1Char('%'),
    };
}

QString recurringItemDescription(const RecurringItem& item)
{
    // Each multi-argument arg fills the lowest remaining markers in turn: year and month take %1
    // and %2, the day %3, category and note %4 and %5, amount %6 and place %7.
    return QStringLiteral("%1/%2/%3 %4 %5 %6円（%7）")
        .arg(item.year, item.month)
        .arg(item.day)
        .arg(item.category, item.note)
        .arg(item.amount)
        .arg(item.place);
}
