#include "core/FiscalYear.h"

#include "core/SettingsStore.h"
#include "core/TextRules.h"

bool yearEndSettlementDue(const QDate& today, const std::optional<QString>& autosyk, const std::optional<QString>& startdate)
{
    if (autosyk) {
        const std::optional<double> on = strictNumber(*autosyk);
        if (on && *on != 1)
            return false;
    }
    const QDate start = parseDateText(startdate.value_or(Settings::kDefaultStartDate), today.year());
    // Compared as month and day: the check passes on the start day of every year.
    return start.isValid() && start.month() == today.month() && start.day() == today.day();
}

bool yearEndSettlementDue(const QDate& today)
{
    return yearEndSettlementDue(today, SettingsStore::value(Settings::kSetting, Settings::kAutoSyk),
                                SettingsStore::value(Settings::kSetting, Settings::kStartDate));
}
