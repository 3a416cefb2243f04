/*
 * Tests readRecurringInput against the dialog fields: a filled input becomes an item, typed
 * amounts and rates follow the typed-amount rule, an empty expiry year becomes next year, a
 * missing required field does nothing silently, and unreadable or out-of-range fields are refused
 * with a message naming the box. filled() gives one valid input, each case changes only what it
 * tests, and all are judged on 10 March 2026.
 */
#include "recurring/RecurringInput.h"

#include <gtest/gtest.h>

namespace {

// Day index 24 is day 25; the expiry month and day indexes stay 0, so the expiry is 1 January
// 2030. The place carries surrounding spaces to show they are trimmed.
RecurringInput filled()
{
    RecurringInput input;
    input.dayIndex = 24;
    input.expiryYear = QStringLiteral("2030");
    input.place = QStringLiteral(" 銀行 ");
    input.amount = QStringLiteral("85000");
    input.category = QStringLiteral("家賃");
    input.note = QStringLiteral("アパート");
    return input;
}

// A new item's last-processed day is the day before this, 9 March 2026.
const QDate kToday(2026, 3, 10);

TEST(RecurringInput, ReadsTheDialogInputIntoAnItem)
{
    const RecurringInputResult everyMonth = readRecurringInput(filled(), kToday);
    ASSERT_TRUE(everyMonth.item);
    const RecurringItem& item = *everyMonth.item;
    EXPECT_EQ(item.year, QStringLiteral("毎年"));
    EXPECT_EQ(item.month, QStringLiteral("毎月"));
    EXPECT_EQ(item.day, 25);
    EXPECT_EQ(item.kind(), RecurringKind::EveryMonth);
    EXPECT_EQ(item.expiry, QDate(2030, 1, 1));
    EXPECT_EQ(item.place, QStringLiteral("銀行"));
    EXPECT_EQ(item.amount, 85000);
    EXPECT_EQ(item.percent, 0);
    // The day before registration, so today's occurrence is posted at the next start.
    EXPECT_EQ(item.lastProcessed, QDate(2026, 3, 9));

    // Year 2001 with month index 5 fixes both parts, making a once-only item on 25 May 2001; a
    // negative amount and a rate are stored as given.
    RecurringInput once = filled();
    once.year = QStringLiteral("2001");
    once.monthIndex = 5;
    once.amount = QStringLiteral("-3000");
    once.percent = QStringLiteral("5");
    const RecurringInputResult onceResult = readRecurringInput(once, kToday);
    ASSERT_TRUE(onceResult.item);
    EXPECT_EQ(onceResult.item->year, QStringLiteral("2001"));
    EXPECT_EQ(onceResult.item->month, QStringLiteral("5"));
    EXPECT_EQ(onceResult.item->kind(), RecurringKind::Once);
    EXPECT_EQ(onceResult.item->amount, -3000);
    EXPECT_EQ(onceResult.item->percent, 5);
}

// Amounts accept full-width digits and commas, grouping commas, a leading yen sign or trailing yen
// unit, a plus sign and the Unicode minus, and a rate of blanks reads as 0. Halves round to even:
// 1000.5 gives 1000, 1001.5 gives 1002, 2.5 gives 2, 3.5 gives 4. The last row is the largest
// amount and rate accepted.
TEST(RecurringInput, AmountAndGrowthRateAreReadAsTyped)
{
    const struct {
        const char* amount;
        const char* percent;
        qint64 storedAmount;
        int storedPercent;
    } cases[] = {
        { "85,000", "", 85000, 0 },
        { "８５，０００", "５", 85000, 5 },
        { "　85000円", "　", 85000, 0 },
        { "¥-3,000", "+2", -3000, 2 },
        { "−3000", "１０", -3000, 10 },
        { "1000.5", "2.5", 1000, 2 }, // halves to even
        { "1001.5", "3.5", 1002, 4 },
        { "999,999,999,999,999", "32767", 999999999999999, 32767 },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.amount);
        RecurringInput input = filled();
        input.amount = QString::fromUtf8(row.amount);
        input.percent = QString::fromUtf8(row.percent);
        const RecurringInputResult result = readRecurringInput(input, kToday);
        ASSERT_TRUE(result.item) << result.error.toStdString();
        EXPECT_EQ(result.item->amount, row.storedAmount);
        EXPECT_EQ(result.item->percent, row.storedPercent);
    }
}

// An empty text, 0 or blanks all take today's year plus one, 2027, and the result reports that
// year so the dialog can show it.
TEST(RecurringInput, ExpiryYearLeftEmptyIsNextYear)
{
    for (const QString& text : { QString(), QStringLiteral("0"), QStringLiteral("  ") }) {
        SCOPED_TRACE(text.toStdString());
        RecurringInput input = filled();
        input.expiryYear = text;
        const RecurringInputResult result = readRecurringInput(input, kToday);
        EXPECT_EQ(result.expiryYear, QStringLiteral("2027"));
        ASSERT_TRUE(result.item);
        EXPECT_EQ(result.item->expiry, QDate(2027, 1, 1));
    }
}

