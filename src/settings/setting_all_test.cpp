/*
 * Drives the preferences dialog the way a user would: it is opened through the main window's menu
 * action, its buttons are clicked with QTest, and the results are read back from the settings
 * store, the ledger's 定期収支 table, the main window's combos and the list window. Each test gets a
 * fresh temporary ledger, scoped settings, a fixed today of 2026-03-10 and a recorder that
 * captures message boxes, with the answer set by setAnswer, so every refusal or question can be
 * counted and read. Closing a window only schedules its deletion, so tests call settle() before
 * checking that app->settingAll or app->listForm1 went back to null.
 */
#include "settings/setting_all.h"

#include "app/App.h"
#include "app/Main.h"
#include "core/SettingsStore.h"
#include "ledger/mainform.h"
#include "recurring/list_form1.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace TestSupport;

// Collects the item texts in row order, so the whole content of a list can be compared in one
// EXPECT_EQ; an empty list gives an empty QStringList.
QStringList entries(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// Same as the list overload, for combos; used on the dialog's own combos and on the main window's
// Combo3 and Combo4.
QStringList entries(const QComboBox* combo)
{
    QStringList texts;
    for (int row = 0; row < combo->count(); ++row)
        texts << combo->itemText(row);
    return texts;
}

// Reads one key of the Settings::kSetting section. An absent key gives an empty optional, which
// EXPECT_FALSE uses to prove nothing was written; a key stored as an empty string is present and
// compares equal to QString().
std::optional<QString> stored(const QString& key)
{
    return SettingsStore::value(Settings::kSetting, key);
}

// Members are destroyed in reverse order of declaration, so app, declared last, goes before the
// recorder, the fixed date, the settings and the ledger it was built on.
class SettingDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // endProgram is replaced by a no-op so that anything calling it during a test does
        // nothing.
        app = Main(ledger.dir());
        app->endProgram = [] {};
    }

    // Triggers the menu action rather than constructing the dialog, then returns what App holds; a
    // null result means the action made no dialog.
    setting_all* open()
    {
        app->main->toolsetting->trigger();
        return app->settingAll;
    }

    // Lets windows closed with WA_DeleteOnClose go.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Fills the four fields an insert requires: place, amount, category and note. The date fields
    // are left as they are, so an empty year and month index 0 ("none") give 毎年 and 毎月.
    void fillRecurring(setting_all* dialog, const QString& amount)
    {
        dialog->Text5->setText(QStringLiteral("現金"));
        dialog->Text6->setText(amount);
        dialog->Text9->setText(QStringLiteral("家賃"));
        dialog->Text10->setText(QStringLiteral("アパート"));
    }

    // Opens the ledger anew and reads the table, so the rows are what reached the database, not
    // what the dialog keeps in memory.
    QList<TableRow> recurringRows() { return readTable(*ledger.open(), QStringLiteral("定期収支")); }

    TempLedger ledger;
    ScopedSettings settings;
    // The expected dates 2027, 2027-01-01 and 2026-03-09 below all follow from this fixed day.
    ScopedToday today { QDate(2026, 3, 10) };
    MessageRecorder messages;
    std::unique_ptr<App> app;
};

