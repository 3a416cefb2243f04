// The leading-number rule: the longest leading part of a text that forms a number.

#include "core/TextRules.h"

#include <gtest/gtest.h>

namespace {

struct LeadingNumberCase {
    const char* name;
    const char* text;
    double expected;
};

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
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(row.text)), row.expected) << row.text;
    }
}

} // namespace
