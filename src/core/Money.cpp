#include "core/Money.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

__extension__ typedef __int128 Units;

constexpr int kUnitDigits = 12; // units of 1E-12 yen
constexpr double kExactLimit = 1e18;
// Below 2^46 yen two amounts in hundredths are never the same double.
constexpr double kHundredthsLimit = 70368744177664.0;

constexpr Units powerOfTen(int exponent)
{
    Units power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

constexpr Units kUnitsPerYen = powerOfTen(kUnitDigits);
constexpr Units kUnitsPerHundredth = powerOfTen(kUnitDigits - 2);

// The amount's shortest decimal text ("1.2345e+02"), read as digits times a power of ten
// and brought to units, the last unit rounded half to even.
Units decimalUnits(double amount)
{
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, amount, std::chars_format::scientific);
    const char* at = text;
    const char* const end = written.ptr;
    bool negative = false;
    if (at < end && *at == '-') {
        negative = true;
        ++at;
    }
    std::int64_t digits = 0;
    int fractionDigits = 0;
    bool afterPoint = false;
    for (; at < end && *at != 'e'; ++at) {
        if (*at == '.') {
            afterPoint = true;
            continue;
        }
        digits = digits * 10 + (*at - '0');
        fractionDigits += afterPoint ? 1 : 0;
    }
    int exponent = 0;
    if (at < end && *at == 'e')
        std::from_chars(at + 1 + (at[1] == '+' ? 1 : 0), end, exponent);

    Units units = digits;
    const int shift = exponent - fractionDigits + kUnitDigits;
    if (shift >= 0) {
        units *= powerOfTen(shift);
    } else if (shift < -19) {
        units = 0; // below half a unit: digits < 10^17
    } else {
        const Units divisor = powerOfTen(-shift);
        const Units quotient = units / divisor;
        const Units remainder = units % divisor;
        const bool up = 2 * remainder > divisor || (2 * remainder == divisor && quotient % 2 != 0);
        units = quotient + (up ? 1 : 0);
    }
    return negative ? -units : units;
}

} // namespace

void MoneySum::add(double amount)
{
    if (std::isnan(amount))
        return;
    const double size = std::fabs(amount);
    if (!(size < kExactLimit)) {
        m_outside += amount;
        return;
    }
    if (std::trunc(amount) == amount) {
        m_units += Units(std::int64_t(amount)) * kUnitsPerYen;
        return;
    }
    if (size < kHundredthsLimit) {
        // The division is rounded correctly: equal means the amount is that many hundredths.
        const double hundredths = std::nearbyint(amount * 100);
        if (hundredths / 100 == amount) {
            m_units += Units(std::int64_t(hundredths)) * kUnitsPerHundredth;
            return;
        }
    }
    m_units += decimalUnits(amount);
}

bool MoneySum::takesBackExactly(double amount)
{
    return std::isnan(amount) || std::fabs(amount) < kExactLimit;
}

void MoneySum::subtract(double amount)
{
    add(-amount);
}

void MoneySum::add(const MoneySum& other)
{
    m_units += other.m_units;
    m_outside += other.m_outside;
}

void MoneySum::subtract(const MoneySum& other)
{
    m_units -= other.m_units;
    m_outside -= other.m_outside;
}

double MoneySum::value() const
{
    // The exact sum as decimal text, read back with correct rounding.
    const bool negative = m_units < 0;
    Units magnitude = negative ? -m_units : m_units;
    char digits[64];
    char* end = digits + sizeof digits;
    char* at = end;
    for (int written = 0; magnitude != 0 || written <= kUnitDigits; ++written) {
        if (written == kUnitDigits)
            *--at = '.';
        *--at = char('0' + int(magnitude % 10));
        magnitude /= 10;
    }
    if (negative)
        *--at = '-';
    double exact = 0;
    std::from_chars(at, end, exact);
    if (m_outside != 0 || std::isnan(m_outside))
        return double(static_cast<long double>(exact) + m_outside);
    return exact == 0 ? 0.0 : exact; // never "-0"
}
