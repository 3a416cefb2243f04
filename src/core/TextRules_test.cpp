// The leading-number rule for stored texts (the longest leading part that forms a number)
// and the rule for amounts the user types.

#include "core/CivilDate.h"
#include "core/TextRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// name labels a failing row through SCOPED_TRACE; text is UTF-8 and is converted with fromUtf8
// before reading.
struct LeadingNumberCase {
    const char* name;
    const char* text;
    double expected;
};

// The rows reach every branch of leadingNumber: blank removal, the sign, the single point, E and D
// exponents with and without digits, the &H and &O prefixes, and full-width digits, which end the
// number at once.
TEST(LeadingNumber, ReadsAsFarAsTheNumberGoes)
{
    const LeadingNumberCase cases[] = {
        // The examples an entry's amount box is known for.
        { "plain", "1200", 1200 },
        { "blank inside", "12 00", 1200 },
        { "unit after", "12円", 12 },
        { "grouping comma ends it", "1,000", 1 },
        { "no number", "abc", 0 },
        { "negative", "-300", -300 },
        { "empty", "", 0 },
        // Blanks, tabs and line breaks vanish wherever they stand.
        { "blanks around", "  1200  ", 1200 },
        { "blank after the sign", "- 300", -300 },
        { "tab and line breaks", "1\t2\r\n3", 123 },
        { "blank inside the exponent", "1 E 3", 1000 },
        { "only blanks", " \t ", 0 },
        // Sign.
        { "plus sign", "+5", 5 },
        { "sign alone", "-", 0 },
        { "two signs", "--5", 0 },
        { "sign after the digits ends it", "5-3", 5 },
        // Decimal point: at most one.
        { "fraction", "12.5", 12.5 },
        { "point first", ".5", 0.5 },
        { "negative point first", "-.25", -0.25 },
        { "trailing point", "7.", 7 },
        { "second point ends it", "1.2.3", 1.2 },
        { "point alone", ".", 0 },
        // Exponents with E or D, either case, optional sign.
        { "E exponent", "1E3", 1000 },
        { "lower-case e", "2e2", 200 },
        { "D exponent", "1D3", 1000 },
        { "lower-case d", "15d-1", 1.5 },
        { "negative exponent", "25E-2", 0.25 },
        { "signed exponent", "1.5D+2", 150 },
        { "exponent without digits is dropped", "7E", 7 },
        { "exponent sign without digits", "7E-", 7 },
        { "exponent then text", "3E2円", 300 },
        { "exponent letter alone", "E3", 0 },
        // "&H" hexadecimal and "&O" octal whole numbers.
        { "hexadecimal", "&H1F", 31 },
        { "hexadecimal lower case", "&hff", 255 },
        { "hexadecimal with blanks", "& H 1 0", 16 },
        { "hexadecimal stops at a non-digit", "&H1G", 1 },
        { "hexadecimal without digits", "&H", 0 },
        { "octal", "&O17", 15 },
        { "octal lower case", "&o10", 8 },
        { "octal stops at 8", "&O78", 7 },
        { "octal takes no hex digit", "&OA", 0 },
        { "other prefix", "&X12", 0 },
        { "ampersand alone", "&", 0 },
        // Non-ASCII digits are no digits here.
        { "full-width digits", "１２", 0 },
    };
    for (const LeadingNumberCase& row : cases) {
        SCOPED_TRACE(row.name);
        // EXPECT_DOUBLE_EQ allows a few units in the last place, so results such as 1.2 or 0.25
        // compare without needing exact binary equality.
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(row.text)), row.expected) << row.text;
    }
}

struct TypedAmountCase {
    const char* name;
    const char* text;
    // An empty optional means the text must be refused; a value means the text must read as
    // exactly that number.
    std::optional<double> expected; // nothing: refused
};

