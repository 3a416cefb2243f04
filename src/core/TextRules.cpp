/*
 * Reads numbers and dates from text and writes them back as text, keeping no state between calls.
 * Typed amounts pass through readAmount, which narrows full-width characters, trims, then reads an
 * optional sign and yen mark, a comma-grouped whole part, a fraction and a trailing 円, and reports
 * one of three outcomes. typedAmount and typedAmountRefusal both call readAmount, so the value and
 * the refusal message always agree. leadingNumber is a separate, looser reader that takes the
 * longest numeric prefix, including &H and &O forms. numberText is the formatter that yenText
 * builds on; the rest covers rounding, date text, blank trimming and a UTF-8 check.
 */
#include "core/TextRules.h"

#include <QList>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

bool isBlank(QChar c)
{
    // Only these four ASCII blanks count. readAmount still catches the ideographic space, because
    // narrowForm has already turned it into ' '.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

enum class AmountReading { Read, NotANumber, TooLarge };

// The defaults, NotANumber with value 0, are what a bare return {} yields, so every early refusal
// in readAmount reads as not a number.
struct ReadAmount {
    AmountReading reading = AmountReading::NotANumber;
    double value = 0;
};

// The ASCII form of a character an input method may give in full width; others unchanged.
QChar narrowForm(QChar c)
{
    const char16_t u = c.unicode();
    // The full-width digits are contiguous, so the offset from U+FF10 is the digit itself: U+FF13
    // gives '3'.
    if (u >= 0xFF10 && u <= 0xFF19)
        return QChar(char16_t(u'0' + (u - 0xFF10)));
    switch (u) {
    case 0xFF0B: return QLatin1Char('+'); // ＋
    case 0xFF0D: // －
    case 0x2212: return QLatin1Char('-'); // − minus sign
    case 0xFF0E: return QLatin1Char('.'); // ．
    case 0xFF0C: return QLatin1Char(','); // ，
    // Both yen signs end up as U+00A5, which is the one the sign loop in readAmount looks for.
    case 0xFFE5: return QChar(0x00A5); // ￥
    case 0x3000: return QLatin1Char(' ');
    default: return c;
    }
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

ReadAmount readAmount(QStringView typed)
{
    QString text;
    text.reserve(typed.size());
    for (const QChar c : typed)
        text += narrowForm(c);
    qsizetype at = 0, end = text.size();
    while (at < end && isBlank(text.at(at)))
        ++at;
    while (end > at && isBlank(text.at(end - 1)))
        --end;
    // Empty or all-blank text is a valid 0, not a refusal.
    if (at == end)
        return { AmountReading::Read, 0 };

    auto skipBlanks = [&] {
        while (at < end && isBlank(text.at(at)))
            ++at;
    };
    // A sign, the yen sign, or both in either order ("-¥500", "¥-500").
    bool negative = false, hasSign = false, yen = false;
    for (;;) {
        const QChar c = at < end ? text.at(at) : QChar();
        // Sign and yen are each taken at most once, in either order. Blanks are skipped after ¥
        // but not after a sign, so "¥ 500" reads and "- 5" does not.
        if (!hasSign && (c == QLatin1Char('+') || c == QLatin1Char('-'))) {
            hasSign = true;
            negative = c == QLatin1Char('-');
            ++at;
        } else if (!yen && c == QChar(0x00A5)) {
            yen = true;
            ++at;
            skipBlanks();
        } else {
            break;
        }
    }

    // Whole part: plain digits, or groups of three after a first group of one to three.
    QByteArray number = negative ? "-" : "";
    // Counts the digits since the last comma, or since the start of the whole part.
    qsizetype groupLength = 0;
    bool grouped = false, digits = false;
    for (; at < end; ++at) {
        const QChar c = text.at(at);
        if (isAsciiDigit(c)) {
            number += char(c.unicode());
            ++groupLength;
            digits = true;
            // Once a comma has been seen, every group must be exactly three digits, so a fourth
            // digit refuses, as in "1,2345".
            if (grouped && groupLength > 3)
                return {};
        } else if (c == QLatin1Char(',')) {
            // A comma refuses when it has no digits before it (",123", "1,,2"), when it follows a
            // first group longer than three ("1234,567"), or when it follows a later group that is
            // not three digits.
            if (groupLength == 0 || groupLength > 3 || (grouped && groupLength != 3))
                return {};
            grouped = true;
            groupLength = 0;
        } else {
            break;
        }
    }
    // Catches a last group that is short or empty, so "12,34" and "1," both refuse. Trace of
    // "¥-1,234.5円": ¥ then - are taken, "1" closes at the comma, "234" is a group of three, the
    // point ends the loop, ".5" is appended, 円 is consumed, and from_chars reads -1234.5.
    if (grouped && groupLength != 3)
        return {};
    if (at < end && text.at(at) == QLatin1Char('.')) {
        number += '.';
        for (++at; at < end && isAsciiDigit(text.at(at)); ++at) {
            number += char(text.at(at).unicode());
            digits = true;
        }
    }
    // Digits in either part count, so ".5" passes while a lone "." or "-" refuses.
    if (!digits)
        return {};
    skipBlanks();
    // 円 is allowed once, after optional blanks, and only at the very end. Anything still left
    // over, such as a second 円 or letters, refuses.
    if (at < end && text.at(at) == QChar(0x5186)) // 円
        ++at;
    if (at != end)
        return {};

    // A lone "." was ruled out above; "5." and ".5" read as 5 and 0.5.
    if (number.endsWith('.'))
        number.chop(1);
    // The sign is written only as "-" (a "+" is read but not copied), so the zero goes after it:
    // "-.25" becomes "-0.25".
    if (number.startsWith(".") || number.startsWith("-."))
        number.insert(number.indexOf('.'), '0');
    double value = 0;
    const auto [last, error] = std::from_chars(number.constData(), number.constData() + number.size(), value);
    // A value beyond the double range, such as hundreds of digits, is reported as too large rather
    // than unreadable.
    if (error == std::errc::result_out_of_range)
        return { AmountReading::TooLarge, 0 };
    if (error != std::errc() || last != number.constData() + number.size() || !std::isfinite(value))
        return {};
    // This is the fifteen-digit limit. "999999999999999.5" parses, but it exceeds kMaxTypedAmount,
    // so it is refused as too large.
    if (std::fabs(value) > kMaxTypedAmount)
        return { AmountReading::TooLarge, 0 };
    return { AmountReading::Read, value == 0 ? 0.0 : value }; // "-0" is 0
}

} // namespace

std::optional<double> typedAmount(QStringView text)
{
    const ReadAmount read = readAmount(text);
    // TooLarge and NotANumber both become nothing here; only typedAmountRefusal tells them apart.
    if (read.reading != AmountReading::Read)
        return std::nullopt;
    return read.value;
}

QString typedAmountRefusal(const QString& box, QStringView text)
{
    // A message box cannot show a page of text; the start of it is enough to find it.
    constexpr qsizetype kShown = 40;
    // The text is cut at 40 UTF-16 units and an ellipsis is added, so a 40000-character paste is
    // quoted as 40 characters followed by ….
    const QString shown = text.size() > kShown ? text.left(kShown).toString() + QStringLiteral("…") : text.toString();
    switch (readAmount(text).reading) {
    case AmountReading::Read:
        return QString();
    case AmountReading::TooLarge:
        return QStringLiteral("%1「%2」は大きすぎます。-999999999999999 から 999999999999999 までの数を入力してください。")
            .arg(box, shown);
    case AmountReading::NotANumber:
        break;
    }
    return QStringLiteral("%1「%2」を読めません。数字で入力してください。").arg(box, shown);
}

double leadingNumber(QStringView text)
{
    // Keep only the characters that matter: blanks vanish wherever they stand.
    QString compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        if (!isBlank(c))
            compact += c;
    }
    // Blanks are already gone, so "& H 1 0" reads as hexadecimal 16. A letter other than H or O
    // after & gives 0.
    if (compact.size() >= 2 && compact.at(0) == QLatin1Char('&')) {
        const QChar kind = compact.at(1).toUpper();
        int base = 0;
        if (kind == QLatin1Char('H'))
            base = 16;
        else if (kind == QLatin1Char('O'))
            base = 8;
        if (base) {
            double value = 0;
            for (qsizetype i = 2; i < compact.size(); ++i) {
                // Each character is read as a base-16 digit, and one that is not below the base
                // ends the number. So "&O78" stops at 8 and yields 7, and "&H1F" gives 1 × 16 + 15
                // = 31.
                const int digit = compact.at(i).isDigit() || (base == 16 && QStringLiteral("abcdefABCDEF").contains(compact.at(i)))
                    ? QString(compact.at(i)).toInt(nullptr, 16)
                    : -1;
                if (digit < 0 || digit >= base)
                    break;
                value = value * base + digit;
            }
            return value;
        }
        return 0;
    }

    QByteArray number;
    qsizetype i = 0;
    const qsizetype n = compact.size();
    // at() returns a null QChar past the end, so the scans below stop without separate bounds
    // checks.
    auto at = [&](qsizetype k) { return k < n ? compact.at(k) : QChar(); };
    if (at(i) == QLatin1Char('+') || at(i) == QLatin1Char('-'))
        number += char(at(i++).toLatin1());
    bool digits = false;
    while (at(i).unicode() >= '0' && at(i).unicode() <= '9') {
        number += char(at(i++).toLatin1());
        digits = true;
    }
    if (at(i) == QLatin1Char('.')) {
        number += '.';
        ++i;
        while (at(i).unicode() >= '0' && at(i).unicode() <= '9') {
            number += char(at(i++).toLatin1());
            digits = true;
        }
    }
    // A sign or point with no digits reads as 0, and so does "E3", since the exponent letter is
    // not reached.
    if (!digits)
        return 0;
    const QChar e = at(i).toUpper();
    // D is accepted like E and rewritten as "e" for strtod. An exponent letter or sign without
    // digits is left out, so "7E-" gives 7.
    if (e == QLatin1Char('E') || e == QLatin1Char('D')) {
        qsizetype k = i + 1;
        QByteArray exponent = "e";
        if (at(k) == QLatin1Char('+') || at(k) == QLatin1Char('-'))
            exponent += char(at(k++).toLatin1());
        bool expDigits = false;
        while (at(k).unicode() >= '0' && at(k).unicode() <= '9') {
            exponent += char(at(k++).toLatin1());
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
    }
    // number holds only a sign, digits, one point and an exponent, so strtod consumes all of it.
    // An overflow such as "1E999" gives infinity, which becomes 0.
    const double value = std::strtod(number.constData(), nullptr);
    return std::isfinite(value) ? value : 0;
}

std::optional<double> strictNumber(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString numberText(double value)
{
    if (std::isnan(value))
        return QString();
    // Zero, -0.0 included, is returned directly, because %G would print -0.0 as "-0".
    if (value == 0)
        return QStringLiteral("0");
    char buffer[64];
    // %.15G keeps at most 15 significant digits and drops trailing zeros. It switches to exponent
    // form when the exponent is at least 15 or below -4, so 1e15 prints "1E+15" and 0.00001 prints
    // "1E-05".
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    return QString::fromLatin1(buffer);
}

QString yenText(double amount)
{
    QString text = numberText(amount);
    if (!text.contains(QLatin1Char('E'), Qt::CaseInsensitive)) {
        const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
        qsizetype end = text.indexOf(QLatin1Char('.'));
        if (end < 0)
            end = text.size();
        // Commas go in every three digits left of the point, stopping before the sign. Working
        // right to left keeps the earlier positions valid. For "-1234567.5", end is 8; a comma
        // goes in at 5, then at 2, giving "-1,234,567.5".
        for (qsizetype at = end - 3; at > start; at -= 3)
            text.insert(at, QLatin1Char(','));
    }
    return text + QStringLiteral("円");
}

double roundHalfEven(double value)
{
    // nearbyint follows the current floating-point rounding mode, so halves go to even only while
    // that mode is left at round-to-nearest.
    return std::nearbyint(value); // the default rounding mode rounds halves to even
}

double roundHalfAwayFromZero(double value)
{
    // std::round rounds halves away from zero whatever the rounding mode, so -2.5 gives -3.
    return std::round(value);
}

QString entryDateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy/M/d")) : QString();
}

QString shortDateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

QDate parseDateText(QStringView text, int yearForMonthDay)
{
    const QString trimmed = text.trimmed().toString();
    // Any '-' in the text makes '-' the only separator. "2001/-4/1" therefore splits into "2001/"
    // and "4/1", which do not convert, so the result is invalid.
    const QChar separator = trimmed.contains(QLatin1Char('-')) ? QLatin1Char('-') : QLatin1Char('/');
    const QList<QStringView> parts = QStringView(trimmed).split(separator);
    QList<int> numbers;
    for (const QStringView part : parts) {
        bool ok = false;
        const int number = part.toInt(&ok);
        // toInt accepts a sign, so signed parts are refused explicitly. Empty parts, as in "4//1",
        // refuse too.
        if (!ok || part.isEmpty() || part.startsWith(QLatin1Char('+')) || part.startsWith(QLatin1Char('-')))
            return QDate();
        numbers << number;
    }
    // Three parts need a four-character year first, so "01/4/1" is invalid. QDate itself rejects
    // days that do not exist, such as the 29th of February outside a leap year.
    if (numbers.size() == 3 && parts.at(0).size() == 4)
        return QDate(numbers[0], numbers[1], numbers[2]);
    // Two parts count as month and day only with '/' and a positive year. With a year given,
    // "2001/4" becomes month 2001 and is invalid.
    if (numbers.size() == 2 && separator == QLatin1Char('/') && yearForMonthDay > 0)
        return QDate(yearForMonthDay, numbers[0], numbers[1]);
    return QDate();
}

QStringView trimBlanks(QStringView text)
{
    // QChar::isSpace covers Unicode spaces, which is wider than the four blanks of isBlank.
    auto blank = [](QChar c) { return c.isSpace() || c == QChar(0x3000); };
    qsizetype begin = 0, end = text.size();
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin);
}

QString trimBlanks(const QString& text)
{
    const QStringView trimmed = trimBlanks(QStringView(text));
    // When nothing was trimmed, the argument is returned as it is rather than as a newly built
    // string.
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

bool isWellFormedUtf8(QByteArrayView bytes)
{
    // Read as unsigned bytes, so comparisons against 0x80 and above work whatever the signedness
    // of char.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // the second byte's range
        // Lead bytes 0x80 to 0xC1 fall through to the final else. Bytes 0x80 to 0xBF are
        // continuation bytes, and 0xC0 and 0xC1 could only start overlong two-byte forms. Bytes
        // 0xF5 and above would pass U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // For lead E0 the second byte must be at least A0, or the three bytes would encode a
            // code point below U+0800, so E0 80 80 is refused. For ED the second byte is capped at
            // 9F, so U+D800 to U+DFFF cannot be formed.
            if (lead == 0xE0)
                low = 0xA0; // overlong below
            else if (lead == 0xED)
                high = 0x9F; // surrogates above
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F; // beyond U+10FFFF above
        } else {
            return false;
        }
        // The length check comes first, so p[1] and later bytes are read only when the whole
        // sequence lies inside the buffer.
        if (end - p < length || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i < length; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        }
        p += length;
    }
    return true;
}