TEST_F(SettingDialog, OpensFromTheMenuWithTheDefaultsOfAnEmptyStore)
{
    ASSERT_TRUE(app->main->toolsetting->isEnabled());
    setting_all* dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("各種設定"));
    EXPECT_EQ(dialog->SSTab1->tabText(0), QStringLiteral("全般設定"));
    EXPECT_EQ(dialog->SSTab1->tabText(1), QStringLiteral("定期収支"));
    // The dialog opens on its second tab, 定期収支.
    EXPECT_EQ(dialog->SSTab1->currentIndex(), 1);

    // With nothing stored, the dialog shows ななし君 and a tax rate of 5.
    EXPECT_EQ(dialog->Text2->text(), QStringLiteral("ななし君"));
    EXPECT_EQ(dialog->Text1->text(), QStringLiteral("5"));
    // The start in force, 4/1, not the 12/30 of an empty date.
    EXPECT_EQ(dialog->Combo1->currentText(), QStringLiteral("4"));
    EXPECT_EQ(dialog->Combo2->currentText(), QStringLiteral("1"));
    // Twelve months and 31 days; the day list does not depend on the month chosen.
    EXPECT_EQ(dialog->Combo1->count(), 12);
    EXPECT_EQ(dialog->Combo2->count(), 31);
    EXPECT_TRUE(dialog->Check3->isChecked());
    EXPECT_TRUE(dialog->Check4->isChecked());

    EXPECT_EQ(entries(dialog->List1), QStringList { QStringLiteral("全費目") });
    EXPECT_EQ(entries(dialog->List2), QStringList { QStringLiteral("現金") });
    EXPECT_TRUE(entries(dialog->List3).isEmpty());
    EXPECT_EQ(entries(dialog->Combo3).first(), QStringLiteral("none"));
    // Thirteen entries: "none" followed by the twelve months.
    EXPECT_EQ(dialog->Combo3->count(), 13);
    EXPECT_EQ(dialog->Combo4->count(), 31);
    EXPECT_EQ(dialog->Combo5->count(), 12);
    EXPECT_EQ(dialog->Combo6->count(), 31);
    // The growth-rate box starts read-only because 複利計算 starts unchecked.
    EXPECT_TRUE(dialog->Text11->isReadOnly());
    // The list window is made with its columns but stays hidden.
    ASSERT_TRUE(app->listForm1);
    EXPECT_FALSE(app->listForm1->isVisible());
    EXPECT_EQ(app->listForm1->windowTitle(), QStringLiteral("Form2"));
    EXPECT_EQ(app->listForm1->ListView1->headerItem()->text(0), QStringLiteral("指定年月日"));
    // Column 6 exists but has width 0, so it is not seen.
    EXPECT_EQ(app->listForm1->ListView1->columnWidth(6), 0);

    // The menu shows the same dialog again.
    EXPECT_EQ(open(), dialog);

    // Saving untouched defaults writes them as shown: the start as "month/day" text and each
    // switch as "1".
    QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    EXPECT_EQ(stored(Settings::kOperator), QStringLiteral("ななし君"));
    EXPECT_EQ(stored(Settings::kTax), QStringLiteral("5"));
    EXPECT_EQ(stored(Settings::kStartDate), QStringLiteral("4/1"));
    EXPECT_EQ(stored(Settings::kAutoWms), QStringLiteral("1"));
    EXPECT_EQ(stored(Settings::kAutoSyk), QStringLiteral("1"));
    // After 保存 the dialog and the list window are both released and App's pointers are cleared.
    settle();
    EXPECT_FALSE(app->settingAll);
    EXPECT_FALSE(app->listForm1);
}

// Values written before opening must appear in the controls, including the last month and day,
// 12/31.
TEST_F(SettingDialog, StoresTheTextsExactlyAsShown)
{
    SettingsStore::write(Settings::kSetting, Settings::kOperator, QStringLiteral("太郎"));
    SettingsStore::write(Settings::kSetting, Settings::kTax, QStringLiteral("8"));
    SettingsStore::write(Settings::kSetting, Settings::kStartDate, QStringLiteral("12/31"));
    SettingsStore::write(Settings::kSetting, Settings::kAutoWms, QStringLiteral("0"));
    SettingsStore::write(Settings::kSetting, Settings::kAutoSyk, QStringLiteral("0"));
    setting_all* dialog = open();
    EXPECT_EQ(dialog->Text2->text(), QStringLiteral("太郎"));
    EXPECT_EQ(dialog->Text1->text(), QStringLiteral("8"));
    EXPECT_EQ(dialog->Combo1->currentText(), QStringLiteral("12"));
    EXPECT_EQ(dialog->Combo2->currentText(), QStringLiteral("31"));
    EXPECT_FALSE(dialog->Check3->isChecked());
    EXPECT_FALSE(dialog->Check4->isChecked());

    dialog->Text1->setText(QStringLiteral("　１０ ")); // readable as any typed amount: stored as typed
    // Index 3 of the month combo is 4 and index 0 of the day combo is 1, so the start is stored as
    // "4/1".
    dialog->Combo1->setCurrentIndex(3);
    dialog->Combo2->setCurrentIndex(0);
    dialog->Check4->setChecked(true);
    QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    // Full-width blanks and digits are read as a number, so the save passes with no message and
    // stores the text unchanged.
    EXPECT_TRUE(messages.requests().isEmpty());
    EXPECT_EQ(stored(Settings::kTax), QStringLiteral("　１０ "));
    EXPECT_EQ(stored(Settings::kStartDate), QStringLiteral("4/1"));
    // Check3 is autowms and stays 0; Check4 is autosyk and becomes 1.
    EXPECT_EQ(stored(Settings::kAutoWms), QStringLiteral("0"));
    EXPECT_EQ(stored(Settings::kAutoSyk), QStringLiteral("1"));
}