// Loops over pointers to the four required string members, clearing each in turn; an empty one
// leaves complete false, no item and no error, so the dialog says nothing.
TEST(RecurringInput, MissingRequiredFieldDoesNothing)
{
    for (QString RecurringInput::*field : { &RecurringInput::place, &RecurringInput::category, &RecurringInput::note, &RecurringInput::amount }) {
        RecurringInput input = filled();
        input.*field = QString();
        const RecurringInputResult result = readRecurringInput(input, kToday);
        EXPECT_FALSE(result.complete);
        EXPECT_FALSE(result.item);
        EXPECT_TRUE(result.error.isEmpty());
    }
}

// Every required field is filled, so complete is true, yet no item is made and the error contains
// the given text. Blanks in the amount read as 0 and meet the zero-amount refusal; expiry indexes
// 1 and 30 make 31 February 2030, which the message names.
TEST(RecurringInput, RefusesInputTheConversionsCannotTake)
{
    struct Case {
        const char* name;
        void (*change)(RecurringInput&);
        const char* says; // the box the message names
    };
    const Case cases[] = {
        { "amount not a number", [](RecurringInput& i) { i.amount = QStringLiteral("abc"); }, "金額「abc」を読めません" },
        { "amount then words", [](RecurringInput& i) { i.amount = QStringLiteral("12abc"); }, "金額「12abc」を読めません" },
        { "amount with stray commas", [](RecurringInput& i) { i.amount = QStringLiteral("1,2,3"); }, "金額「1,2,3」" },
        { "amount as an exponent", [](RecurringInput& i) { i.amount = QStringLiteral("1e20"); }, "金額「1e20」" },
        { "amount too large", [](RecurringInput& i) { i.amount = QStringLiteral("1,000,000,000,000,000"); }, "大きすぎます" },
        { "amount 0", [](RecurringInput& i) { i.amount = QStringLiteral("0"); }, "0 円" },
        { "amount only blanks", [](RecurringInput& i) { i.amount = QStringLiteral("　"); }, "0 円" },
        { "year not a number", [](RecurringInput& i) { i.year = QStringLiteral("abc"); }, "指定年" },
        { "year out of range", [](RecurringInput& i) { i.year = QStringLiteral("10000"); }, "指定年" },
        { "negative year", [](RecurringInput& i) { i.year = QStringLiteral("-1"); }, "指定年" },
        { "expiry year not a number", [](RecurringInput& i) { i.expiryYear = QStringLiteral("abc"); }, "期限の年" },
        { "expiry 2/31", [](RecurringInput& i) { i.expiryMonthIndex = 1; i.expiryDayIndex = 30; }, "2030/2/31" },
        { "growth rate not a number", [](RecurringInput& i) { i.percent = QStringLiteral("x"); }, "パーセンテージ「x」" },
        { "growth rate with a unit", [](RecurringInput& i) { i.percent = QStringLiteral("5%"); }, "パーセンテージ「5%」" },
        { "negative growth rate", [](RecurringInput& i) { i.percent = QStringLiteral("-5"); }, "パーセンテージ" },
        { "growth rate too large", [](RecurringInput& i) { i.percent = QStringLiteral("40000"); }, "パーセンテージ" },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        RecurringInput input = filled();
        row.change(input);
        const RecurringInputResult result = readRecurringInput(input, kToday);
        EXPECT_TRUE(result.complete);
        EXPECT_FALSE(result.item);
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(row.says))) << result.error.toStdString();
    }
}

// The place is trimmed as a catalog name, ideographic spaces included; a place of blanks only is
// refused with a message naming the place.
TEST(RecurringInput, PlaceIsTrimmedAsAPlaceNameAndBlanksAreRefused)
{
    const struct {
        const char* typed;
        const char* place; // empty: refused with a message
    } cases[] = {
        { "　", "" },
        { " ", "" },
        { " 　 ", "" },
        { " 銀行　", "銀行" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.typed);
        RecurringInput input = filled();
        input.place = QString::fromUtf8(row.typed);
        const RecurringInputResult result = readRecurringInput(input, kToday);
        EXPECT_TRUE(result.complete);
        // An empty expected place marks a row that must be refused.
        if (*row.place == 0) {
            EXPECT_FALSE(result.item);
            EXPECT_TRUE(result.error.contains(QStringLiteral("場所"))) << result.error.toStdString();
            continue;
        }
        ASSERT_TRUE(result.item);
        EXPECT_EQ(result.item->place, QString::fromUtf8(row.place));
    }
}

} // namespace
