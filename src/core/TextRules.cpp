#include "core/TextRules.h"

#include <QList>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

} // namespace

double leadingNumber(QStringView text)
{
    // Keep only the characters that matter: blanks vanish wherever they stand.
    QString compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        if (!isBlank(c))
            compact += c;
    }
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
    if (!digits)
        return 0;
    const QChar e = at(i).toUpper();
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
    if (value == 0)
        return QStringLiteral("0");
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    return QString::fromLatin1(buffer);
}

double roundHalfEven(double value)
{
    return std::nearbyint(value); // the default rounding mode rounds halves to even
}

double roundHalfAwayFromZero(double value)
{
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
    const QChar separator = trimmed.contains(QLatin1Char('-')) ? QLatin1Char('-') : QLatin1Char('/');
    const QList<QStringView> parts = QStringView(trimmed).split(separator);
    QList<int> numbers;
    for (const QStringView part : parts) {
        bool ok = false;
        const int number = part.toInt(&ok);
        if (!ok || part.isEmpty() || part.startsWith(QLatin1Char('+')) || part.startsWith(QLatin1Char('-')))
            return QDate();
        numbers << number;
    }
    if (numbers.size() == 3 && parts.at(0).size() == 4)
        return QDate(numbers[0], numbers[1], numbers[2]);
    if (numbers.size() == 2 && separator == QLatin1Char('/') && yearForMonthDay > 0)
        return QDate(yearForMonthDay, numbers[0], numbers[1]);
    return QDate();
}