TEST_F(SettingDialog, AnUnreadableTaxRateIsToldAndNothingIsStored)
{
    setting_all* dialog = open();
    dialog->Text2->setText(QStringLiteral("花子"));
    // Each text is refused with one message that starts with 税金の税率 and the typed text. The box
    // keeps what was typed, the dialog stays open, and not even the operator name is written, so
    // the check comes before any write.
    for (const char* typed : { "8%", "abc", "1e2", "1,2" }) {
        SCOPED_TRACE(typed);
        dialog->Text1->setText(QString::fromUtf8(typed));
        // Counting before each click makes every case prove exactly one new message.
        const qsizetype before = messages.requests().size();
        QTest::mouseClick(dialog->Command1, Qt::LeftButton);
        ASSERT_EQ(messages.requests().size(), before + 1);
        EXPECT_TRUE(messages.requests().last().text.startsWith(QStringLiteral("税金の税率「%1」").arg(QString::fromUtf8(typed))))
            << messages.requests().last().text.toStdString();
        EXPECT_EQ(dialog->Text1->text(), QString::fromUtf8(typed));
        EXPECT_FALSE(stored(Settings::kTax));
        EXPECT_FALSE(stored(Settings::kOperator));
        EXPECT_TRUE(dialog->isVisible());
    }
    // An empty box is a rate of 0, as an empty amount is 0.
    dialog->Text1->clear();
    QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    // An empty box is stored as an empty string, which is a present key and not an absent one.
    EXPECT_EQ(stored(Settings::kTax), QString());
    EXPECT_EQ(stored(Settings::kOperator), QStringLiteral("花子"));
}

TEST_F(SettingDialog, SavingToAStoreThatCannotBeWrittenIsToldAndTheDialogKeepsItsValues)
{
    setting_all* dialog = open();
    dialog->Text2->setText(QStringLiteral("花子"));
    dialog->Combo1->setCurrentIndex(0);
    dialog->Check3->setChecked(false);
    // Tests run as root, for whom no file mode forbids a write: a folder stands in the file's place.
    ASSERT_TRUE(QDir().mkpath(settings.iniPath()));

    // The failed save gives exactly one warning, naming the ini path in native separators inside
    // full-width parentheses. The dialog stays open with every edited value.
    QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    settle();
    ASSERT_EQ(messages.requests().size(), 1);
    const Ui::MessageRequest& told = messages.requests()[0];
    EXPECT_TRUE(told.text.startsWith(QStringLiteral("設定を保存できませんでした。"))) << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(QStringLiteral("（") + QDir::toNativeSeparators(settings.iniPath()) + QStringLiteral("）")))
        << told.text.toStdString();
    EXPECT_EQ(told.icon, QMessageBox::Warning);
    ASSERT_EQ(app->settingAll, dialog) << "the dialog stays open";
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Text2->text(), QStringLiteral("花子"));
    // Index 0 of the month combo is 1.
    EXPECT_EQ(dialog->Combo1->currentText(), QStringLiteral("1"));
    EXPECT_FALSE(dialog->Check3->isChecked());
    EXPECT_TRUE(QFileInfo(settings.iniPath()).isDir());

    // Once the file can be written, the same 保存 stores everything and closes.
    ASSERT_TRUE(QDir(settings.iniPath()).removeRecursively());
    // The count stays at 1, so the second save says nothing. The raw ini file is read under the
    // "setting/" group; month index 0 and the untouched day 1 give "1/1".
    QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    settle();
    EXPECT_EQ(messages.requests().size(), 1);
    EXPECT_FALSE(app->settingAll);
    QSettings onDisk(settings.iniPath(), QSettings::IniFormat);
    EXPECT_EQ(onDisk.value(QStringLiteral("setting/operator")).toString(), QStringLiteral("花子"));
    EXPECT_EQ(onDisk.value(QStringLiteral("setting/startdate")).toString(), QStringLiteral("1/1"));
    EXPECT_EQ(onDisk.value(QStringLiteral("setting/autowms")).toString(), QStringLiteral("0"));
}

