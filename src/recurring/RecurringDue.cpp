#include "recurring/RecurringDue.h"

#include "catalog/Catalog.h"

#include <algorithm>

namespace {

const QString kTemporary = QStringLiteral("臨時");

qint64 monthIndex(int year, int month)
{
    return qint64(year) * 12 + (month - 1);
}

QDate occurrenceAtMonthIndex(qint64 index, int day)
{
    return occurrenceIn(int(index / 12), int(index % 12) + 1, day);
}

// Occurrences in the months lo..hi (as month indexes, both included) that fall after
// last and on or before today. Only the first and last month of the whole span can hold
// an occurrence outside that window.
template<typename OccurrenceAt>
qint64 countInSpan(qint64 lo, qint64 hi, qint64 lastIndex, qint64 todayIndex, const QDate& last, const QDate& today, OccurrenceAt occurrenceAt)
{
    if (lo > hi)
        return 0;
    qint64 count = hi - lo + 1;
    if (lo == lastIndex && occurrenceAt(lo) <= last)
        --count;
    if (hi == todayIndex && occurrenceAt(hi) > today)
        --count;
    return std::max<qint64>(count, 0);
}

QString trimmedOrTemporary(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? kTemporary : trimmed;
}

// n / 100 rounded half to even.
qint64 divideBy100HalfEven(qint64 n)
{
    qint64 quotient = n / 100;
    const qint64 remainder = n % 100; // same sign as n
    const bool odd = (quotient % 2) != 0;
    if (remainder > 50 || (remainder == 50 && odd))
        ++quotient;
    else if (remainder < -50 || (remainder == -50 && odd))
        --quotient;
    return quotient;
}

bool withinLimit(qint64 value)
{
    return value >= -kMaxRecurringAmount && value <= kMaxRecurringAmount;
}

} // namespace

QDate occurrenceIn(int year, int month, int day)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return QDate();
    return QDate(year, month, std::clamp(day, 1, first.daysInMonth()));
}

qint64 dueCount(const RecurringItem& item, const QDate& lastProcessed, const QDate& today)
{
    if (!lastProcessed.isValid() || !today.isValid() || lastProcessed >= today || !item.dateDefect().isEmpty())
        return 0;
    const int day = item.day;
    switch (item.kind()) {
    case RecurringKind::Once: {
        const QDate date = occurrenceIn(*item.yearNumber(), *item.monthNumber(), day);
        return date > lastProcessed && date <= today ? 1 : 0;
    }
    case RecurringKind::EveryYear: {
        const int month = *item.monthNumber();
        auto occurrenceAt = [month, day](qint64 year) { return occurrenceIn(int(year), month, day); };
        return countInSpan(lastProcessed.year(), today.year(), lastProcessed.year(), today.year(), lastProcessed, today, occurrenceAt);
    }
    case RecurringKind::EveryMonthOfYear:
    case RecurringKind::EveryMonth: {
        const qint64 lastIndex = monthIndex(lastProcessed.year(), lastProcessed.month());
        const qint64 todayIndex = monthIndex(today.year(), today.month());
        qint64 lo = lastIndex;
        qint64 hi = todayIndex;
        if (item.kind() == RecurringKind::EveryMonthOfYear) {
            const int year = *item.yearNumber();
            lo = std::max(lo, monthIndex(year, 1));
            hi = std::min(hi, monthIndex(year, 12));
        }
        auto occurrenceAt = [day](qint64 index) { return occurrenceAtMonthIndex(index, day); };
        return countInSpan(lo, hi, lastIndex, todayIndex, lastProcessed, today, occurrenceAt);
    }
    }
    return 0;
}

std::optional<qint64> dueAmount(qint64 amount, int percent, qint64 count)
{
    if (count <= 0 || amount == 0)
        return 0;
    if (!withinLimit(amount))
        return std::nullopt;
    if (percent > 0) {
        const qint64 factor = 100 + qint64(percent);
        qint64 value = amount;
        for (qint64 period = 0; period < count && value != 0; ++period) {
            qint64 product = 0;
            // A product beyond 64 bits is far beyond the limit as well.
            if (__builtin_mul_overflow(value, factor, &product))
                return std::nullopt;
            value = divideBy100HalfEven(product);
            if (!withinLimit(value))
                return std::nullopt;
        }
        return value;
    }
    qint64 total = 0;
    if (__builtin_mul_overflow(amount, count, &total) || !withinLimit(total))
        return std::nullopt;
    return total;
}

RecurringDecision decideRecurring(const StoredRecurringItem& stored, const QDate& today)
{
    const RecurringItem& item = stored.item;
    RecurringDecision decision;
    // Whether the item was processed today and whether it has expired are asked of two
    // dates the row must hold; without them nothing about it can be decided.
    if (!item.lastProcessed.isValid() || !item.expiry.isValid()) {
        decision.action = RecurringDecision::Action::Refuse;
        decision.reason = stored.problem.isEmpty() ? QStringLiteral("処理日または期限年月日が日付ではありません。") : stored.problem;
        return decision;
    }
    if (item.lastProcessed >= today) {
        decision.action = RecurringDecision::Action::AlreadyProcessed;
        return decision;
    }
    const bool expired = item.expiry <= today;
    const QString problem = stored.problem.isEmpty() ? item.dateDefect() : stored.problem;
    if (!problem.isEmpty()) {
        // Nothing such an item owes can be worked out, and every start has told so; at its
        // expiry it goes as any other item does.
        decision.action = expired ? RecurringDecision::Action::Expire : RecurringDecision::Action::Refuse;
        decision.reason = problem;
        return decision;
    }

    // A start on the expiry day deletes the item before counting, so the day before the
    // expiry is the last one that can owe an occurrence.
    const QDate countUntil = expired ? item.expiry.addDays(-1) : today;
    decision.count = dueCount(item, item.lastProcessed, countUntil);
    const std::optional<qint64> amount = dueAmount(item.amount, item.percent, decision.count);
    if (!amount) {
        decision.action = RecurringDecision::Action::Refuse;
        decision.reason = QStringLiteral("%1 回分の金額が %2 円を超えるため記帳できません。").arg(decision.count).arg(kMaxRecurringAmount);
        return decision;
    }
    if (*amount == 0) {
        decision.action = expired ? RecurringDecision::Action::Expire : RecurringDecision::Action::NothingDue;
        return decision;
    }

    decision.place = catalogName(item.place);
    if (decision.place.isEmpty()) {
        decision.action = RecurringDecision::Action::Refuse;
        decision.reason = QStringLiteral("場所が指定されていません。");
        return decision;
    }
    decision.action = expired ? RecurringDecision::Action::PostAndExpire : RecurringDecision::Action::Post;
    decision.entry.date = today;
    decision.entry.category = trimmedOrTemporary(item.category);
    decision.entry.note = trimmedOrTemporary(item.note);
    decision.entry.paidOut = *amount > 0 ? double(*amount) : 0;
    decision.entry.received = *amount < 0 ? double(-*amount) : 0;
    decision.entry.taxFlag = 0;
    return decision;
}