// Each row is checked three ways: the value read, that typedAmountRefusal is empty exactly when a
// value is expected, and that no zero comes back with its sign bit set.
TEST(TypedAmount, ReadsWhatJapaneseInputGivesAndRefusesTheRest)
{
    // An empty optional, given a name so that the rows below read as refused.
    const std::optional<double> refused;
    const TypedAmountCase cases[] = {
        { "plain", "1280", 1280 },
        { "empty is 0", "", 0 },
        { "only blanks is 0", " \t　 ", 0 },
        { "fraction", "12.34", 12.34 },
        { "half", "0.5", 0.5 },
        { "point first", ".5", 0.5 },
        { "trailing point", "7.", 7 },
        { "negative", "-300", -300 },
        { "plus", "+300", 300 },
        { "minus zero", "-0", 0 },
        // Blanks around, ASCII and ideographic.
        { "blanks around", "  500 ", 500 },
        { "ideographic space before", "　500", 500 },
        { "tab and line break around", "\t500\n", 500 },
        // Full-width forms from the input method.
        { "full-width digits", "１２８０", 1280 },
        { "full-width minus", "－５００", -500 },
        { "minus sign U+2212", "−500", -500 },
        { "full-width plus", "＋５", 5 },
        { "full-width point", "１２．５", 12.5 },
        { "mixed widths", "1２3", 123 },
        // Grouping commas by threes.
        { "grouped", "1,280", 1280 },
        { "full-width grouped", "１，２８０", 1280 },
        { "grouped millions", "12,345,678", 12345678 },
        { "grouped with a fraction", "-1,234.5", -1234.5 },
        { "groups of one", "1,2,3", refused },
        { "group of two", "12,34", refused },
        { "group of four", "1,2345", refused },
        { "first group of four", "1234,567", refused },
        { "leading comma", ",123", refused },
        { "trailing comma", "1,", refused },
        { "comma in the fraction", "1.234,5", refused },
        // Yen marks.
        { "yen sign", "¥1,280", 1280 },
        { "full-width yen sign", "￥１２８０", 1280 },
        { "yen unit", "1280円", 1280 },
        { "yen unit after a blank", "1280 円", 1280 },
        { "both marks", "￥500円", 500 },
        { "minus before the yen sign", "-¥500", -500 },
        { "minus after the yen sign", "¥-500", -500 },
        { "yen sign alone", "¥", refused },
        { "yen unit alone", "円", refused },
        { "yen unit first", "円500", refused },
        { "yen sign last", "500¥", refused },
        { "two units", "500円円", refused },
        // Anything else.
        { "words", "abc", refused },
        { "number then words", "12abc", refused },
        { "words then number", "abc12", refused },
        { "blank inside", "12 00", refused },
        { "sign alone", "-", refused },
        { "point alone", ".", refused },
        { "two signs", "--5", refused },
        { "sign, blank, digits", "- 5", refused },
        { "two points", "1.2.3", refused },
        { "exponent", "1e3", refused },
        { "huge exponent", "1e309", refused },
        { "D exponent", "1D3", refused },
        { "hexadecimal", "&H1F", refused },
        { "not a number", "NaN", refused },
        { "infinity", "inf", refused },
        { "katakana long vowel for minus", "ー500", refused },
        // The range: fifteen digits either way.
        { "largest", "999,999,999,999,999", 999999999999999.0 },
        { "most negative", "-999999999999999", -999999999999999.0 },
        { "one more", "1000000000000000", refused },
        { "a fraction more", "999999999999999.5", refused },
        { "hundreds of digits", "1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000", refused },
        { "leading zeros", "000000000000000000001", 1 },
    };
    for (const TypedAmountCase& row : cases) {
        SCOPED_TRACE(row.name);
        const QString text = QString::fromUtf8(row.text);
        const std::optional<double> read = typedAmount(text);
        EXPECT_EQ(read, row.expected) << row.text;
        EXPECT_EQ(typedAmountRefusal(QStringLiteral("出金の金額"), text).isEmpty(), row.expected.has_value());
        // std::signbit tells -0 from 0, which compare equal, so this catches a "-0" result that
        // the EXPECT_EQ above would let through.
        EXPECT_FALSE(read && *read == 0 && std::signbit(*read)) << "no -0";
    }
}

TEST(TypedAmount, RefusalNamesTheBoxQuotesTheTextAndSaysWhy)
{
    EXPECT_EQ(typedAmountRefusal(QStringLiteral("出金の金額"), u"12abc"),
              QStringLiteral("出金の金額「12abc」を読めません。数字で入力してください。"));
    // Sixteen digits in correct groups of three pass the grouping rule and fail only on the limit,
    // so this is the too-large message, quoting the text as typed with its commas.
    const QString tooLarge = typedAmountRefusal(QStringLiteral("金額"), u"1,000,000,000,000,000");
    EXPECT_TRUE(tooLarge.startsWith(QStringLiteral("金額「1,000,000,000,000,000」は大きすぎます。"))) << tooLarge.toStdString();
    EXPECT_TRUE(tooLarge.contains(QStringLiteral("999999999999999")));
    // A page of text is quoted by its start only.
    const QString page = QString(40000, QLatin1Char('x'));
    const QString shortened = typedAmountRefusal(QStringLiteral("入金の金額"), page);
    EXPECT_LT(shortened.size(), 100);
    EXPECT_TRUE(shortened.contains(QStringLiteral("xxxx…」")));
}

} // namespace

TEST(CivilDate, EveryDayAgreesWithQDateBothWays)
{
    // Four centuries and more on each side of today, leap rules of 1600, 1900 and 2000 among them.
    for (QDate date(1582, 10, 15); date <= QDate(2500, 12, 31); date = date.addDays(1)) {
        // ASSERT ends the test at the first mismatch, so one wrong rule reports one day instead of
        // thousands.
        const CivilDate civil = civilFromJulianDay(date.toJulianDay());
        ASSERT_EQ(civil.year, date.year()) << date.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(civil.month, date.month()) << date.toString(Qt::ISODate).toStdString();
        ASSERT_EQ(civil.day, date.day()) << date.toString(Qt::ISODate).toStdString();
        // The reverse direction: year, month and day must give back the same Julian day number
        // that QDate gives.
        ASSERT_EQ(julianDayOf(date.year(), date.month(), date.day()), date.toJulianDay());
    }
    // At these two extremes only the year is compared, together with the round trip through
    // julianDayOf.
    for (const QDate date : { QDate(1, 1, 1), QDate(9999, 12, 31) }) {
        const CivilDate civil = civilFromJulianDay(date.toJulianDay());
        EXPECT_EQ(civil.year, date.year());
        EXPECT_EQ(julianDayOf(date.year(), date.month(), date.day()), date.toJulianDay());
    }
}