TEST_F(SettingDialog, LongTextsAreShownAndStoredWhole)
{
    // Longer than the 32767 characters a line edit takes by default.
    QString name;
    // Builds exactly 40000 characters, more than the default 32767 limit.
    while (name.size() < 40000)
        name += QStringLiteral("山田花子、");
    name.truncate(40000);
    const QString note = QString(40000, QChar(0x6458)); // 摘
    ASSERT_TRUE(SettingsStore::write(Settings::kSetting, Settings::kOperator, name));

    setting_all* dialog = open();
    // The full length arrives, so the dialog's line edit must accept more than its default
    // maximum.
    EXPECT_EQ(dialog->Text2->text().size(), name.size());
    fillRecurring(dialog, QStringLiteral("1000"));
    dialog->Text10->setText(note);
    QTest::mouseClick(dialog->Command3, Qt::LeftButton);
    const QList<TableRow> rows = recurringRows();
    ASSERT_EQ(rows.size(), 1);
    // Lengths first, so that a failure does not print the texts.
    EXPECT_EQ(rows[0].values[9].toString().size(), note.size());
    // Column 9 of 定期収支 holds the note.
    EXPECT_TRUE(rows[0].values[9].toString() == note);

    // 保存 then writes the whole long name into the store.
    QTest::mouseClick(dialog->Command1, Qt::LeftButton);
    const QString storedName = stored(Settings::kOperator).value_or(QString());
    EXPECT_EQ(storedName.size(), name.size());
    EXPECT_TRUE(storedName == name);
}

// Cancel stores nothing and closes both windows, even while the list window is shown.
TEST_F(SettingDialog, CancelStoresNothingAndClosesBothWindows)
{
    setting_all* dialog = open();
    dialog->Check1->setChecked(true);
    dialog->Text2->setText(QStringLiteral("花子"));
    QTest::mouseClick(dialog->Command2, Qt::LeftButton);
    settle();
    EXPECT_FALSE(stored(Settings::kOperator));
    EXPECT_FALSE(app->settingAll);
    EXPECT_FALSE(app->listForm1);
}

TEST_F(SettingDialog, InsertWithTheExpiryYearEmptyStoresNextYearsFirstDay)
{
    setting_all* dialog = open();
    // Blanks around the amount are accepted, and 85000 is stored as a number.
    fillRecurring(dialog, QStringLiteral(" 85000 "));
    // Index 24 of the day combo is 25.
    dialog->Combo4->setCurrentIndex(24);
    dialog->Text11->setText(QStringLiteral("5")); // taken although 複利計算 is off
    QTest::mouseClick(dialog->Command3, Qt::LeftButton);

    EXPECT_TRUE(messages.requests().isEmpty());
    // With the expiry year empty, the insert writes the year after the fixed today into the box
    // (2026 + 1) and stores 2027-01-01.
    EXPECT_EQ(dialog->Text4->text(), QStringLiteral("2027"));
    const QList<TableRow> rows = recurringRows();
    ASSERT_EQ(rows.size(), 1);
    // Columns: 1 year (毎年 when empty), 2 month (毎月 for "none"), 3 day, 4 expiry, 5 amount, 6
    // place, 7 the day before the fixed today, 8 category, 9 note, 10 growth rate.
    const QVariantList& v = rows[0].values;
    EXPECT_EQ(v[1].toString(), QStringLiteral("毎年"));
    EXPECT_EQ(v[2].toString(), QStringLiteral("毎月"));
    EXPECT_EQ(v[3].toLongLong(), 25);
    EXPECT_EQ(v[4].toString(), QStringLiteral("2027-01-01"));
    EXPECT_EQ(v[5].toLongLong(), 85000);
    EXPECT_EQ(v[6].toString(), QStringLiteral("現金"));
    EXPECT_EQ(v[7].toString(), QStringLiteral("2026-03-09"));
    EXPECT_EQ(v[8].toString(), QStringLiteral("家賃"));
    EXPECT_EQ(v[9].toString(), QStringLiteral("アパート"));
    EXPECT_EQ(v[10].toLongLong(), 5);
    // The input stays for the next item.
    EXPECT_EQ(dialog->Text6->text(), QStringLiteral(" 85000 "));

    // Showing the list window fills its tree from the table: column 0 joins year, month and day
    // with slashes, column 1 gives the expiry with slashes, and column 7 gives the rate with %.
    dialog->Check1->setChecked(true);
    QTreeWidget* list = app->listForm1->ListView1;
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("毎年/毎月/25"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("2027/01/01"));
    EXPECT_EQ(list->topLevelItem(0)->text(7), QStringLiteral("5%"));
}

