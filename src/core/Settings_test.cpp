#include "core/FiscalYear.h"
#include "core/SettingsStore.h"

#include "TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(SettingsStore, AbsentKeyDiffersFromEmptyValue)
{
    TestSupport::ScopedSettings settings;
    EXPECT_FALSE(SettingsStore::value(Settings::kSetting, Settings::kOperator));
    EXPECT_EQ(SettingsStore::read(Settings::kSetting, Settings::kOperator, Settings::kDefaultOperator), QStringLiteral("ななし君"));

    SettingsStore::write(Settings::kSetting, Settings::kOperator, QString());
    ASSERT_TRUE(SettingsStore::value(Settings::kSetting, Settings::kOperator));
    EXPECT_EQ(*SettingsStore::value(Settings::kSetting, Settings::kOperator), QString());
    EXPECT_EQ(SettingsStore::read(Settings::kSetting, Settings::kOperator, Settings::kDefaultOperator), QString());
}

TEST(SettingsStore, TextsComeBackExactlyAndLiveInTheLdgFile)
{
    TestSupport::ScopedSettings settings;
    const QString texts[] = { QStringLiteral("4/1"), QStringLiteral("ななし君"), QStringLiteral("a, b"), QStringLiteral(" 8 "),
                              QStringLiteral("=;[]\"'") };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        SettingsStore::write(Settings::kSetting, Settings::kOperator, text);
        EXPECT_EQ(SettingsStore::read(Settings::kSetting, Settings::kOperator), text);
    }
    SettingsStore::write(Settings::kMainform, Settings::kSizeW, QStringLiteral("7215"));
    QFile ini(settings.iniPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray content = ini.readAll();
    EXPECT_TRUE(content.contains("[mainform]"));
    EXPECT_TRUE(content.contains("[setting]"));
    EXPECT_TRUE(content.contains("sizeW=7215"));
}

TEST(FiscalYear, SettlementIsDueOnTheStartDayOnlyAndWhenSwitchedOn)
{
    const std::optional<QString> absent;
    const struct {
        const char* name;
        QDate today;
        std::optional<QString> autosyk;
        std::optional<QString> startdate;
        bool due;
    } cases[] = {
        { "empty store, 1 April", QDate(2026, 4, 1), absent, absent, true },
        { "empty store, 2 April", QDate(2026, 4, 2), absent, absent, false },
        { "empty store, 31 March", QDate(2026, 3, 31), absent, absent, false },
        { "switched off", QDate(2026, 4, 1), QStringLiteral("0"), absent, false },
        { "switched on", QDate(2026, 4, 1), QStringLiteral("1"), QStringLiteral("4/1"), true },
        { "not a number does not stop it", QDate(2026, 4, 1), QStringLiteral("yes"), absent, true },
        { "31 December start", QDate(2026, 12, 31), absent, QStringLiteral("12/31"), true },
        { "31 December start, other day", QDate(2026, 12, 30), absent, QStringLiteral("12/31"), false },
        { "start date that is no date", QDate(2026, 4, 1), absent, QStringLiteral("abc"), false },
        { "29 February start in a common year", QDate(2027, 2, 28), absent, QStringLiteral("2/29"), false },
        { "29 February start in a leap year", QDate(2028, 2, 29), absent, QStringLiteral("2/29"), true },
        { "every year, not only the first", QDate(2031, 4, 1), absent, QStringLiteral("4/1"), true },
        { "whole date, that day", QDate(2026, 4, 1), absent, QStringLiteral("2026/4/1"), true },
        { "whole date, same day a year later", QDate(2027, 4, 1), absent, QStringLiteral("2026/4/1"), false },
        { "whole date, same day a year earlier", QDate(2025, 4, 1), absent, QStringLiteral("2026/4/1"), false },
        { "whole short date, that day", QDate(2026, 4, 1), absent, QStringLiteral("2026/04/01"), true },
        { "whole ISO date, another year", QDate(2030, 4, 1), absent, QStringLiteral("2026-04-01"), false },
        { "whole date, other day", QDate(2026, 4, 2), absent, QStringLiteral("2026/4/1"), false },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(yearEndSettlementDue(row.today, row.autosyk, row.startdate), row.due);
    }
}
