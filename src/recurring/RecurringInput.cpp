#include "recurring/RecurringInput.h"

#include "catalog/Catalog.h"
#include "core/TextRules.h"

#include <cmath>

namespace {

// A number rounded to a whole one half to even; nothing when there is none or the result
// lies outside [low, high].
std::optional<qint64> wholeWithin(const std::optional<double>& number, qint64 low, qint64 high)
{
    if (!number)
        return std::nullopt;
    const double rounded = roundHalfEven(*number);
    if (rounded < double(low) || rounded > double(high))
        return std::nullopt;
    return qint64(rounded);
}

// A whole number from a text, as the conversion reads it.
std::optional<qint64> wholeIn(const QString& text, qint64 low, qint64 high) { return wholeWithin(strictNumber(text), low, high); }

// A typed amount as a whole number.
std::optional<qint64> wholeTyped(const QString& text, qint64 low, qint64 high) { return wholeWithin(typedAmount(text), low, high); }

} // namespace

RecurringItem makeRecurringItem(int year, int monthIndex, int dayIndex, const QDate& expiry, const QString& place,
                                qint64 amount, const QString& category, const QString& note, int percent, const QDate& today)
{
    RecurringItem item;
    item.year = year == 0 ? kEveryYear : QString::number(year);
    item.month = monthIndex == 0 ? kEveryMonth : QString::number(monthIndex);
    item.day = dayIndex + 1;
    item.expiry = expiry;
    item.amount = amount;
    item.place = catalogName(place);
    item.lastProcessed = today.addDays(-1);
    item.category = category;
    item.note = note;
    item.percent = percent;
    return item;
}

RecurringInputResult readRecurringInput(const RecurringInput& input, const QDate& today)
{
    RecurringInputResult result;
    result.expiryYear = input.expiryYear;
    if (input.place.isEmpty() || input.category.isEmpty() || input.note.isEmpty() || input.amount.isEmpty())
        return result;
    result.complete = true;

    // An expiry year left empty (or 0) is next year's.
    const std::optional<double> expiryNumber = strictNumber(input.expiryYear);
    if (input.expiryYear.trimmed().isEmpty() || (expiryNumber && *expiryNumber == 0))
        result.expiryYear = QString::number(today.year() + 1);

    // A place of blanks would be stored as a name no place has, and fail at every start.
    if (catalogName(input.place).isEmpty()) {
        result.error = QStringLiteral("場所が空白だけです。記帳する場所の名前を入れてください。");
        return result;
    }

    int year = 0;
    if (!input.year.trimmed().isEmpty()) {
        const std::optional<qint64> value = wholeIn(input.year, 0, 9999);
        if (!value) {
            result.error = QStringLiteral("指定年「%1」は年として読めません。0 から 9999 までの数を入れるか、毎年なら空にしてください。").arg(input.year);
            return result;
        }
        year = int(*value);
    }

    const std::optional<qint64> expiryYear = wholeIn(result.expiryYear, 1, 9999);
    if (!expiryYear) {
        result.error = QStringLiteral("期限の年「%1」は年として読めません。1 から 9999 までの数を入れてください。").arg(result.expiryYear);
        return result;
    }
    const int expiryMonth = input.expiryMonthIndex + 1;
    const int expiryDay = input.expiryDayIndex + 1;
    const QDate expiry(int(*expiryYear), expiryMonth, expiryDay);
    if (!expiry.isValid()) {
        result.error = QStringLiteral("期限年月日 %1/%2/%3 という日はありません。").arg(*expiryYear).arg(expiryMonth).arg(expiryDay);
        return result;
    }

    const std::optional<qint64> amount = wholeTyped(input.amount, -kMaxRecurringAmount, kMaxRecurringAmount);
    if (!amount) {
        result.error = typedAmountRefusal(QStringLiteral("金額"), input.amount);
        if (result.error.isEmpty()) // readable, but not within the range once rounded
            result.error = QStringLiteral("金額「%1」は大きすぎます。-%2 から %2 までの数を入力してください。").arg(input.amount).arg(kMaxRecurringAmount);
        return result;
    }
    if (*amount == 0) {
        result.error = QStringLiteral("金額が 0 円なので登録しませんでした。");
        return result;
    }

    // Left empty, the growth rate is 0 as any empty amount box is.
    const std::optional<qint64> percent = wholeTyped(input.percent, 0, kMaxGrowthPercent);
    if (!percent) {
        result.error = QStringLiteral("パーセンテージ「%1」は読めません。0 から %2 までの数を入れてください。").arg(input.percent).arg(kMaxGrowthPercent);
        return result;
    }

    result.item = makeRecurringItem(year, input.monthIndex, input.dayIndex, expiry, input.place, *amount,
                                    input.category, input.note, int(*percent), today);
    return result;
}
