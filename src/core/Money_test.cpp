// Exact sums of money: the decimals written, not their binary neighbours, are added.

#include "core/Money.h"
#include "core/TextRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Each case adds its amounts in order, compares value() with the double literal and the shown
// text, then subtracts the amounts in reverse and expects an exact 0 with a clear sign bit. In
// "0.1 + 0.2 - 0.3" each amount is whole hundredths, so the units are 10^11 + 2·10^11 − 3·10^11 =
// 0. "hundredths just below 2^46" keeps its first amount under kHundredthsLimit, so it too takes
// the hundredths path.
TEST(MoneySum, AddsTheWrittenDecimalsExactly)
{
    const double nan = std::nan("");
    const struct {
        const char* name;
        std::vector<double> amounts; // added in order; subtract by adding the negative
        double sum;
        const char* text;
    } cases[] = {
        { "nothing", {}, 0, "0" },
        { "whole yen", { 1500, 300, -200 }, 1600, "1600" },
        { "fractions", { 12.5, 0.25, 0.01 }, 12.76, "12.76" },
        { "0.1 + 0.2 - 0.3", { 0.1, 0.2, -0.3 }, 0, "0" },
        { "in another order", { -0.3, 0.2, 0.1 }, 0, "0" },
        { "ten tenths", { 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1 }, 1, "1" },
        { "negatives", { -1500, -0.75, 0.25 }, -1500.5, "-1500.5" },
        { "a tenth beside 10^14", { 1e14, 0.1, -1e14 }, 0.1, "0.1" },
        { "hundredths just below 2^46", { 70368744177663.99, 0.01 }, 70368744177664, "70368744177664" },
        { "a quarter above 10^14", { 1e14 + 0.25, 1e14 + 0.5, -2e14 }, 0.75, "0.75" },
        { "near 10^14, summed past 2^53", { 99999999999999, 99999999999999, 99999999999999 }, 299999999999997, "299999999999997" },
        { "the largest typed amounts", { 999999999999999, 999999999999999, 999999999999999 }, 2999999999999997.0, "3E+15" },
        { "third decimals", { 0.001, 0.002, -0.003 }, 0, "0" },
        { "third decimals kept", { 1.005, 1.005, 1.005 }, 3.015, "3.015" },
        { "seven decimals", { 0.1234567, 0.7654321, -0.8888888 }, 0, "0" },
        { "a third decimal beside 10^9", { 1e9 + 0.001, -1e9 }, 0.001, "0.001" },
        { "empty amounts add nothing", { nan, 12.5, nan }, 12.5, "12.5" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        MoneySum sum;
        for (const double amount : row.amounts)
            sum.add(amount);
        EXPECT_EQ(sum.value(), row.sum);
        EXPECT_EQ(numberText(sum.value()), QString::fromLatin1(row.text));

        // Taking every amount away again leaves exactly nothing, in any order.
        MoneySum back = sum;
        // Subtracting in reverse order checks that takesBackExactly holds for every amount typed
        // here, NaN included.
        for (auto amount = row.amounts.rbegin(); amount != row.amounts.rend(); ++amount)
            back.subtract(*amount);
        EXPECT_EQ(back.value(), 0);
        EXPECT_FALSE(std::signbit(back.value())) << "no -0";
    }
}

// 0.1, 0.2 and 0.3 go the hundredths way, 1e14 is whole, and 1e14 + 0.5 and 0.001 go through the
// decimal text. Their exact difference is 0.6 + 1e14 + 0.5 − 1e14 − 0.301 − 0.3 = 0.499.
TEST(MoneySum, SumsCombineExactly)
{
    MoneySum received, paidOut;
    for (const double amount : { 0.1, 0.2, 1e14 + 0.5 })
        received.add(amount);
    for (const double amount : { 0.3, 1e14, 0.001 })
        paidOut.add(amount);
    MoneySum balance = received;
    balance.subtract(paidOut);
    EXPECT_EQ(balance.value(), 0.499);
    balance.add(paidOut);
    EXPECT_EQ(balance.value(), received.value());
}

// 1e20 is beyond ±1E+18, so it lands in the binary part beside the exact part. The exact 1 is lost
// when the two parts are added, and an infinity makes the whole value infinite.
TEST(MoneySum, AmountsNoOneTypesStillAdd)
{
    MoneySum huge;
    huge.add(1e20);
    huge.add(1);
    EXPECT_EQ(huge.value(), 1e20);
    huge.add(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isinf(huge.value()));

    MoneySum tiny;
    // Its shortest text has 15 digits and 14 decimals at exponent −17, so the shift is −17 − 14 +
    // 12 = −19. The digits divided by 10^19 round to 0 units.
    tiny.add(5.55111512312578e-17); // finer than the kept 1E-12 yen
    EXPECT_EQ(tiny.value(), 0);
}

} // namespace
