// After regsweep has erased the preference store, every reading site of Orlaby falls back
// to its default. The store is erased with regsweep's own function, which needs only QtCore.

#include "app/App.h"
#include "app/Main.h"
#include "core/SettingsStore.h"
#include "core/Twips.h"
#include "ledger/mainform.h"
#include "regsweep/StoreEraser.h"

#include "TestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace TestSupport;

namespace {

struct StoredKey {
    QString section;
    QString key;
    QString text;
};

// Every key Orlaby keeps, with a value other than its default.
const StoredKey kEveryKey[] = {
    { Settings::kMainform, Settings::kSizeW, QStringLiteral("9000") },
    { Settings::kMainform, Settings::kSizeH, QStringLiteral("6000") },
    { Settings::kMainform, Settings::kListSizeH, QStringLiteral("4200") },
    { Settings::kMainform, Settings::kListSizeW, QStringLiteral("8880") },
    { Settings::kMainform, Settings::kFrameSizeW, QStringLiteral("8880") },
    { Settings::kSetting, Settings::kOperator, QStringLiteral("山田") },
    { Settings::kSetting, Settings::kTax, QStringLiteral("8") },
    { Settings::kSetting, Settings::kStartDate, QStringLiteral("1/1") },
    { Settings::kSetting, Settings::kAutoWms, QStringLiteral("0") },
    { Settings::kSetting, Settings::kAutoSyk, QStringLiteral("0") },
    { Settings::kSetting, Settings::kListForm1H, QStringLiteral("5415") },
    { Settings::kSetting, Settings::kListForm1W, QStringLiteral("6975") },
};

struct Sizes {
    double width, height, listWidth, listHeight;
};

Sizes mainWindowSizesAtStart(const TempLedger& ledger)
{
    auto app = Main(ledger.dir());
    app->endProgram = [] {};
    const mainform& window = *app->main;
    return { window.windowWidthTwips(), window.windowHeightTwips(), Twips::fromPixels(window.ListView1->width()),
             Twips::fromPixels(window.ListView1->height()) };
}

TEST(PreferencesErased, EveryReadingSiteFallsBackToItsDefault)
{
    TempLedger ledger;
    ScopedSettings settings;
    ScopedToday today(QDate(2024, 5, 10));
    for (const StoredKey& row : kEveryKey)
        SettingsStore::write(row.section, row.key, row.text);

    // The stored sizes are what the main window opens at while they are there...
    const Sizes before = mainWindowSizesAtStart(ledger);
    EXPECT_DOUBLE_EQ(before.width, 9000);
    EXPECT_DOUBLE_EQ(before.height, 6000);

    StoreEraser::eraseWholeStore();

    for (const StoredKey& row : kEveryKey) {
        SCOPED_TRACE((row.section + QLatin1Char('/') + row.key).toStdString());
        EXPECT_FALSE(SettingsStore::value(row.section, row.key).has_value());
    }
    EXPECT_FALSE(QFileInfo::exists(settings.iniPath()));
    EXPECT_EQ(SettingsStore::read(Settings::kSetting, Settings::kOperator, Settings::kDefaultOperator),
              QStringLiteral("ななし君"));

    // ...and the defaults once they are gone.
    const Sizes after = mainWindowSizesAtStart(ledger);
    EXPECT_DOUBLE_EQ(after.width, Settings::kDefaultSizeW);
    EXPECT_DOUBLE_EQ(after.height, Settings::kDefaultSizeH);
    EXPECT_DOUBLE_EQ(after.listWidth, Settings::kDefaultListSizeW);
    EXPECT_DOUBLE_EQ(after.listHeight, Settings::kDefaultListSizeH);
}

}
