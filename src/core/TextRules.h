#pragma once
// The one place for turning numbers and dates into text and back. No hidden state.

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

// The longest leading part of the text that forms a number; 0 when there is none.
// Blanks, tabs and line breaks are skipped anywhere; then a sign, digits, one decimal
// point and an exponent (E or D, optional sign, digits). "&H" and "&O" read a hexadecimal
// or octal whole number. Examples: "12 00" → 1200, "12円" → 12, "1,000" → 1, "abc" → 0.
double leadingNumber(QStringView text);

// The number when the whole text (blanks around it allowed) is one, as a strict
// conversion would take it; nothing otherwise.
std::optional<double> strictNumber(QStringView text);

// The largest amount, in either sign, that a user may type: fifteen digits, exact as a
// double and as the plain number text of the ledger.
inline constexpr double kMaxTypedAmount = 999'999'999'999'999;

// An amount the user typed, read the one way every amount box reads it. Blanks around it
// (ASCII and the ideographic space U+3000) are ignored; full-width digits, signs (also the
// minus sign U+2212), point and comma count as their ASCII forms; digits may be grouped by
// threes with commas ("1,280", "１，２８０"); a leading ¥ or ￥ and a trailing 円 may stand
// beside the number. An empty text is 0; a fraction is kept. Nothing for anything else:
// words, exponents, NaN or infinity, or more than kMaxTypedAmount either way.
std::optional<double> typedAmount(QStringView text);
// The message refusing a typed amount: names the box ("出金の金額"), quotes what was typed
// and says what to type instead. Empty when the text is a readable amount.
QString typedAmountRefusal(const QString& box, QStringView text);

// Plain decimal text: no grouping, a minus sign when negative, a point only for a
// fraction, at most 15 significant digits; exponent form from 1E+15 and below 1E-04.
QString numberText(double value);

// An amount as reports show it: numberText() with its digits grouped by threes, then "円"
// ("-1,234,567.5円"). Exponent forms (from 1E+15) are left ungrouped.
QString yenText(double amount);

// Halves to the even neighbour (banker's rounding), and halves away from zero.
double roundHalfEven(double value);
double roundHalfAwayFromZero(double value);

// "yyyy/M/d", the form of a new entry's date (2001/4/1).
QString entryDateText(const QDate& date);
// "yyyy/MM/dd", the short date form in which dates are shown (2001/04/01).
QString shortDateText(const QDate& date);
// Reads "yyyy/M/d", "yyyy/MM/dd", "yyyy-MM-dd" and "M/d" (the latter in the given year).
// Invalid date when the text is none of these or names no real day (2/31).
QDate parseDateText(QStringView text, int yearForMonthDay = 0);

// Leading and trailing blanks trimmed: spaces of every kind (the ideographic space U+3000
// among them), tabs and line breaks.
QString trimBlanks(const QString& text);
QStringView trimBlanks(QStringView text);

// Whether the bytes are well-formed UTF-8 throughout: no stray continuation byte, no
// sequence cut short, no overlong form, surrogate or code point beyond U+10FFFF.
bool isWellFormedUtf8(QByteArrayView bytes);