TEST_F(SettingDialog, InsertRefusesInputItCannotTakeAndStoresNothing)
{
    struct Case {
        const char* name;
        void (*change)(setting_all*);
        const char* says;
    };
    // Each case changes one field of otherwise valid input; says is a fragment the refusal must
    // contain. In the 2/31 case, month index 1 is February and day index 30 is 31.
    const Case cases[] = {
        { "amount not a number", [](setting_all* d) { d->Text6->setText(QStringLiteral("たくさん")); }, "金額" },
        { "amount too large", [](setting_all* d) { d->Text6->setText(QStringLiteral("99999999999999999999")); }, "金額" },
        { "year not a number", [](setting_all* d) { d->Text3->setText(QStringLiteral("来年")); }, "指定年" },
        { "expiry 2/31", [](setting_all* d) { d->Text4->setText(QStringLiteral("2027")); d->Combo5->setCurrentIndex(1); d->Combo6->setCurrentIndex(30); }, "2027/2/31" },
        { "growth rate not a number", [](setting_all* d) { d->Text11->setText(QStringLiteral("五")); }, "パーセンテージ" },
    };
    setting_all* dialog = open();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Clears the input directly between cases so earlier changes do not carry over.
        dialog->Command9_Click();
        fillRecurring(dialog, QStringLiteral("1000"));
        row.change(dialog);
        const QString typedAmount = dialog->Text6->text();
        const qsizetype before = messages.requests().size();
        QTest::mouseClick(dialog->Command3, Qt::LeftButton);
        ASSERT_EQ(messages.requests().size(), before + 1);
        EXPECT_TRUE(messages.requests().last().text.contains(QString::fromUtf8(row.says))) << messages.requests().last().text.toStdString();
        // A refused insert leaves the typed amount as it was.
        EXPECT_EQ(dialog->Text6->text(), typedAmount);
    }
    // None of the five refusals wrote a row.
    EXPECT_TRUE(recurringRows().isEmpty());

    // One of the four required fields empty: nothing happens and nothing is said.
    dialog->Command9_Click();
    // With the note empty, the insert stops silently before filling the expiry year, which stays
    // empty.
    fillRecurring(dialog, QStringLiteral("1000"));
    dialog->Text10->clear();
    const qsizetype before = messages.requests().size();
    QTest::mouseClick(dialog->Command3, Qt::LeftButton);
    EXPECT_EQ(messages.requests().size(), before);
    EXPECT_TRUE(dialog->Text4->text().isEmpty());
    EXPECT_TRUE(recurringRows().isEmpty());
}

