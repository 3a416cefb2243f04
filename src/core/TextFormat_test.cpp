/*
 * Checks numberText, the two rounding rules, the date forms and the twips conversion against fixed
 * tables of inputs and expected results, each row labelled through SCOPED_TRACE.
 */
#include "core/TextRules.h"
#include "core/Twips.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(NumberText, IsPlainDecimalWithFifteenSignificantDigits)
{
    // numberText prints with %.15G. So 0.1 + 0.2, stored as about 0.30000000000000004, prints as
    // 0.3, and a 16-digit integer is rounded to 15 digits in exponent form. -0.0 must print
    // without its sign.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        { 0, "0" },
        { 1500, "1500" },
        { -1500, "-1500" },
        { 12.5, "12.5" },
        { 0.1 + 0.2, "0.3" },
        { 123456789012345, "123456789012345" },
        { 1e15, "1E+15" },
        { 1234567890123456, "1.23456789012346E+15" },
        { 0.0001, "0.0001" },
        { 0.00001, "1E-05" },
        { -0.0, "0" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(numberText(row.value), QString::fromLatin1(row.text));
    }
    EXPECT_EQ(numberText(std::nan("")), QString()) << "an empty amount shows nothing";
}

TEST(Rounding, HalvesToEvenAndAwayFromZero)
{
    const struct {
        double value;
        double even;
        double away;
    } cases[] = {
        { 0.5, 0, 1 }, { 1.5, 2, 2 }, { 2.5, 2, 3 }, { -0.5, 0, -1 }, { -1.5, -2, -2 }, { -2.5, -2, -3 },
        { 1048.95, 1049, 1049 }, { 1049.4, 1049, 1049 }, { 12.5, 12, 13 }, { 87.5, 88, 88 },
    };
    // Only exact halves tell the two rules apart: 2.5 gives 2 and 3, and 12.5 gives 12 and 13. 1.5
    // and 87.5 already round to an even neighbour both ways. 1048.95 and 1049.4 are not halves, so
    // both rules agree.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(roundHalfEven(row.value), row.even);
        EXPECT_EQ(roundHalfAwayFromZero(row.value), row.away);
    }
}

TEST(DateText, EntryAndShortFormsAndReadingBack)
{
    // The entry form drops leading zeros from month and day; the short form keeps two digits for
    // each.
    EXPECT_EQ(entryDateText(QDate(2001, 4, 1)), QStringLiteral("2001/4/1"));
    EXPECT_EQ(entryDateText(QDate(2026, 12, 25)), QStringLiteral("2026/12/25"));
    EXPECT_EQ(shortDateText(QDate(2001, 4, 1)), QStringLiteral("2001/04/01"));
    EXPECT_EQ(shortDateText(QDate()), QString());

    const struct {
        const char* text;
        QDate date;
    } cases[] = {
        { "2001/4/1", QDate(2001, 4, 1) },
        { "2001/04/01", QDate(2001, 4, 1) },
        { "2001-04-01", QDate(2001, 4, 1) },
        { " 2024/2/29 ", QDate(2024, 2, 29) },
        { "4/1", QDate(2026, 4, 1) },
        { "12/31", QDate(2026, 12, 31) },
        { "2023/2/29", QDate() },
        { "2/31", QDate() },
        { "2001/4", QDate() },
        { "abc", QDate() },
        { "", QDate() },
        { "2001/-4/1", QDate() },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        // The year argument turns month/day text into a date in that year. A day that does not
        // exist, such as 2/31, or a year and month without a day, gives an invalid QDate.
        EXPECT_EQ(parseDateText(QString::fromUtf8(row.text), 2026), row.date);
    }
}

TEST(TwipsConversion, FifteenTwipsToThePixel)
{
    // Fifteen twips to the pixel: 7215 / 15 = 481 and 1440 / 15 = 96. The last check requires
    // fromPixels followed by toPixels to return the same pixel count.
    EXPECT_EQ(Twips::toPixels(7215), 481);
    EXPECT_EQ(Twips::toPixels(1440), 96);
    EXPECT_EQ(Twips::toPixels(0), 0);
    EXPECT_EQ(Twips::fromPixels(481), 7215);
    EXPECT_EQ(Twips::toPixels(Twips::fromPixels(257)), 257);
}
