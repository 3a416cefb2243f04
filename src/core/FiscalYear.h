#pragma once
// Whether today is the first day of the fiscal year with the automatic year-end summary on.

#include <QDate>
#include <QString>

#include <optional>

// autosyk: absent counts as on; a number other than 1 is off; a text that is no number
// does not stop the check. startdate: absent means "4/1"; "m/d" is taken in today's year,
// so it matches every year; a whole date ("2026/4/1") matches that one day only; a text
// that is no date never matches.
bool yearEndSettlementDue(const QDate& today, const std::optional<QString>& autosyk, const std::optional<QString>& startdate);

// The same, reading both keys from the settings store.
bool yearEndSettlementDue(const QDate& today);