TEST_F(SettingDialog, ListWindowShowsFlushRightAtTheStoredSize)
{
    setting_all* dialog = open();
    dialog->move(40, 30);
    // Lets the move take effect before the frame geometries are compared.
    QApplication::processEvents();
    dialog->Check1->setChecked(true);
    list_form1* list = app->listForm1;
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    // The list window is placed flush right of the dialog: its left edge is the dialog's left edge
    // plus its width, and both share the same top.
    EXPECT_EQ(list->frameGeometry().left(), dialog->frameGeometry().left() + dialog->frameGeometry().width());
    EXPECT_EQ(list->frameGeometry().top(), dialog->frameGeometry().top());
    // On first show with an empty store, the size is written as 5415 high and 6975 wide, the same
    // numbers windowHeightTwips and windowWidthTwips report.
    EXPECT_EQ(stored(Settings::kListForm1H), QStringLiteral("5415"));
    EXPECT_EQ(stored(Settings::kListForm1W), QStringLiteral("6975"));
    // The tree's Tag property is "1" while the window is shown and "0" after it is hidden.
    EXPECT_EQ(list->ListView1->property("Tag").toString(), QStringLiteral("1"));
    EXPECT_EQ(list->windowWidthTwips(), 6975);
    EXPECT_EQ(list->windowHeightTwips(), 5415);

    dialog->Check1->setChecked(false);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(list->ListView1->property("Tag").toString(), QStringLiteral("0"));

    // Closing the dialog with its close box leaves the list window as it was.
    dialog->Check1->setChecked(true);
    // Unlike 保存 and キャンセル, the close box releases only the dialog; the list window stays alive and
    // visible.
    dialog->close();
    settle();
    EXPECT_FALSE(app->settingAll);
    ASSERT_TRUE(app->listForm1);
    EXPECT_TRUE(app->listForm1->isVisible());
}

TEST_F(SettingDialog, DeleteRemovesTheTickedItems)
{
    setting_all* dialog = open();
    for (const char* amount : { "100", "200", "300" }) {
        fillRecurring(dialog, QString::fromLatin1(amount));
        QTest::mouseClick(dialog->Command3, Qt::LeftButton);
    }
    dialog->Check1->setChecked(true);
    QTreeWidget* list = app->listForm1->ListView1;
    ASSERT_EQ(list->topLevelItemCount(), 3);

    // Nothing ticked: nothing goes.
    QTest::mouseClick(dialog->Command4, Qt::LeftButton);
    // With nothing ticked, 削除 removes no row.
    EXPECT_EQ(recurringRows().size(), 3);

    // Ticking the first and third items (100 and 300) leaves only 200, both in the table and in
    // the tree.
    list->topLevelItem(0)->setCheckState(0, Qt::Checked);
    list->topLevelItem(2)->setCheckState(0, Qt::Checked);
    QTest::mouseClick(dialog->Command4, Qt::LeftButton);
    const QList<TableRow> rows = recurringRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].values[5].toLongLong(), 200);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(5), QStringLiteral("200"));
}

