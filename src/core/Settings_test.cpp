/*
 * Tests the settings store and the two rules that read from it. The store tests check that an
 * absent key differs from an empty value and that awkward texts come back unchanged under
 * [mainform] and [setting]. They also check that a store that cannot be written reports failure.
 * yearEndSettlementDue is tested by switch and start date, and usableSize by how it bounds stored
 * window sizes. Each store test runs inside a ScopedSettings, whose iniPath is the file the store
 * writes to.
 */
#include "core/FiscalYear.h"
#include "core/SettingsStore.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

TEST(SettingsStore, AbsentKeyDiffersFromEmptyValue)
{
    TestSupport::ScopedSettings settings;
    // Before any write the key is absent, so read falls back to the default it is passed.
    EXPECT_FALSE(SettingsStore::value(Settings::kSetting, Settings::kOperator));
    EXPECT_EQ(SettingsStore::read(Settings::kSetting, Settings::kOperator, Settings::kDefaultOperator), QStringLiteral("ななし君"));

    // An empty string, once written, is a value: value returns it and read no longer uses the
    // default.
    SettingsStore::write(Settings::kSetting, Settings::kOperator, QString());
    ASSERT_TRUE(SettingsStore::value(Settings::kSetting, Settings::kOperator));
    EXPECT_EQ(*SettingsStore::value(Settings::kSetting, Settings::kOperator), QString());
    EXPECT_EQ(SettingsStore::read(Settings::kSetting, Settings::kOperator, Settings::kDefaultOperator), QString());
}

TEST(SettingsStore, TextsComeBackExactlyAndLiveInTheLdgFile)
{
    TestSupport::ScopedSettings settings;
    // Each text holds something INI treats specially (a comma, spaces at the ends, separators and
    // quotes), and each must come back exactly as written.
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
    // absent stands for a key the store does not have; each case passes either absent or a text
    // for autosyk and startdate.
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
    // Per the rows, only the start day itself is due, "0" switches the check off, and any other
    // switch text leaves it on. A start date that is no date is never due. A 2/29 start is due
    // only in a leap year, and a start date that carries a year is due on that one day only.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(yearEndSettlementDue(row.today, row.autosyk, row.startdate), row.due);
    }
}

TEST(SettingsStore, AStoreThatCannotBeWrittenSaysSoAndKeepsNothing)
{
    TestSupport::ScopedSettings settings;
    // Tests run as root, for whom no file mode forbids a write: a folder stands in the file's place.
    ASSERT_TRUE(QDir().mkpath(settings.iniPath()));
    EXPECT_EQ(SettingsStore::filePath(), settings.iniPath());
    EXPECT_FALSE(SettingsStore::write(Settings::kSetting, Settings::kOperator, QStringLiteral("太郎")));
    EXPECT_FALSE(SettingsStore::write(Settings::kMainform, { { Settings::kSizeW, QStringLiteral("9000") },
                                                             { Settings::kSizeH, QStringLiteral("6000") } }));
    // The failed writes leave the folder as it was; no file has replaced it.
    EXPECT_TRUE(QFileInfo(settings.iniPath()).isDir());

    // Once the file can be written, a write stores and says so.
    ASSERT_TRUE(QDir(settings.iniPath()).removeRecursively());
    EXPECT_TRUE(SettingsStore::write(Settings::kMainform, { { Settings::kSizeW, QStringLiteral("9000") },
                                                            { Settings::kSizeH, QStringLiteral("6000") } }));
    // A separate QSettings on the same path confirms that both keys of the batch landed under
    // mainform.
    QSettings onDisk(settings.iniPath(), QSettings::IniFormat);
    EXPECT_EQ(onDisk.value(QStringLiteral("mainform/sizeW")).toString(), QStringLiteral("9000"));
    EXPECT_EQ(onDisk.value(QStringLiteral("mainform/sizeH")).toString(), QStringLiteral("6000"));
}

TEST(SettingsStore, StoredSizesAreTakenOnlyWhenAWindowCanUseThem)
{
    constexpr double kDefault = 7215;
    constexpr double kLimit = 19200; // 1280 pixels
    const std::optional<QString> absent;
    const struct {
        const char* name;
        std::optional<QString> stored;
        double expected;
    } cases[] = {
        { "absent", absent, kDefault },
        { "as stored", QStringLiteral("9000"), 9000 },
        { "fraction", QStringLiteral("9000.5"), 9000.5 },
        { "exactly the screen", QStringLiteral("19200"), kLimit },
        { "1e9 is the screen", QStringLiteral("1e9"), kLimit },
        { "1e300 is the screen", QStringLiteral("1e300"), kLimit },
        { "negative", QStringLiteral("-3"), kDefault },
        { "zero", QStringLiteral("0"), kDefault },
        { "nan", QStringLiteral("nan"), kDefault },
        { "inf", QStringLiteral("inf"), kDefault },
        { "beyond a double", QStringLiteral("1e400"), kDefault },
        { "text", QStringLiteral("abc"), kDefault },
        { "empty", QString(), kDefault },
    };
    // A text that is no finite number, or a number not above zero, keeps the default; a positive
    // number is then capped, so 1e9 and 1e300 both become 19200.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Settings::usableSize(row.stored, kDefault, kLimit), row.expected);
    }
    // A limit below the default wins: min(7215, 3000) is 3000.
    EXPECT_EQ(Settings::usableSize(absent, kDefault, 3000), 3000) << "the default, too, fits the screen";
}
