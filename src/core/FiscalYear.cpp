/*
 * Decides whether today is the fiscal year's first day while the automatic year-end summary is on,
 * working from the two settings' texts. The one-argument form reads both texts from the settings
 * store and passes them to the full check.
 */
#include "core/FiscalYear.h"

#include "core/SettingsStore.h"
#include "core/TextRules.h"

bool yearEndSettlementDue(const QDate& today, const std::optional<QString>& autosyk, const std::optional<QString>& startdate)
{
    if (autosyk) {
        const std::optional<double> on = strictNumber(*autosyk);
        // Exactly 1 keeps the check going, and so does a text that strictNumber cannot read.
        if (on && *on != 1)
            return false;
    }
    const QString text = startdate.value_or(Settings::kDefaultStartDate);
    // A whole date names one day; only "m/d" stands for that day of every year.
    const QDate whole = parseDateText(text);
    if (whole.isValid())
        return whole == today;
    // The second parse supplies today's year for text that has none.
    const QDate start = parseDateText(text, today.year());
    return start.isValid() && start == today;
}

bool yearEndSettlementDue(const QDate& today)
{
    return yearEndSettlementDue(today, SettingsStore::value(Settings::kSetting, Settings::kAutoSyk),
                                SettingsStore::value(Settings::kSetting, Settings::kStartDate));
}