TEST_F(SettingDialog, PlacesAreRefusedAddedAndRemovedWithConfirmation)
{
    setting_all* dialog = open();
    struct Refusal {
        const char* name;
        const char* says;
    };
    // The cases are an exact duplicate, a duplicate with half- and full-width blanks around it
    // (trimmed before comparing), the reserved name 定期収支, and blanks only. Each is refused with a
    // message and keeps the typed text.
    for (const Refusal& refusal : { Refusal { "現金", "既に登録" }, Refusal { " 現金　", "既に登録" }, Refusal { "定期収支", "場所の名前にできません" },
                                    Refusal { "　 ", "空白だけ" } }) {
        SCOPED_TRACE(refusal.name);
        dialog->Text8->setText(QString::fromUtf8(refusal.name));
        QTest::mouseClick(dialog->Command7, Qt::LeftButton);
        ASSERT_FALSE(messages.requests().isEmpty());
        EXPECT_TRUE(messages.requests().last().text.contains(QString::fromUtf8(refusal.says)));
        EXPECT_EQ(dialog->Text8->text(), QString::fromUtf8(refusal.name));
    }
    EXPECT_EQ(entries(dialog->List2), QStringList { QStringLiteral("現金") });

    // A new place goes to the dialog's list and to the main window's Combo4, and the box is
    // cleared.
    dialog->Text8->setText(QStringLiteral("銀行"));
    QTest::mouseClick(dialog->Command7, Qt::LeftButton);
    EXPECT_EQ(entries(dialog->List2), (QStringList { QStringLiteral("現金"), QStringLiteral("銀行") }));
    EXPECT_EQ(entries(app->main->Combo4), (QStringList { QStringLiteral("現金"), QStringLiteral("銀行") }));
    EXPECT_TRUE(dialog->Text8->text().isEmpty());

    // 削除 asks first; Cancel keeps the place.
    dialog->List2->setCurrentRow(0);
    // Selecting a row copies its name into the box that 削除 uses.
    EXPECT_EQ(dialog->Text8->text(), QStringLiteral("現金"));
    const qsizetype before = messages.requests().size();
    // The recorder answers the confirmation with Cancel, so the place must stay.
    messages.setAnswer(QMessageBox::Cancel);
    QTest::mouseClick(dialog->Command8, Qt::LeftButton);
    ASSERT_EQ(messages.requests().size(), before + 1);
    EXPECT_EQ(messages.requests().last().text,
              QStringLiteral("本当にこの場所を削除してもよろしいですか?削除すればこの場所のデータは削除され元に戻せません。"));
    EXPECT_EQ(messages.requests().last().title, QStringLiteral("確認"));
    EXPECT_EQ(messages.requests().last().buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(entries(dialog->List2).size(), 2);

    // Answering Ok removes 現金 from the list, switches the main window's combo to 銀行, and drops the
    // place's table from the ledger.
    messages.setAnswer(QMessageBox::Ok);
    QTest::mouseClick(dialog->Command8, Qt::LeftButton);
    EXPECT_EQ(entries(dialog->List2), QStringList { QStringLiteral("銀行") });
    EXPECT_EQ(app->main->Combo4->currentText(), QStringLiteral("銀行"));
    EXPECT_FALSE(tableExists(*ledger.open(), QStringLiteral("現金")));

    // The last place cannot be removed: no question, nothing removed.
    dialog->List2->setCurrentRow(0);
    // With one place left, 削除 neither asks nor removes.
    EXPECT_EQ(dialog->Text8->text(), QStringLiteral("銀行"));
    const qsizetype asked = messages.requests().size();
    QTest::mouseClick(dialog->Command8, Qt::LeftButton);
    EXPECT_EQ(messages.requests().size(), asked);
    EXPECT_EQ(entries(dialog->List2), QStringList { QStringLiteral("銀行") });
}

TEST_F(SettingDialog, CategoriesAreAddedAndRemovedEverywhere)
{
    setting_all* dialog = open();
    dialog->Text7->setText(QStringLiteral("食費"));
    QTest::mouseClick(dialog->Command6, Qt::LeftButton);
    EXPECT_EQ(entries(dialog->List1), (QStringList { QStringLiteral("全費目"), QStringLiteral("食費") }));
    // List3 offers the categories for recurring items without 全費目.
    EXPECT_EQ(entries(dialog->List3), QStringList { QStringLiteral("食費") });
    EXPECT_EQ(entries(app->main->Combo3), (QStringList { QStringLiteral("全費目"), QStringLiteral("食費") }));
    EXPECT_TRUE(dialog->Text7->text().isEmpty());

    // A double click picks the category for the recurring item.
    QListWidgetItem* pick = dialog->List3->item(0);
    dialog->List3->setCurrentItem(pick);
    // The signal is emitted directly rather than simulating a mouse double click; the handler
    // copies the current item into Text9.
    Q_EMIT dialog->List3->itemDoubleClicked(pick);
    EXPECT_EQ(dialog->Text9->text(), QStringLiteral("食費"));

    dialog->List1->setCurrentRow(1);
    // Selecting row 1 copies 食費 into the box, and 削除 then removes it from both List1 and List3.
    EXPECT_EQ(dialog->Text7->text(), QStringLiteral("食費"));
    QTest::mouseClick(dialog->Command5, Qt::LeftButton);
    EXPECT_EQ(entries(dialog->List1), QStringList { QStringLiteral("全費目") });
    EXPECT_TRUE(entries(dialog->List3).isEmpty());

    // A name of blanks is refused and told; nothing is added.
    const qsizetype told = messages.requests().size();
    // A full-width blank alone is refused with a message containing 空白だけ.
    dialog->Text7->setText(QStringLiteral("　"));
    QTest::mouseClick(dialog->Command6, Qt::LeftButton);
    ASSERT_EQ(messages.requests().size(), told + 1);
    EXPECT_TRUE(messages.requests().last().text.contains(QStringLiteral("空白だけ")));
    EXPECT_EQ(entries(dialog->List1), QStringList { QStringLiteral("全費目") });
}

TEST_F(SettingDialog, ClearEmptiesTheRecurringInputAndGrowthRateFollowsItsSwitch)
{
    setting_all* dialog = open();
    // The growth-rate box is editable only while 複利計算 is checked.
    dialog->Check2->setChecked(true);
    EXPECT_FALSE(dialog->Text11->isReadOnly());
    dialog->Check2->setChecked(false);
    EXPECT_TRUE(dialog->Text11->isReadOnly());

    fillRecurring(dialog, QStringLiteral("1000"));
    dialog->Text3->setText(QStringLiteral("2026"));
    dialog->Text4->setText(QStringLiteral("2030"));
    dialog->Text11->setText(QStringLiteral("3"));
    dialog->Combo3->setCurrentIndex(4);
    dialog->Combo6->setCurrentIndex(9);
    // クリア empties all seven line edits of the recurring input and resets the combos to index 0.
    QTest::mouseClick(dialog->Command9, Qt::LeftButton);
    for (QLineEdit* text : { dialog->Text3, dialog->Text4, dialog->Text5, dialog->Text6, dialog->Text9, dialog->Text10, dialog->Text11 })
        EXPECT_TRUE(text->text().isEmpty()) << text->objectName().toStdString();
    EXPECT_EQ(dialog->Combo3->currentIndex(), 0);
    EXPECT_EQ(dialog->Combo6->currentIndex(), 0);
}

} // namespace

