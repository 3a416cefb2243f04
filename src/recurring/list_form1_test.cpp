/*
 * Tests Form_Resize on a shown list_form1. The list should track the window's change since the
 * stored size and store the new size. It should stay put without the Tag or with an unusable
 * stored size. Column widths should be recomputed unless automatic widths are stored off.
 */
#include "recurring/list_form1.h"

#include "app/App.h"
#include "core/SettingsStore.h"
#include "core/Twips.h"
#include "TestSupport.h"

#include <QApplication>
#include <QHeaderView>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

using namespace TestSupport;

class ListForm1Resize : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = new list_form1(app);
        // setRecurringColumns gives the window the eight columns the width checks read.
        window->setRecurringColumns();
        window->show();
        QApplication::processEvents();
    }
    // Deleted here, while app and its main window, the window's parent, still exist.
    void TearDown() override { delete window; }

    void storeSize(double width, double height)
    {
        SettingsStore::write(Settings::kSetting, Settings::kListForm1W, QString::number(width));
        SettingsStore::write(Settings::kSetting, Settings::kListForm1H, QString::number(height));
    }
    void resizeBy(int dx, int dy)
    {
        window->resize(window->width() + dx, window->height() + dy);
        QApplication::processEvents();
    }

    ScopedSettings settings;
    TempLedger ledger;
    // Declared after ledger, whose directory it takes, so ledger is built first.
    App app { ledger.dir() };
    list_form1* window = nullptr;
};

TEST_F(ListForm1Resize, ListGrowsByTheChangeSinceTheStoredSizeAndStoresTheNewSize)
{
    window->setFollowsSize(true);
    // The stored size equals the window's, so only the coming change counts.
    storeSize(window->windowWidthTwips(), window->windowHeightTwips());
    const QSize before = window->ListView1->size();

    // 20 pixels are 300 twips.
    resizeBy(20, 10);

    // At 15 twips to the pixel, 300 and 150 more twips grow the list by exactly 20 and 10 pixels.
    EXPECT_EQ(window->ListView1->width(), before.width() + 20);
    EXPECT_EQ(window->ListView1->height(), before.height() + 10);
    EXPECT_EQ(SettingsStore::value(Settings::kSetting, Settings::kListForm1W), QString::number(window->windowWidthTwips()));
    EXPECT_EQ(SettingsStore::value(Settings::kSetting, Settings::kListForm1H), QString::number(window->windowHeightTwips()));

    // The stored size equal to the window's: a resize event changes nothing but the columns.
    window->ListView1->setColumnWidth(0, 3);
    // The stored size now equals the window's, so listWidth is the list's own width; only column 0
    // goes back from 3 to width/6.5.
    window->Form_Resize();
    EXPECT_EQ(window->ListView1->width(), before.width() + 20);
    EXPECT_EQ(window->ListView1->header()->sectionSize(0), Twips::toPixels(Twips::fromPixels(window->ListView1->width()) / 6.5));
    EXPECT_EQ(window->ListView1->header()->sectionSize(6), 0);
}

TEST_F(ListForm1Resize, MeasuredFromTheDesignSizeTheDialogStores)
{
    // What the dialog stores before showing it, while the window is at its designed size.
    window->setFollowsSize(true);
    storeSize(list_form1::kDesignWidth, list_form1::kDesignHeight);
    resizeBy(20, 0);
    // The list started at the design size, so design width plus 300 twips equals the window's
    // width, and the height change is 0.
    EXPECT_EQ(window->ListView1->width(), window->width());
    EXPECT_EQ(window->ListView1->height(), window->height());
}

TEST_F(ListForm1Resize, WithoutTheTagNothingIsResizedOrStoredButColumnsFollow)
{
    window->setFollowsSize(false);
    const QSize before = window->ListView1->size();
    window->ListView1->setColumnWidth(0, 3);
    resizeBy(20, 10);
    // With Tag "0" the list is untouched and no size key is written, yet with no autowms stored
    // the columns are still recomputed.
    EXPECT_EQ(window->ListView1->size(), before);
    EXPECT_FALSE(SettingsStore::value(Settings::kSetting, Settings::kListForm1W));
    EXPECT_FALSE(SettingsStore::value(Settings::kSetting, Settings::kListForm1H));
    EXPECT_NE(window->ListView1->header()->sectionSize(0), 3);
    EXPECT_EQ(window->ListView1->header()->sectionSize(6), 0);
}

TEST_F(ListForm1Resize, AutomaticWidthsOffLeavesTheColumnsAsTheUserSetThem)
{
    SettingsStore::write(Settings::kSetting, Settings::kAutoWms, QStringLiteral("0"));
    window->setFollowsSize(true);
    storeSize(window->windowWidthTwips(), window->windowHeightTwips());
    window->ListView1->setColumnWidth(0, 3);
    resizeBy(20, 10);
    // autowms "0" returns before setColumnWidthsFromList, so the width of 3 survives the resize.
    EXPECT_EQ(window->ListView1->header()->sectionSize(0), 3);
}

TEST_F(ListForm1Resize, MissingStoredSizeLeavesTheListAsItWas)
{
    window->setFollowsSize(true);
    const QSize before = window->ListView1->size();
    resizeBy(20, 10);
    // A missing key reads as 0, so both dimensions are skipped; the size is still written
    // afterwards.
    EXPECT_EQ(window->ListView1->size(), before);
    // From now on the size is tracked.
    EXPECT_TRUE(SettingsStore::value(Settings::kSetting, Settings::kListForm1W));
}

TEST_F(ListForm1Resize, AStoredSizeNoWindowCanHaveNeverSendsTheListBeyondTheScreen)
{
    const QSize room = window->screen()->availableGeometry().size();
    const struct {
        const char* name;
        const char* stored;
    } cases[] = {
        { "hugely negative", "-1e9" },
        { "negative", "-6975" },
        { "zero", "0" },
        { "far beyond the screen", "1e12" },
    };
    window->setFollowsSize(true);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Read for each case, because the shrink at the end of a case is measured from the size
        // just stored and can move the list.
        const QSize before = window->ListView1->size();
        SettingsStore::write(Settings::kSetting, Settings::kListForm1W, QString::fromLatin1(row.stored));
        SettingsStore::write(Settings::kSetting, Settings::kListForm1H, QString::fromLatin1(row.stored));
        resizeBy(20, 10);
        // Values at or below 0 are no measure; 1e12 is accepted but gives a negative list size,
        // which is skipped.
        EXPECT_EQ(window->ListView1->size(), before) << "no measure: the list stays";
        EXPECT_LE(window->ListView1->width(), std::min(room.width(), window->width()));
        EXPECT_LE(window->ListView1->height(), std::min(room.height(), window->height()));
        resizeBy(-20, -10);
    }
}

} // namespace
