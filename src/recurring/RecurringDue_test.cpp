/*
 * Table-driven tests for the recurring-item rules: how many occurrences fall due between the
 * last-processed day and today, what amount they come to, what a start-up does with one stored
 * item, and how a stored row is read back. dueCount and dueAmount are checked on their own;
 * decideRecurring is then checked on StoredRecurringItem values that combine both with expiry,
 * place and text rules. The readRecurringItem test starts from one sound row and breaks a single
 * column per case. Every case carries a name that SCOPED_TRACE prints when an expectation fails.
 */
#include "recurring/RecurringDue.h"

#include <gtest/gtest.h>

namespace {

// Shorthand so each row of the case tables fits on one line.
QDate d(int year, int month, int day) { return QDate(year, month, day); }

// Builds a valid item with fixed place, category and note texts; later tests compare posted
// entries against exactly these texts, so changing them here means changing those expectations
// too.
RecurringItem item(const QString& year, const QString& month, int day, qint64 amount = 1000, int percent = 0)
{
    RecurringItem result;
    result.id = 1;
    result.year = year;
    result.month = month;
    result.day = day;
    result.amount = amount;
    result.percent = percent;
    // An expiry far ahead keeps expiry out of the way for every dueCount case and for decide cases
    // that do not set their own.
    result.expiry = d(2099, 1, 1);
    result.place = QStringLiteral("現金");
    result.category = QStringLiteral("家賃");
    result.note = QStringLiteral("アパート");
    return result;
}

// Y and M are the markers that make the year and the month recur; passing a number text instead
// fixes that part of the date.
const QString Y = kEveryYear;
const QString M = kEveryMonth;

// Occurrences are counted after last, up to and including today: one on last was posted by the run
// that set it, and one on today is owed now. A day beyond a month's length falls on its last day,
// so day 31 still counts once in a 30-day month or in February. First row traced: day 25, last 10
// January, today 10 March gives 25 January and 25 February, so 2.
TEST(RecurringDue, CountsEachOccurrenceAfterTheLastProcessedDayUpToToday)
{
    struct Case {
        const char* name;
        RecurringItem item;
        QDate last;
        QDate today;
        qint64 expected;
    };
    // Rows are grouped by the kind that RecurringItem::kind derives from which of year and month
    // are the markers; each group ends on the edges of its range.
    const Case cases[] = {
        // every month (kind 3)
        { "monthly, two missed months", item(Y, M, 25), d(2026, 1, 10), d(2026, 3, 10), 2 },
        { "monthly, due today", item(Y, M, 25), d(2026, 2, 25), d(2026, 3, 25), 1 },
        { "monthly, today before the day", item(Y, M, 25), d(2026, 3, 10), d(2026, 3, 20), 0 },
        { "monthly, occurrence on the last-processed day is not posted again", item(Y, M, 25), d(2026, 3, 25), d(2026, 3, 26), 0 },
        { "monthly, registration day (last = the day before) counts", item(Y, M, 25), d(2026, 3, 24), d(2026, 3, 25), 1 },
        { "monthly, over the turn of the year", item(Y, M, 15), d(2025, 11, 30), d(2026, 2, 1), 2 },
        { "monthly, six years caught up", item(Y, M, 1), d(2020, 1, 1), d(2026, 1, 1), 72 },
        { "monthly 31st falls on 30 April", item(Y, M, 31), d(2026, 4, 29), d(2026, 4, 30), 1 },
        { "monthly 31st falls on 28 February", item(Y, M, 31), d(2026, 2, 27), d(2026, 2, 28), 1 },
        { "monthly 31st posts every month of a year", item(Y, M, 31), d(2025, 12, 31), d(2026, 12, 31), 12 },
        { "monthly 30th falls on 29 February in a leap year", item(Y, M, 30), d(2028, 2, 28), d(2028, 2, 29), 1 },
        { "monthly 29th in a leap February is the 29th, not yet on the 28th", item(Y, M, 29), d(2028, 2, 27), d(2028, 2, 28), 0 },
        { "monthly, processed today already", item(Y, M, 10), d(2026, 3, 10), d(2026, 3, 10), 0 },
        // every month of one year (kind 2)
        { "in its year", item(QStringLiteral("2026"), M, 10), d(2026, 1, 5), d(2026, 3, 15), 3 },
        { "before its year", item(QStringLiteral("2027"), M, 10), d(2026, 1, 5), d(2026, 12, 31), 0 },
        { "after its year, nothing left", item(QStringLiteral("2025"), M, 10), d(2025, 12, 31), d(2026, 3, 1), 0 },
        { "after its year, its missed December caught up", item(QStringLiteral("2025"), M, 25), d(2025, 12, 1), d(2026, 1, 10), 1 },
        { "spanning into its year", item(QStringLiteral("2026"), M, 1), d(2025, 6, 1), d(2026, 2, 1), 2 },
        // every year (kind 1)
        { "yearly, one year later", item(Y, QStringLiteral("4"), 1), d(2025, 4, 1), d(2026, 4, 1), 1 },
        { "yearly, both ends counted", item(Y, QStringLiteral("4"), 1), d(2025, 3, 31), d(2026, 4, 1), 2 },
        { "yearly, five missed years", item(Y, QStringLiteral("4"), 1), d(2020, 5, 1), d(2026, 3, 31), 5 },
        { "yearly, on the last-processed day", item(Y, QStringLiteral("4"), 1), d(2026, 4, 1), d(2026, 4, 2), 0 },
        { "yearly 29 Feb falls on the 28th", item(Y, QStringLiteral("2"), 29), d(2026, 2, 27), d(2026, 2, 28), 1 },
        { "yearly 29 Feb not again on 1 March", item(Y, QStringLiteral("2"), 29), d(2026, 2, 28), d(2026, 3, 1), 0 },
        { "yearly 29 Feb on the 29th in a leap year", item(Y, QStringLiteral("2"), 29), d(2028, 2, 28), d(2028, 2, 29), 1 },
        // once (kind 0)
        { "once, due today", item(QStringLiteral("2026"), QStringLiteral("5"), 25), d(2026, 5, 24), d(2026, 5, 25), 1 },
        { "once, caught up later", item(QStringLiteral("2026"), QStringLiteral("5"), 25), d(2026, 5, 1), d(2026, 8, 1), 1 },
        { "once, never again after its posting", item(QStringLiteral("2026"), QStringLiteral("5"), 25), d(2026, 5, 25), d(2026, 6, 1), 0 },
        { "once, in the future", item(QStringLiteral("2026"), QStringLiteral("5"), 25), d(2026, 4, 30), d(2026, 5, 1), 0 },
        { "once, dated before its registration", item(QStringLiteral("2026"), QStringLiteral("5"), 25), d(2026, 6, 1), d(2026, 7, 1), 0 },
        { "once on 2/30 falls on 2/28", item(QStringLiteral("2026"), QStringLiteral("2"), 30), d(2026, 2, 27), d(2026, 3, 1), 1 },
        // dates that cannot be worked out
        { "month 13", item(Y, QStringLiteral("13"), 1), d(2025, 1, 1), d(2026, 1, 1), 0 },
        { "year that is no number", item(QStringLiteral("abc"), M, 1), d(2025, 1, 1), d(2026, 1, 1), 0 },
    };
    for (const Case& row : cases) {
        // SCOPED_TRACE attaches the row name to any failing expectation in this iteration, and
        // EXPECT_EQ lets the loop go on, so one failing row does not hide the others.
        SCOPED_TRACE(row.name);
        // Six years from 1 January 2020 to 1 January 2026 with day 1 count February 2020 through
        // January 2026, 72 months, because the starting day is excluded; a month or year that
        // cannot be read yields 0 rather than an error.
        EXPECT_EQ(dueCount(row.item, row.last, row.today), row.expected);
    }
}

// dueAmount returns std::nullopt instead of a wrapped value whenever the stored amount or a step
// of the computation leaves the range bounded by kMaxRecurringAmount. With a rate of 0 or below
// the result is amount times count; with a positive rate the expected value is the amount grown
// once per period, each step rounded half to even: 25 at 10% gives 27.5, rounded to 28, then 30.8,
// rounded to 31.
TEST(RecurringDue, AmountIsExactAndRefusesWhatWouldOverflow)
{
    struct Case {
        const char* name;
        qint64 amount;
        int percent;
        qint64 count;
        std::optional<qint64> expected;
    };
    // Half to even: 5 × 1.1 = 5.5 rounds up to the even 6, while 15 × 1.1 = 16.5 rounds down to
    // the even 16, and -16.5 likewise to -16.
    const Case cases[] = {
        { "rent of 85,000 over three months", 85000, 0, 3, 255000 },
        { "received amounts stay negative", -3000, 0, 2, -6000 },
        { "nothing due", 1000, 0, 0, 0 },
        { "1000 at 10% over two periods", 1000, 10, 2, 1210 },
        { "growth over one period", 1000, 10, 1, 1100 },
        { "half rounds to even upward (5.5 → 6)", 5, 10, 1, 6 },
        { "half rounds to even downward (16.5 → 16)", 15, 10, 1, 16 },
        { "half rounds to even for a negative amount (-16.5 → -16)", -15, 10, 1, -16 },
        { "rounding after each period (25 → 27.5 → 28 → 30.8 → 31)", 25, 10, 2, 31 },
        { "a negative rate is a fixed amount", 1000, -5, 2, 2000 },
        { "largest amount once", kMaxRecurringAmount, 0, 1, kMaxRecurringAmount },
        { "largest amount twice overflows", kMaxRecurringAmount, 0, 2, std::nullopt },
        { "product beyond 64 bits", kMaxRecurringAmount, 0, 1'000'000'000'000, std::nullopt },
        { "growth beyond the limit", 100'000'000'000'000, 100, 10, std::nullopt },
        { "stored amount beyond the limit", kMaxRecurringAmount + 1, 0, 1, std::nullopt },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Comparing optionals checks both that a value exists and that it equals the expected one;
        // nullopt equals only nullopt.
        EXPECT_EQ(dueAmount(row.amount, row.percent, row.count), row.expected);
    }
}

// decideRecurring turns one stored item and today into an action: post one entry, do nothing
// because it ran today or nothing is owed, delete it at expiry, or refuse with a reason.
TEST(RecurringDue, DecidesWhatAStartUpDoesWithAnItem)
{
    using Action = RecurringDecision::Action;
    // Every row is judged against this one day, 10 March 2026.
    const QDate today = d(2026, 3, 10);
    // Wraps an item as if read from storage without a problem, setting its last-processed day and,
    // by default, an expiry far ahead.
    auto stored = [](RecurringItem value, QDate last, QDate expiry = d(2099, 1, 1)) {
        value.lastProcessed = last;
        value.expiry = expiry;
        return StoredRecurringItem { value, QString() };
    };
    // Blank-only and null category and note are both replaced by the fixed text 臨時 in the posted
    // entry.
    RecurringItem blank = item(Y, M, 10);
    blank.category = QStringLiteral("  ");
    blank.note = QString();
    // Surrounding spaces on place and category are trimmed before posting.
    RecurringItem padded = item(Y, M, 10);
    padded.place = QStringLiteral(" 銀行 ");
    padded.category = QStringLiteral(" 給料 ");

    struct Case {
        const char* name;
        StoredRecurringItem stored;
        Action action;
        // Defaults for the expected entry match the texts item() fills in, so rows only name what
        // differs.
        double paidOut = 0;
        double received = 0;
        QString category = QStringLiteral("家賃");
        QString note = QStringLiteral("アパート");
        QString place = QStringLiteral("現金");
    };
    // Rows rely on aggregate order: name, stored item, action, paid out, received, then category,
    // note and place. A positive total goes to paidOut and a negative one to received as its
    // absolute value. An expiry on or before today deletes the item without posting, while an
    // expiry tomorrow still posts.
    const Case cases[] = {
        { "two months posted as one entry paid out", stored(item(Y, M, 25), d(2026, 1, 10)), Action::Post, 2000, 0 },
        { "a negative amount is posted as received", stored(item(Y, M, 10, -3000), d(2026, 2, 10)), Action::Post, 0, 3000 },
        { "growth: 1000 at 10% over two periods", stored(item(Y, M, 10, 1000, 10), d(2026, 1, 10)), Action::Post, 1210, 0 },
        { "blank category and note are posted as 臨時", stored(blank, d(2026, 2, 10)), Action::Post, 1000, 0,
          QStringLiteral("臨時"), QStringLiteral("臨時") },
        { "place and category trimmed", stored(padded, d(2026, 2, 10)), Action::Post, 1000, 0, QStringLiteral("給料"),
          QStringLiteral("アパート"), QStringLiteral("銀行") },
        { "processed today already", stored(item(Y, M, 10), today), Action::AlreadyProcessed },
        { "expiry today: deleted without a posting", stored(item(Y, M, 10), d(2026, 2, 10), today), Action::Expire },
        { "expiry before today", stored(item(Y, M, 10), d(2026, 2, 10), d(2026, 1, 1)), Action::Expire },
        { "expiry tomorrow still posts", stored(item(Y, M, 10), d(2026, 2, 10), d(2026, 3, 11)), Action::Post, 1000, 0 },
        { "future once-only item posts nothing", stored(item(QStringLiteral("2026"), QStringLiteral("12"), 1), d(2026, 3, 1)), Action::NothingDue },
        { "amount 0 posts nothing", stored(item(Y, M, 10, 0), d(2026, 2, 10)), Action::NothingDue },
        { "overflowing sum is refused", stored(item(Y, M, 1, kMaxRecurringAmount), d(2025, 1, 1)), Action::Refuse },
        { "month that is no month is refused", stored(item(Y, QStringLiteral("13"), 1), d(2025, 1, 1)), Action::Refuse },
        { "blank place is refused", stored([] { auto v = item(Y, M, 10); v.place = QStringLiteral(" "); return v; }(), d(2026, 2, 10)), Action::Refuse },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The overflowing row owes 14 monthly occurrences of the largest amount since 1 January
        // 2025, which dueAmount cannot represent, so the item is refused instead of posted.
        const RecurringDecision decision = decideRecurring(row.stored, today);
        EXPECT_EQ(decision.action, row.action);
        // A refusal must always carry a reason that can be shown.
        if (row.action == Action::Refuse) {
            EXPECT_FALSE(decision.reason.isEmpty());
        }
        // Only a posting has an entry worth checking; the other actions leave it unexamined.
        if (row.action != Action::Post)
            continue;
        // The posting is dated today, not on the occurrence days, and carries tax flag 0.
        EXPECT_EQ(decision.entry.date, today);
        EXPECT_EQ(decision.entry.paidOut, row.paidOut);
        EXPECT_EQ(decision.entry.received, row.received);
        EXPECT_EQ(decision.entry.category, row.category);
        EXPECT_EQ(decision.entry.note, row.note);
        EXPECT_EQ(decision.entry.taxFlag, 0);
        EXPECT_EQ(decision.place, row.place);
    }
}

// At expiry, occurrences after the last-processed day and strictly before the expiry day are still
// owed, posted as one entry before the item is deleted. Traced: day 10 monthly, last 9 January
// 2025, expiry 1 January 2026 owes 10 January through 10 December 2025, 12 instalments of 1000.
TEST(RecurringDue, AnExpiredItemOwesWhatFellDueBeforeItsExpiryDay)
{
    using Action = RecurringDecision::Action;
    struct Case {
        const char* name;
        RecurringItem item;
        QDate last;
        QDate expiry;
        QDate today;
        Action action;
        double paidOut = 0;
    };
    // The place is only an ideographic space, which trims to empty, so an owed amount has nowhere
    // to go and the item is kept with a reason rather than deleted.
    RecurringItem blankPlace = item(Y, M, 25);
    blankPlace.place = QStringLiteral("　");
    // Unlike the unexpired case, an item whose month cannot be read counts nothing owed here and
    // is simply deleted. Growth row: day 10, last 31 October gives 10 November and 10 December,
    // two periods, so 1000 grows to 1210.
    const Case cases[] = {
        { "one instalment between last run and expiry", item(Y, M, 25), d(2025, 12, 20), d(2026, 1, 1), d(2026, 1, 2), Action::PostAndExpire, 1000 },
        { "a year missed over New Year: 12 instalments", item(Y, M, 10), d(2025, 1, 9), d(2026, 1, 1), d(2026, 2, 15), Action::PostAndExpire, 12000 },
        { "found on the expiry day itself", item(Y, M, 10), d(2025, 11, 30), d(2026, 1, 1), d(2026, 1, 1), Action::PostAndExpire, 1000 },
        { "an occurrence on the expiry day is not owed", item(Y, M, 1), d(2025, 12, 15), d(2026, 1, 1), d(2026, 1, 5), Action::Expire },
        { "nothing missed: just deleted", item(Y, M, 10), d(2025, 12, 31), d(2026, 1, 1), d(2026, 3, 1), Action::Expire },
        { "grown for two periods", item(Y, M, 10, 1000, 10), d(2025, 10, 31), d(2026, 1, 1), d(2026, 1, 2), Action::PostAndExpire, 1210 },
        { "once-only item before its expiry", item(QStringLiteral("2025"), QStringLiteral("12"), 24), d(2025, 12, 1), d(2026, 1, 1), d(2026, 3, 1), Action::PostAndExpire, 1000 },
        { "owing, but nowhere to post: kept and told", blankPlace, d(2025, 11, 30), d(2026, 1, 1), d(2026, 1, 2), Action::Refuse },
        { "a month that is no month owes nothing countable", item(Y, QStringLiteral("13"), 1), d(2025, 1, 1), d(2026, 1, 1), d(2026, 1, 2), Action::Expire },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        RecurringItem value = row.item;
        value.lastProcessed = row.last;
        value.expiry = row.expiry;
        // The braced pair builds a StoredRecurringItem with an empty problem text.
        const RecurringDecision decision = decideRecurring({ value, QString() }, row.today);
        EXPECT_EQ(decision.action, row.action);
        if (row.action == Action::Refuse) {
            EXPECT_FALSE(decision.reason.isEmpty());
        }
        // Only PostAndExpire rows check the entry; its place is the unchanged place item() sets.
        if (row.action != Action::PostAndExpire)
            continue;
        EXPECT_EQ(decision.entry.date, row.today);
        EXPECT_EQ(decision.entry.paidOut, row.paidOut);
        EXPECT_EQ(decision.place, QStringLiteral("現金"));
    }
}

// readRecurringItem turns one stored row of column values into an item and keeps the first problem
// text found; recurringListTexts formats the same row for the list.
TEST(RecurringItemRead, ReadsStoredRowsAndNamesWhatCannotBeRead)
{
    // A sound row in column order: id, year, month, day, expiry, amount, place, last-processed
    // day, category, note, percent, mixing qint64 and text values.
    const QVariantList sound { qint64(7), QStringLiteral("毎年"), QStringLiteral("毎月"), qint64(25), QStringLiteral("2027-01-01"),
                               qint64(85000), QStringLiteral("銀行"), QStringLiteral("2026-03-09"), QStringLiteral("家賃"),
                               QStringLiteral("アパート"), qint64(5) };
    const StoredRecurringItem read = readRecurringItem(sound);
    EXPECT_TRUE(read.problem.isEmpty()) << read.problem.toStdString();
    EXPECT_EQ(read.item.id, 7);
    EXPECT_EQ(read.item.kind(), RecurringKind::EveryMonth);
    EXPECT_EQ(read.item.day, 25);
    EXPECT_EQ(read.item.expiry, d(2027, 1, 1));
    EXPECT_EQ(read.item.amount, 85000);
    EXPECT_EQ(read.item.lastProcessed, d(2026, 3, 9));
    EXPECT_EQ(read.item.percent, 5);
    // The list shows year/month/day joined by slashes, the expiry rewritten with slashes, then
    // category, note, place, amount, id, and the percent with a percent sign.
    EXPECT_EQ(recurringListTexts(sound),
              (QStringList { QStringLiteral("毎年/毎月/25"), QStringLiteral("2027/01/01"), QStringLiteral("家賃"), QStringLiteral("アパート"),
                             QStringLiteral("銀行"), QStringLiteral("85000"), QStringLiteral("7"), QStringLiteral("5%") }));

    struct Case {
        const char* name;
        int column;
        QVariant value;
        bool problem;
    };
    // Each row replaces one column of the sound row; problem says whether a problem text is
    // expected. A whole double such as 1200.0 is accepted but 12.5 is not, and an empty percent
    // reads as a fixed amount. Month 13 is caught only by dateDefect: the year stays the
    // every-year marker, so the month must be a number 1 to 12.
    const Case cases[] = {
        { "amount that is no number", RecurringColumn::Amount, QStringLiteral("abc"), true },
        { "amount with a fraction", RecurringColumn::Amount, 12.5, true },
        { "amount stored as a whole double", RecurringColumn::Amount, 1200.0, false },
        { "no last-processed day", RecurringColumn::LastProcessed, QVariant(), true },
        { "expiry that is no date", RecurringColumn::Expiry, QStringLiteral("2027-02-31"), true },
        { "day 0", RecurringColumn::Day, qint64(0), true },
        { "empty growth rate is a fixed amount", RecurringColumn::Percent, QVariant(), false },
        { "month 13", RecurringColumn::Month, QStringLiteral("13"), true },
        { "kinds by text: a once-only date", RecurringColumn::Year, QStringLiteral("2001"), false },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh copy per row, so only one column differs from the sound row.
        QVariantList values = sound;
        values[row.column] = row.value;
        EXPECT_EQ(!readRecurringItem(values).problem.isEmpty(), row.problem);
    }
}

} // namespace