TEST_F(SettingDialog, UndoAndRedoOfRecurringItemsAndCategoriesShowInTheOpenWindows)
{
    setting_all* dialog = open();
    for (const char* amount : { "100", "200" }) {
        fillRecurring(dialog, QString::fromLatin1(amount));
        QTest::mouseClick(dialog->Command3, Qt::LeftButton);
    }
    dialog->Check1->setChecked(true);
    QTreeWidget* list = app->listForm1->ListView1;
    // Ticks the first item (100) and deletes it; the undo text counts the deleted items.
    list->topLevelItem(0)->setCheckState(0, Qt::Checked);
    QTest::mouseClick(dialog->Command4, Qt::LeftButton);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(app->main->undo->text(), QStringLiteral("元に戻す: 1 件の定期収支の削除"));

    // Undo puts 100 back first in the list. The next undo step is 定期収支の登録, so each insert was
    // recorded; undoing it leaves one item, and redoing restores two, in the dialog's own table as
    // well.
    app->main->undo->trigger();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(5), QStringLiteral("100"));
    EXPECT_EQ(recurringRows().size(), 2);
    EXPECT_EQ(app->main->undo->text(), QStringLiteral("元に戻す: 定期収支の登録"));
    app->main->undo->trigger();
    EXPECT_EQ(list->topLevelItemCount(), 1);
    app->main->redo->trigger();
    EXPECT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(dialog->recurringTable.rows().size(), 2) << "the dialog's table follows too";

    // Adding a category joins the same history and clears redo; undoing it removes the category
    // from both dialog lists and from the main window's Combo3.
    dialog->Text7->setText(QStringLiteral("食費"));
    QTest::mouseClick(dialog->Command6, Qt::LeftButton);
    ASSERT_EQ(entries(dialog->List1), (QStringList { QStringLiteral("全費目"), QStringLiteral("食費") }));
    EXPECT_FALSE(app->main->redo->isEnabled()) << "a new change ends what could be made again";
    app->main->undo->trigger();
    EXPECT_EQ(entries(dialog->List1), QStringList { QStringLiteral("全費目") });
    EXPECT_TRUE(entries(dialog->List3).isEmpty());
    EXPECT_EQ(entries(app->main->Combo3), QStringList { QStringLiteral("全費目") });
}
