// The entry editor and the calendar driven as the user drives them: through the main
// window's list, the editor's boxes and buttons, on a fresh ledger.

#include "entry/EntryProcedures.h"
#include "entry/calendar.h"
#include "entry/input_data.h"

#include "catalog/Catalog.h"
#include "catalog/CatalogProcedures.h"
#include "app/App.h"
#include "app/Main.h"
#include "core/SettingsStore.h"
#include "core/Tables.h"
#include "ledger/LedgerListModel.h"
#include "ledger/mainform.h"

#include "TestSupport.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QStyleHints>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Place names. The cash place is the one open after start, and the bank place exists only once
// addBank has created it.
const QString kCash = QStringLiteral("現金");
const QString kBank = QStringLiteral("銀行");

// One row as written straight into a place table's columns 0 to 5. The amounts are QVariants, so a
// default QVariant seeds an empty amount.
struct Seed {
    QString date; // stored form
    QString category;
    QString note;
    QVariant paidOut;
    QVariant received;
    // A value of 1 opens with the tax box checked, and 0 opens with it unchecked.
    int tax = 0;
};

// Each test gets its own temporary ledger, scoped settings, a fixed "today" of 2024-05-20 and a
// recorder of shown messages. The program itself runs only once start() is called.
class EntryEditor : public ::testing::Test {
protected:
    // Rows and names go into the file before the program starts, as a user's book holds them.
    void seed(const QString& place, const QList<Seed>& rows)
    {
        // Writes rows straight into the file, so a test must seed before start() for the program
        // to read them.
        auto db = ledger.open();
        for (const Seed& row : rows)
            insertRow(*db, place, { { 0, row.date }, { 1, row.category }, { 2, row.note }, { 3, row.paidOut }, { 4, row.received }, { 5, row.tax } });
    }
    void addCategories(const QStringList& names)
    {
        auto db = ledger.open();
        for (const QString& name : names)
            addCategory(*db, name);
    }
    void addBank()
    {
        auto db = ledger.open();
        // The bank place must really be new. If it already existed, this ASSERT returns from the
        // helper.
        ASSERT_EQ(addPlace(*db, kBank), AddPlaceResult::Added);
    }

    void start()
    {
        // Opens the program over the temporary ledger. endProgram becomes a no-op, so a path that
        // would end the program leaves the test running.
        app = Main(ledger.dir());
        app->endProgram = [] {};
        // Every test begins with its shown place open.
        ASSERT_TRUE(app->state.place.isOpen());
    }

    QList<TableRow> stored(const QString& place) const
    {
        // Reads the file through its own connection rather than through the program's state, so it
        // shows what the program has written.
        auto db = ledger.open();
        return readTable(*db, place);
    }
    QList<QVariantList> storedValues(const QString& place) const
    {
        // Only the values are collected, so whole tables can be compared directly.
        QList<QVariantList> values;
        for (const TableRow& row : stored(place))
            values << row.values;
        return values;
    }
    QStringList categories() const
    {
        auto db = ledger.open();
        return categoryNames(*db);
    }
    QStringList years() const
    {
        auto db = ledger.open();
        return yearTexts(*db);
    }
    static QStringList itemsOf(const QComboBox* combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    QTreeView* list() const { return app->main->ListView1; }
    input_data* editor() const { return app->inputData.data(); }
    // This is the mode marker of the main window's Combo2: "1" for a new entry and "0" for an
    // opened one.
    QString mode() const { return app->main->Combo2->property("Tag").toString(); }

    // The note cell of a listed row: away from the row's check box.
    QPoint rowPoint(int listRow) const
    {
        // This is the centre of the Note cell. The row's check box sits in the Date cell, and a
        // click there ticks the box instead of opening the entry.
        return list()->visualRect(list()->model()->index(listRow, LedgerListModel::Note)).center();
    }
    QPoint emptyPoint() const
    {
        const QRect viewport = list()->viewport()->rect();
        // This point is 5 pixels above the viewport's bottom edge, below the few seeded rows. A
        // double click there opens a new entry.
        return QPoint(viewport.center().x(), viewport.bottom() - 5);
    }
    // Press and release are kept separate, so a test can look at the editor between them.
    void press(QPoint at) { QTest::mousePress(list()->viewport(), Qt::LeftButton, {}, at); }
    void release(QPoint at) { QTest::mouseRelease(list()->viewport(), Qt::LeftButton, {}, at); }
    void clickRow(int listRow)
    {
        press(rowPoint(listRow));
        release(rowPoint(listRow));
    }
    // What the window system sends for a double click: press, release, double click, release.
    void doubleClick(QPoint at)
    {
        press(at);
        release(at);
        // The last release completes the window system's sequence that the comment above
        // describes.
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, at);
        release(at);
    }

    // Keys for ASCII; Japanese arrives as an input method's committed text.
    void type(QLineEdit* box, const QString& text)
    {
        // The box is clicked first so that it takes the focus, and is then cleared so the typed
        // text replaces what Form_Load or a refill put there.
        QTest::mouseClick(box, Qt::LeftButton);
        box->clear();
        bool ascii = true;
        for (const QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            QTest::keyClicks(box, text);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(box, &commit);
        }
    }
    // An editable combo box types into its line edit, so emptying it clears the category that
    // Form_Load chose.
    void typeCategory(const QString& text) { type(editor()->Combo1->lineEdit(), text); }
    void clickOk() { QTest::mouseClick(editor()->Command2, Qt::LeftButton); }
    void clickTax() { QTest::mouseClick(editor()->Check1, Qt::LeftButton); }

    // Members are destroyed in reverse order, so app goes first, before the ledger, settings and
    // clock it uses.
    TestSupport::TempLedger ledger;
    TestSupport::ScopedSettings settings;
    TestSupport::ScopedToday today { QDate(2024, 5, 20) };
    TestSupport::MessageRecorder messages;
    std::unique_ptr<App> app;
};

TEST_F(EntryEditor, WindowIsBuiltAsDesigned)
{
    start();
    doubleClick(emptyPoint());
    input_data* window = editor();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("データの入力・修正"));
    // 6345 / 15 = 423 and 1695 / 15 = 113.
    EXPECT_EQ(window->size(), QSize(423, 113)); // 6345 × 1695 twips
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xFF));

    struct Control {
        const char* name;
        QRect twips;
        const char* caption;
    };
    const Control controls[] = {
        { "Label1", { 120, 120, 360, 180 }, "日付" },
        { "Command1", { 360, 360, 1335, 255 }, nullptr },
        { "Label3", { 2160, 120, 360, 180 }, "摘要" },
        { "Text1_0", { 2400, 360, 1695, 270 }, nullptr },
        { "Check1", { 4440, 360, 1215, 255 }, "税金の適用" },
        { "Label2", { 120, 720, 360, 180 }, "費目" },
        { "Combo1", { 360, 960, 1575, 300 }, nullptr },
        { "Label5", { 2160, 720, 360, 180 }, "出金" },
        { "Text1_1", { 2400, 960, 1695, 270 }, nullptr },
        { "Label4", { 4200, 720, 360, 180 }, "入金" },
        { "Text1_2", { 4440, 960, 1695, 270 }, nullptr },
        { "Command2", { 4080, 1320, 1095, 255 }, "Ｏ．Ｋ．" },
        { "Command3", { 5160, 1320, 1095, 255 }, "キャンセル" },
    };
    for (const Control& control : controls) {
        SCOPED_TRACE(control.name);
        auto* widget = window->findChild<QWidget*>(QString::fromLatin1(control.name));
        ASSERT_NE(widget, nullptr);
        const QRect& t = control.twips;
        // Twips become pixels at 15 twips per pixel, rounded. For example, Command1's 360, 360,
        // 1335, 255 becomes 24, 24, 89, 17.
        EXPECT_EQ(widget->geometry(), QRect(qRound(t.x() / 15.0), qRound(t.y() / 15.0), qRound(t.width() / 15.0), qRound(t.height() / 15.0)));
        if (control.caption) {
            const QString caption = QString::fromUtf8(control.caption);
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                EXPECT_EQ(label->text(), caption);
                EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0x00, 0x40, 0x00));
                EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xFF));
            } else {
                EXPECT_EQ(qobject_cast<QAbstractButton*>(widget)->text(), caption);
            }
        }
    }
    // The control array's element 1 is the very box named Text1_1.
    EXPECT_EQ(window->Text1[1], window->findChild<QLineEdit*>(QStringLiteral("Text1_1")));
    EXPECT_EQ(window->Check1->palette().color(QPalette::WindowText), QColor(0x00, 0x40, 0x00));
    EXPECT_TRUE(window->Combo1->isEditable());

    // Tab order by the design's tab indexes; "キャンセル" has the focus when it opens.
    EXPECT_EQ(window->focusWidget(), window->Command3);
    const QWidget* expected[] = { window->Command3, window->Command2, window->Check1, window->Command1,
                                  window->Combo1, window->Text1[0], window->Text1[1], window->Text1[2] };
    // expected[0] is where the focus starts. Each Tab from the focused widget must then reach the
    // next entry in the array.
    for (size_t i = 1; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        QWidget* focused = window->focusWidget();
        // An editable combo box takes the focus in its line edit.
        if (focused && focused->parentWidget() == window->Combo1)
            focused = window->Combo1;
        EXPECT_EQ(focused, expected[i]) << (focused ? focused->objectName().toStdString() : "none");
    }
    EXPECT_FALSE(window->isModal());
}

TEST_F(EntryEditor, NewEntryDefaultsOfferTheListedCategoriesOrTemporary)
{
    struct Case {
        const char* name;
        QStringList registered;
        QStringList offered;
    };
    const Case cases[] = {
        { "no category yet", {}, { QStringLiteral("臨時") } },
        { "categories in list order", { QStringLiteral("食費"), QStringLiteral("交通") }, { QStringLiteral("食費"), QStringLiteral("交通") } },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each case gets a ledger of its own, so the categories it registers do not leak into the
        // next case.
        TestSupport::TempLedger freshLedger;
        {
            auto db = freshLedger.open();
            for (const QString& name : row.registered)
                addCategory(*db, name);
        }
        // Assigning replaces any earlier program, which closes it first.
        app = Main(freshLedger.dir());
        app->endProgram = [] {};
        doubleClick(emptyPoint());
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(mode(), QStringLiteral("1"));
        EXPECT_EQ(itemsOf(editor()->Combo1), row.offered);
        EXPECT_EQ(editor()->Combo1->currentText(), row.offered.first());
        // A new entry shows today's date without leading zeros.
        EXPECT_EQ(editor()->Command1->text(), QStringLiteral("2024/5/20"));
        for (QLineEdit* box : editor()->Text1)
            EXPECT_TRUE(box->text().isEmpty());
        EXPECT_EQ(editor()->Check1->checkState(), Qt::Unchecked);
        // A new entry opens with its tax box armed.
        EXPECT_EQ(editor()->Check1->property("Tag").toString(), QStringLiteral("1"));
        // The program must close before freshLedger, which is destroyed at the end of this loop
        // body.
        app.reset();
    }
}

TEST_F(EntryEditor, NewEntryWithEveryBoxEmptyStoresTheSentinels)
{
    start();
    doubleClick(emptyPoint());
    ASSERT_NE(editor(), nullptr);
    // Empties the category that Form_Load offered, so every box the save reads is empty.
    typeCategory(QString());
    clickOk();

    EXPECT_EQ(editor(), nullptr);
    const QList<TableRow> rows = stored(kCash);
    ASSERT_EQ(rows.size(), 1);
    // An empty category and note are both stored as "未記入", and the empty amounts and tax as 0. The
    // date is today's date in stored form.
    EXPECT_EQ(rows[0].values.mid(0, 6), (QVariantList { QStringLiteral("2024-05-20"), QStringLiteral("未記入"), QStringLiteral("未記入"), qint64(0), qint64(0), qint64(0) }));
    EXPECT_EQ(categories(), QStringList { QStringLiteral("未記入") });
    // The list, the category list and the totals follow.
    EXPECT_EQ(app->main->listModel->rowCount(), 1);
    // The main window's category list starts with "全費目", followed by the registered names.
    EXPECT_EQ(itemsOf(app->main->Combo3), (QStringList { QStringLiteral("全費目"), QStringLiteral("未記入") }));
    EXPECT_TRUE(messages.requests().isEmpty());
}

TEST_F(EntryEditor, FirstEntryEverRegistersTemporaryAndTheTotalsFollow)
{
    start();
    doubleClick(emptyPoint());
    // Only the note and the paid-out amount are typed. The category stays as the "臨時" that
    // Form_Load offered on a ledger with no categories.
    type(editor()->Text1[0], QStringLiteral("昼食"));
    type(editor()->Text1[1], QStringLiteral("500"));
    clickOk();

    const QList<TableRow> rows = stored(kCash);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].values.at(1).toString(), QStringLiteral("臨時"));
    EXPECT_EQ(rows[0].values.at(3), QVariant(qint64(500)));
    EXPECT_EQ(categories(), QStringList { QStringLiteral("臨時") });
    EXPECT_EQ(itemsOf(app->main->Combo3), (QStringList { QStringLiteral("全費目"), QStringLiteral("臨時") }));
    EXPECT_EQ(app->main->panelText(1), QStringLiteral("500円"));
    EXPECT_EQ(app->main->panelText(4), QStringLiteral("500円"));
}

TEST_F(EntryEditor, TypedCategoriesAreRegisteredOnceExactlyAsTyped)
{
    // "Food" is registered before start, so the first step tests a name that differs from it only
    // in case.
    addCategories({ QStringLiteral("Food") });
    start();
    struct Step {
        const char* typed;
        QStringList registeredAfter;
    };
    // Each step saves one new entry. The category is always stored as typed, but it is registered
    // only when no registered name equals its trimmed text exactly.
    const Step steps[] = {
        { "food", { QStringLiteral("Food"), QStringLiteral("food") } }, // case counts
        { "food", { QStringLiteral("Food"), QStringLiteral("food") } }, // once only
        { "Food", { QStringLiteral("Food"), QStringLiteral("food") } },
        { "全費目", { QStringLiteral("Food"), QStringLiteral("food") } }, // stored, never registered
        { " food", { QStringLiteral("Food"), QStringLiteral("food") } }, // a name is registered trimmed: food is there
    };
    int count = 0;
    // Each pass opens a fresh editor with a double click on the empty area, then types the
    // category and saves.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        doubleClick(emptyPoint());
        ASSERT_NE(editor(), nullptr);
        typeCategory(QString::fromUtf8(step.typed));
        clickOk();
        ASSERT_EQ(editor(), nullptr);
        const QList<TableRow> rows = stored(kCash);
        // Each step adds exactly one row.
        ASSERT_EQ(rows.size(), ++count);
        EXPECT_EQ(rows.last().values.at(1).toString(), QString::fromUtf8(step.typed));
        EXPECT_EQ(categories(), step.registeredAfter);
    }
}

TEST_F(EntryEditor, OpeningAndSavingUnchangedKeepsTheEntry)
{
    addCategories({ QStringLiteral("収入") });
    // The first row uses "臨時", a category the list lacks, with the note "未記入". The second row is
    // ticked for tax. The third has empty amounts and an empty note.
    seed(kCash, {
                    { "2024-05-20", "臨時", "未記入", 500, 0, 0 }, // a category the list lacks
                    { "2024-05-20", "収入", "給料", 0, 1200.5, 1 },
                    { "2024-05-20", "収入", "", QVariant(), QVariant(), 0 }, // empty amounts
                });
    start();
    const QList<TableRow> before = stored(kCash);
    ASSERT_EQ(app->main->listModel->rowCount(), 3);

    struct Shown {
        const char* category;
        const char* note;
        const char* paidOut;
        const char* received;
        Qt::CheckState tax;
    };
    // The stored "未記入" note opens as an empty box, 1200.5 opens unrounded, and empty amounts open
    // as empty boxes.
    const Shown shown[] = {
        { "臨時", "", "500", "", Qt::Unchecked },
        { "収入", "給料", "", "1200.5", Qt::Checked },
        { "収入", "", "", "", Qt::Unchecked },
    };
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        clickRow(row);
        ASSERT_NE(editor(), nullptr);
        EXPECT_TRUE(editor()->isVisible());
        EXPECT_EQ(mode(), QStringLiteral("0"));
        // An opened entry shows its date with leading zeros, unlike a new entry's date.
        EXPECT_EQ(editor()->Command1->text(), QStringLiteral("2024/05/20"));
        EXPECT_EQ(editor()->Combo1->currentText(), QString::fromUtf8(shown[row].category));
        EXPECT_EQ(editor()->Text1[0]->text(), QString::fromUtf8(shown[row].note));
        EXPECT_EQ(editor()->Text1[1]->text(), QString::fromUtf8(shown[row].paidOut));
        EXPECT_EQ(editor()->Text1[2]->text(), QString::fromUtf8(shown[row].received));
        EXPECT_EQ(editor()->Check1->checkState(), shown[row].tax);
        clickOk();
        EXPECT_EQ(editor(), nullptr);
    }
    const QList<TableRow> after = stored(kCash);
    ASSERT_EQ(after.size(), 3);
    // Only the first two rows must come back exactly. The third is compared below.
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(after[row].values, before[row].values);
    }
    // Empty amounts and an empty note are stored as the save fills them.
    EXPECT_EQ(after[2].values.mid(2, 3), (QVariantList { QStringLiteral("未記入"), qint64(0), qint64(0) }));
    EXPECT_TRUE(messages.requests().isEmpty());
}

TEST_F(EntryEditor, LongTextsComeBackWholeWhenOnlyTheAmountChanged)
{
    // Longer than the 32767 characters a line edit takes by default.
    QString note;
    // The note is built from a repeated phrase and cut to exactly 40000 characters.
    while (note.size() < 40000)
        note += QStringLiteral("家計簿の長い摘要、");
    note.truncate(40000);
    // The category is 33001 characters long and is not in the category list.
    const QString category = QString(33000, QChar(0x8CBB)) + QStringLiteral("目"); // 費…目, not listed
    seed(kCash, { { "2024-05-20", category, note, 500, 0, 0 } });
    start();
    const QList<TableRow> before = stored(kCash);

    clickRow(0);
    ASSERT_NE(editor(), nullptr);
    // Both texts must open whole. A box cut at its default length would store a shortened text
    // when the entry is saved.
    EXPECT_EQ(editor()->Text1[0]->text().size(), note.size());
    EXPECT_EQ(editor()->Combo1->currentText().size(), category.size());
    type(editor()->Text1[1], QStringLiteral("600"));
    clickOk();
    ASSERT_EQ(editor(), nullptr);

    // Compared by length first and then whole, so that a failure does not print the texts.
    const QList<TableRow> after = stored(kCash);
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0].values.at(1).toString().size(), category.size());
    EXPECT_EQ(after[0].values.at(2).toString().size(), note.size());
    // Only column 3, the paid-out amount, may differ after the save.
    QVariantList expected = before[0].values;
    expected[3] = qint64(600);
    EXPECT_TRUE(after[0].values == expected) << "only the amount changed";
}

TEST_F(EntryEditor, TinyStoredAmountsOpenAsPlainDecimalsAndSaveUnchanged)
{
    // Shown as "1E-05" they would be refused by the very save that kept them unchanged.
    seed(kCash, { { "2024-05-20", "利息", "端数", 0.00001, 0.000123, 0 } });
    start();
    const QList<TableRow> before = stored(kCash);
    clickRow(0);
    EXPECT_EQ(editor()->Text1[1]->text(), QStringLiteral("0.00001"));
    EXPECT_EQ(editor()->Text1[2]->text(), QStringLiteral("0.000123"));
    clickOk();
    EXPECT_EQ(editor(), nullptr);
    EXPECT_TRUE(messages.requests().isEmpty());
    // Saving without a change leaves the row exactly as seeded.
    EXPECT_EQ(stored(kCash)[0].values, before[0].values);
}

TEST_F(EntryEditor, TypedAmountsAreStoredAsWrittenOrRefusedWithTheTextKept)
{
    seed(kCash, { { "2024-05-20", "食費", "昼", 500, 100, 0 } });
    start();
    // Each row gives the typed paid-out and received texts and the values the save must store for
    // them.
    const struct {
        const char* paidOut;
        const char* received;
        QVariant storedPaidOut;
        QVariant storedReceived;
    } accepted[] = {
        { "1,200", "", qint64(1200), qint64(0) },
        { "１２８０", "　500", qint64(1280), qint64(500) },
        { "¥1,280円", "12.34", qint64(1280), 12.34 },
    };
    for (const auto& row : accepted) {
        SCOPED_TRACE(row.paidOut);
        // Each row reopens the same entry and overwrites both amounts.
        clickRow(0);
        type(editor()->Text1[1], QString::fromUtf8(row.paidOut));
        type(editor()->Text1[2], QString::fromUtf8(row.received));
        clickOk();
        EXPECT_EQ(editor(), nullptr);
        EXPECT_EQ(stored(kCash)[0].values.mid(3, 2), (QVariantList { row.storedPaidOut, row.storedReceived }));
    }
    EXPECT_TRUE(messages.requests().isEmpty());

    // Unreadable: told, naming the box; nothing stored; the editor keeps what was typed.
    const QList<TableRow> before = stored(kCash);
    clickRow(0);
    // Trailing letters make the whole amount unreadable.
    type(editor()->Text1[1], QStringLiteral("12abc"));
    clickOk();
    ASSERT_EQ(messages.requests().size(), 1);
    EXPECT_TRUE(messages.requests()[0].text.startsWith(QStringLiteral("出金の金額「12abc」を読めません。"))) << messages.requests()[0].text.toStdString();
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->Text1[1]->text(), QStringLiteral("12abc"));
    EXPECT_EQ(stored(kCash)[0].values, before[0].values);
    // Cancels this edit so that the next part starts from a closed editor.
    QTest::mouseClick(editor()->Command3, Qt::LeftButton);

    // A new entry likewise: no row is added.
    doubleClick(emptyPoint());
    // 1e309 is beyond the range of a double, so this amount is refused.
    type(editor()->Text1[2], QStringLiteral("1e309"));
    clickOk();
    ASSERT_EQ(messages.requests().size(), 2);
    EXPECT_TRUE(messages.requests()[1].text.contains(QStringLiteral("入金の金額「1e309」"))) << messages.requests()[1].text.toStdString();
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->Text1[2]->text(), QStringLiteral("1e309"));
    EXPECT_EQ(stored(kCash).size(), 1);
    // The program's open place still counts only the one seeded row.
    EXPECT_EQ(app->state.place.count(), 1);
}

TEST_F(EntryEditor, ClickAndReleaseShowTheEditorOnce)
{
    seed(kCash, { { "2024-05-20", "食費", "昼", 500, 0, 0 } });
    start();
    press(rowPoint(0));
    // Between press and release, the list's Tag is "1" and the editor is filled but not yet shown.
    EXPECT_EQ(list()->property("Tag").toString(), QStringLiteral("1"));
    ASSERT_NE(editor(), nullptr);
    EXPECT_FALSE(editor()->isVisible()); // filled, shown on the release
    EXPECT_EQ(editor()->Text1[0]->text(), QStringLiteral("昼"));
    release(rowPoint(0));
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(list()->property("Tag").toString(), QStringLiteral("0"));
    QTest::mouseClick(editor()->Command3, Qt::LeftButton);

    // Ticking a row's box is no click on the entry.
    const QPoint box = list()->visualRect(list()->model()->index(0, LedgerListModel::Date)).topLeft() + QPoint(8, 8);
    press(box);
    release(box);
    EXPECT_TRUE(app->main->listModel->isChecked(0));
    // The editor was cancelled above, and ticking the box does not open it again.
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(list()->property("Tag").toString(), QStringLiteral("0"));
}

TEST_F(EntryEditor, ClickingAnotherEntryRefillsTheEditorWithoutTouchingTheTax)
{
    seed(kCash, {
                    { "2024-05-20", "食費", "税込", 1050, 0, 1 },
                    { "2024-05-20", "食費", "税抜", 999, 0, 0 },
                });
    start();
    const QList<TableRow> before = stored(kCash);
    clickRow(0);
    // The stored 1050 is shown as it is, with its box checked.
    EXPECT_EQ(editor()->Text1[1]->text(), QStringLiteral("1050"));
    EXPECT_EQ(editor()->Check1->checkState(), Qt::Checked);
    input_data* first = editor();
    clickRow(1);
    // Clicking another row refills the same window rather than opening a second one.
    EXPECT_EQ(editor(), first); // the same window, filled again
    EXPECT_EQ(editor()->Text1[1]->text(), QStringLiteral("999"));
    // Setting the check state while filling runs no tax step, so 999 and 1050 stay as stored.
    EXPECT_EQ(editor()->Check1->checkState(), Qt::Unchecked);
    clickRow(0);
    EXPECT_EQ(editor()->Text1[1]->text(), QStringLiteral("1050"));
    EXPECT_EQ(editor()->Check1->checkState(), Qt::Checked);
    // Refilling the editor writes nothing to the file.
    EXPECT_EQ(stored(kCash)[0].values, before[0].values);
    EXPECT_EQ(stored(kCash)[1].values, before[1].values);

    // The user's own click does apply it.
    clickTax();
    EXPECT_EQ(editor()->Check1->checkState(), Qt::Unchecked);
    // At the default rate of 5%, unchecking turns 1050 into 1000.
    EXPECT_EQ(editor()->Text1[1]->text(), QStringLiteral("1000"));
}

TEST_F(EntryEditor, TaxBoxReadsTheRateAtEachClickAndNeverBreaksOnText)
{
    start();
    doubleClick(emptyPoint());
    type(editor()->Text1[1], QStringLiteral("1000"));
    type(editor()->Text1[2], QStringLiteral("1000"));
    clickTax();
    // Checking at 5% turns 1000 into 1050.
    EXPECT_EQ(editor()->Text1[1]->text(), QStringLiteral("1050"));
    // The rate is written into the settings while the editor is open, so the next click must read
    // it again.
    SettingsStore::write(Settings::kSetting, Settings::kTax, QStringLiteral("8"));
    clickTax();
    // 1050 ÷ 1.08 = 972.2…, which is shown as 972.
    EXPECT_EQ(editor()->Text1[1]->text(), QStringLiteral("972")); // 1050 ÷ 1.08
    EXPECT_EQ(editor()->Text1[2]->text(), QStringLiteral("1000")); // received is never taxed

    SettingsStore::write(Settings::kSetting, Settings::kTax, QStringLiteral("abc"));
    // An unreadable rate still toggles the box, but it leaves the amount as it was.
    clickTax();
    EXPECT_EQ(editor()->Check1->checkState(), Qt::Checked);
    EXPECT_EQ(editor()->Text1[1]->text(), QStringLiteral("972"));

    // The switch reads the box as the save does.
    SettingsStore::write(Settings::kSetting, Settings::kTax, QStringLiteral("5"));
    // Full-width digits, a full-width comma, a leading full-width space and "円" are read as 1050,
    // just as the save would read them.
    type(editor()->Text1[1], QStringLiteral("　１，０５０円"));
    clickTax(); // off again
    EXPECT_EQ(editor()->Text1[1]->text(), QStringLiteral("1000"));
    // Empty text, words, trailing letters and a negative amount are each left untouched by the
    // toggle, and no message is shown.
    for (const QString& text : { QString(), QStringLiteral("abc"), QStringLiteral("12abc"), QStringLiteral("-5") }) {
        SCOPED_TRACE(text.toStdString());
        type(editor()->Text1[1], text);
        clickTax();
        EXPECT_EQ(editor()->Text1[1]->text(), text);
    }
    EXPECT_TRUE(messages.requests().isEmpty());
}

TEST_F(EntryEditor, CalendarOpensOnTheShownDateAndWritesTheChosenOne)
{
    seed(kCash, { { "2023-03-15", "食費", "昼", 500, 0, 0 } });
    start();
    // The year selection "none" and the first items of Combo2 and Combo5 are chosen so the 2023
    // row is listed.
    app->main->Combo1->setCurrentIndex(0); // years: none
    app->main->Combo2->setCurrentIndex(0);
    app->main->Combo5->setCurrentIndex(0);
    ASSERT_EQ(app->main->listModel->rowCount(), 1);
    clickRow(0);
    ASSERT_EQ(editor()->Command1->text(), QStringLiteral("2023/03/15"));

    QTest::mouseClick(editor()->Command1, Qt::LeftButton);
    calendar* picker = app->calendarWindow.data();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isVisible());
    // 2400 / 15 = 160 and 2235 / 15 = 149.
    EXPECT_EQ(picker->size(), QSize(160, 149)); // 2400 × 2235 twips
    EXPECT_TRUE(picker->windowTitle().trimmed().isEmpty());
    ASSERT_NE(picker->windowHandle(), nullptr);
    // The window's own title is blank, but the window handle's title must not be empty.
    EXPECT_FALSE(picker->windowHandle()->title().isEmpty()) << "an empty title becomes the program's name";
    EXPECT_EQ(picker->Calendar1->objectName(), QStringLiteral("Calendar1"));
    EXPECT_EQ(picker->Calendar1->selectedDate(), QDate(2023, 3, 15));
    EXPECT_EQ(picker->Calendar1->yearShown(), 2023);
    EXPECT_EQ(picker->Calendar1->monthShown(), 3);

    // The next day with the arrow key, chosen with Enter.
    auto* days = picker->Calendar1->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    QTest::keyClick(days, Qt::Key_Right);
    // The Right arrow moves from the 15th to the 16th, and Return chooses the 16th. The calendar
    // then closes and the date is written onto the editor's button.
    QTest::keyClick(days, Qt::Key_Return);
    EXPECT_EQ(editor()->Command1->text(), QStringLiteral("2023/03/16"));
    EXPECT_EQ(app->calendarWindow.data(), nullptr);
    EXPECT_FALSE(picker->isVisible());

    // A click on a day chooses it as well.
    QTest::mouseClick(editor()->Command1, Qt::LeftButton);
    picker = app->calendarWindow.data();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->Calendar1->selectedDate(), QDate(2023, 3, 16));
    days = picker->Calendar1->findChild<QTableView*>();
    const QModelIndex current = days->currentIndex();
    // One row further down is the same weekday one week later, so the 16th becomes the 23rd.
    const QModelIndex below = days->model()->index(current.row() + 1, current.column());
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(below).center());
    EXPECT_EQ(editor()->Command1->text(), QStringLiteral("2023/03/23"));
    EXPECT_EQ(app->calendarWindow.data(), nullptr);
}

TEST_F(EntryEditor, AnEntryOfANewYearAddsTheYearOnce)
{
    start();
    // At start the year list holds "none" and the year of the fixed today, 2024.
    ASSERT_EQ(itemsOf(app->main->Combo1), (QStringList { QStringLiteral("none"), QStringLiteral("2024") }));
    for (const QDate date : { QDate(2023, 12, 31), QDate(2023, 1, 2), QDate(2024, 2, 3) }) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        doubleClick(emptyPoint());
        QTest::mouseClick(editor()->Command1, Qt::LeftButton);
        ASSERT_NE(app->calendarWindow.data(), nullptr);
        // The date is selected directly, and Return on the day table then chooses it, as if the
        // user had moved to it.
        app->calendarWindow->Calendar1->setSelectedDate(date);
        QTest::keyClick(app->calendarWindow->Calendar1->findChild<QTableView*>(), Qt::Key_Return);
        clickOk();
        ASSERT_EQ(editor(), nullptr);
    }
    // 2023 is added once, after the two 2023 entries, and the 2024 entry adds nothing.
    EXPECT_EQ(itemsOf(app->main->Combo1), (QStringList { QStringLiteral("none"), QStringLiteral("2024"), QStringLiteral("2023") }));
    EXPECT_EQ(years(), (QStringList { QStringLiteral("2024"), QStringLiteral("2023") }));
    const QList<TableRow> rows = stored(kCash);
    ASSERT_EQ(rows.size(), 3);
    // The first entry saved is the first row stored.
    EXPECT_EQ(rows[0].values.at(0).toString(), QStringLiteral("2023-12-31"));
}

TEST_F(EntryEditor, CancelAndEscapeStoreNothingAndCloseTheCalendarToo)
{
    start();
    for (const bool escape : { false, true }) {
        SCOPED_TRACE(escape ? "Esc" : "キャンセル");
        doubleClick(emptyPoint());
        type(editor()->Text1[1], QStringLiteral("500"));
        QTest::mouseClick(editor()->Command1, Qt::LeftButton);
        ASSERT_NE(app->calendarWindow.data(), nullptr);
        // The picker pointer is kept to check, after App's pointer has been cleared, that the
        // window itself was hidden.
        calendar* picker = app->calendarWindow.data();
        if (escape)
            QTest::keyClick(editor()->Text1[1], Qt::Key_Escape);
        else
            QTest::mouseClick(editor()->Command3, Qt::LeftButton);
        EXPECT_EQ(editor(), nullptr);
        EXPECT_EQ(app->calendarWindow.data(), nullptr);
        EXPECT_FALSE(picker->isVisible());
        // Runs the pending deletions of the closed windows before the next pass opens new ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(stored(kCash).isEmpty());
    EXPECT_TRUE(categories().isEmpty());
}

TEST_F(EntryEditor, EnterInABoxSaves)
{
    start();
    doubleClick(emptyPoint());
    // Keys go where the focus is only in the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor()));
    type(editor()->Text1[1], QStringLiteral("300"));
    QTest::keyClick(editor()->Text1[1], Qt::Key_Return);
    EXPECT_EQ(editor(), nullptr);
    ASSERT_EQ(stored(kCash).size(), 1);
    EXPECT_EQ(stored(kCash)[0].values.at(3), QVariant(qint64(300)));

    // In the category box as well, and the typed text is not added to its list first.
    doubleClick(emptyPoint());
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor()));
    typeCategory(QStringLiteral("Books"));
    // With the list's NoInsert policy, Return in the category box saves the entry and stores
    // "Books" as typed.
    QTest::keyClick(editor()->Combo1->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(editor(), nullptr);
    ASSERT_EQ(stored(kCash).size(), 2);
    EXPECT_EQ(stored(kCash)[1].values.at(1).toString(), QStringLiteral("Books"));
}

TEST_F(EntryEditor, DoubleClickWhileAnEntryIsShownStoresItAsANewEntry)
{
    seed(kCash, {
                    { "2024-05-20", "食費", "一", 100, 0, 0 },
                    { "2024-05-20", "食費", "二", 200, 0, 1 },
                });
    start();
    const QList<TableRow> before = stored(kCash);

    // Where no entry is: the boxes keep the entry shown.
    clickRow(0);
    // A double click on the empty area while an opened entry is shown turns the editor to a new
    // entry but keeps the boxes filled.
    doubleClick(emptyPoint());
    EXPECT_EQ(mode(), QStringLiteral("1"));
    EXPECT_EQ(editor()->Text1[0]->text(), QStringLiteral("一"));
    clickOk();
    // On a row: its click fills the editor first, the double click makes it new.
    doubleClick(rowPoint(1));
    EXPECT_EQ(mode(), QStringLiteral("1"));
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->Text1[0]->text(), QStringLiteral("二"));
    clickOk();

    const QList<TableRow> after = stored(kCash);
    ASSERT_EQ(after.size(), 4);
    EXPECT_EQ(after[0].values, before[0].values);
    EXPECT_EQ(after[1].values, before[1].values);
    // The two copies match their sources in columns 0 to 5. Column 6, the ID, differs.
    EXPECT_EQ(after[2].values.mid(0, 6), before[0].values.mid(0, 6));
    EXPECT_EQ(after[3].values.mid(0, 6), before[1].values.mid(0, 6));
    EXPECT_NE(after[2].values.at(6), before[0].values.at(6));
}

// A double click on a row whose first click brings the editor up under the pointer: the
// window system then delivers the second click to the editor, not to the list.
TEST_F(EntryEditor, TheSecondClickOfADoubleClickNeverActsInTheEditor)
{
    seed(kCash, { { "2024-05-20", "食費", "昼", 1331, 0, 0 } });
    start();
    const QList<TableRow> before = stored(kCash);
    // The main window is moved so there is room on the left where the editor can be placed under
    // the pointer.
    app->main->move(400, 100); // room on the left for the editor
    const int interval = QApplication::doubleClickInterval();
    // The cases use the interval minus 1 and a gap of 2 as distinct times, so the interval must be
    // greater than 1.
    ASSERT_GT(interval, 1);

    // Events as the window system hands them over: each to the top-level window under the
    // pointer, stamped by the window system's clock.
    int clock = QTest::lastMouseTimestamp + 10 * interval;
    const auto send = [&clock](QWidget* target, QPoint at, QEvent::Type type, int time) {
        QWidget* window = target->window();
        const QPoint global = target->mapToGlobal(at);
        // A press holds the left button, while a release holds none.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        // The event goes to the top-level window's handle with both the window-local and the
        // global position, as the window system would deliver it.
        qt_handleMouseEvent(window->windowHandle(), window->mapFromGlobal(global), global, held, Qt::LeftButton, type, {}, time);
        clock = std::max(clock, time);
    };
    // The editor appears with its tax box right where the row was clicked.
    const auto clickRowUnderTheTaxBox = [&](int time) {
        send(list()->viewport(), rowPoint(0), QEvent::MouseButtonPress, time);
        send(list()->viewport(), rowPoint(0), QEvent::MouseButtonRelease, time + 1);
        EXPECT_TRUE(editor()->isVisible());
        const QPoint pointer = list()->viewport()->mapToGlobal(rowPoint(0));
        const QPoint box = editor()->Check1->mapToGlobal(editor()->Check1->rect().center());
        // Moves the editor so that the tax box's centre lands where the row was clicked, within
        // the double-click distance.
        editor()->move(editor()->pos() + pointer - box);
        QCoreApplication::processEvents();
        const QPoint moved = editor()->Check1->mapToGlobal(editor()->Check1->rect().center());
        EXPECT_LE((moved - pointer).manhattanLength(), QGuiApplication::styleHints()->mouseDoubleClickDistance());
    };
    struct Case {
        const char* name;
        int secondPressAfter; // from the first press
        bool doubleClick;
    };
    // A second press before the interval has passed completes the double click. A press exactly
    // one interval later is a click of its own on the tax box.
    const Case cases[] = {
        { "the second press soon after the first", 2, true },
        { "the second press just inside the interval", interval - 1, true },
        { "a click once the interval has passed is the editor's own", interval, false },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each case starts ten intervals past the latest event, so the previous case's clicks
        // cannot pair with it.
        const int first = clock + 10 * interval;
        clickRowUnderTheTaxBox(first);
        ASSERT_NE(editor(), nullptr);
        ASSERT_EQ(mode(), QStringLiteral("0"));
        ASSERT_EQ(editor()->Text1[1]->text(), QStringLiteral("1331"));
        ASSERT_EQ(editor()->Check1->checkState(), Qt::Unchecked);

        QCheckBox* tax = editor()->Check1;
        const QPoint centre = tax->rect().center();
        send(tax, centre, QEvent::MouseButtonPress, first + row.secondPressAfter);
        send(tax, centre, QEvent::MouseButtonRelease, first + row.secondPressAfter + 1);

        ASSERT_NE(editor(), nullptr);
        EXPECT_TRUE(editor()->isVisible());
        if (row.doubleClick) {
            EXPECT_EQ(editor()->Check1->checkState(), Qt::Unchecked);
            EXPECT_EQ(editor()->Text1[1]->text(), QStringLiteral("1331"));
            EXPECT_EQ(mode(), QStringLiteral("1")) << "the double click turns the editor to a new entry";
        } else {
            EXPECT_EQ(editor()->Check1->checkState(), Qt::Checked);
            // At 5%, checking the box turns 1331 into 1397.55, which is shown as 1398.
            EXPECT_EQ(editor()->Text1[1]->text(), QStringLiteral("1398"));
            EXPECT_EQ(mode(), QStringLiteral("0"));
        }
        QTest::mouseClick(editor()->Command3, Qt::LeftButton);
        ASSERT_EQ(editor(), nullptr);
        // Runs the cancelled editor's pending deletion, so the next case opens a new window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Moves QTest's stamp past these events, so later QTest clicks are not paired with them.
    QTest::lastMouseTimestamp = clock + 10 * interval;
    // Nothing was saved in any case, so the table holds only the seeded row.
    EXPECT_EQ(storedValues(kCash), QList<QVariantList> { before[0].values });
}

TEST_F(EntryEditor, SavingAfterThePlaceWasSwitchedWritesTheOpenedEntryOnly)
{
    addBank();
    seed(kCash, { { "2024-05-20", "食費", "現金の一", 100, 0, 0 }, { "2024-05-20", "食費", "現金の二", 200, 0, 0 } });
    seed(kBank, { { "2024-05-20", "給料", "銀行の一", 0, 5000, 0 }, { "2024-05-20", "給料", "銀行の二", 0, 6000, 0 } });
    start();
    const QList<QVariantList> bankBefore = storedValues(kBank);
    // Both places hold an entry with the same ID, so the save must pick its place by the opened
    // entry and not by ID alone.
    ASSERT_EQ(bankBefore[0].at(6), stored(kCash)[0].values.at(6)); // the same ID in both

    clickRow(0);
    type(editor()->Text1[0], QStringLiteral("書き換え"));
    // Switches the shown place to the bank after the cash entry was opened.
    app->main->Combo4->setCurrentIndex(1); // 銀行
    ASSERT_EQ(app->state.place.name(), kBank);
    clickOk();

    EXPECT_TRUE(messages.requests().isEmpty());
    EXPECT_EQ(storedValues(kBank), bankBefore);
    const QList<TableRow> cash = stored(kCash);
    EXPECT_EQ(cash[0].values.at(2).toString(), QStringLiteral("書き換え"));
    EXPECT_EQ(cash[1].values.at(2).toString(), QStringLiteral("現金の二"));
    // The bank's list and totals are still the bank's.
    EXPECT_EQ(app->main->listModel->cellText(0, LedgerListModel::Note), QStringLiteral("銀行の一"));
    // The bank's two received amounts, 5000 + 6000, appear in panel 2.
    EXPECT_EQ(app->main->panelText(2), QStringLiteral("11000円"));
}

TEST_F(EntryEditor, AnEntryDeletedMeanwhileIsToldAndTheTypedTextStays)
{
    addBank();
    seed(kCash, { { "2024-05-20", "食費", "一", 100, 0, 0 }, { "2024-05-20", "食費", "二", 200, 0, 0 } });
    seed(kBank, { { "2024-05-20", "給料", "銀行", 0, 5000, 0 } });
    start();

    // Its row ticked and deleted in the main window.
    clickRow(0);
    type(editor()->Text1[0], QStringLiteral("変更"));
    // Ticks the opened row and deletes it with the main window's delete button while the editor is
    // still open.
    app->main->listModel->setChecked(0, true);
    QTest::mouseClick(app->main->Command3, Qt::LeftButton);
    ASSERT_EQ(stored(kCash).size(), 1);
    clickOk();
    ASSERT_EQ(messages.requests().size(), 1);
    EXPECT_TRUE(messages.requests()[0].text.contains(QStringLiteral("もうありません")));
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->Text1[0]->text(), QStringLiteral("変更"));
    ASSERT_EQ(stored(kCash).size(), 1);
    EXPECT_EQ(stored(kCash)[0].values.at(2).toString(), QStringLiteral("二"));
    QTest::mouseClick(editor()->Command3, Qt::LeftButton);

    // Its whole place removed while another place is shown.
    app->main->Combo4->setCurrentIndex(1);
    clickRow(0);
    type(editor()->Text1[0], QStringLiteral("変更"));
    app->main->Combo4->setCurrentIndex(0);
    DeletePlace(*app, kBank);
    clickOk();
    ASSERT_EQ(messages.requests().size(), 2);
    EXPECT_TRUE(messages.requests()[1].text.contains(QStringLiteral("もうありません")));
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->Text1[0]->text(), QStringLiteral("変更"));
    EXPECT_EQ(stored(kCash)[0].values.at(2).toString(), QStringLiteral("二"));
}

TEST_F(EntryEditor, APlaceThatCannotBeWrittenIsToldAndTheTypedTextStays)
{
    {
        auto db = ledger.open();
        // Registers a place named "幽霊" in the place list without creating its table.
        insertRow(*db, QStringLiteral("場所種類"), { { 1, QStringLiteral("幽霊") } }); // no table
    }
    start();

    // A place whose table is missing.
    app->main->Combo4->setCurrentIndex(1);
    ASSERT_FALSE(app->state.place.isOpen());
    // The missing table is reported once, when the place is first shown.
    ASSERT_EQ(messages.requests().size(), 1) << "told when the place is shown";
    EXPECT_TRUE(messages.requests()[0].text.contains(QStringLiteral("場所「幽霊」を読めません")));
    doubleClick(emptyPoint());
    typeCategory(QStringLiteral("新しい費目"));
    type(editor()->Text1[1], QStringLiteral("700"));
    clickOk();
    // Saving into the unopened place shows a second message that names the place.
    ASSERT_EQ(messages.requests().size(), 2);
    EXPECT_TRUE(messages.requests()[1].text.contains(QStringLiteral("幽霊")));
    ASSERT_NE(editor(), nullptr);
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->Text1[1]->text(), QStringLiteral("700"));
    EXPECT_EQ(editor()->Combo1->currentText(), QStringLiteral("新しい費目"));

    // A place table that refuses the write.
    app->main->Combo4->setCurrentIndex(0);
    // A temporary trigger makes every insert into the cash table fail with the text "disk full".
    app->state.db().execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON \"現金\" BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    clickOk();
    ASSERT_EQ(messages.requests().size(), 3);
    // The message carries the database's own error text.
    EXPECT_TRUE(messages.requests()[2].text.contains(QStringLiteral("disk full")));
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->Text1[1]->text(), QStringLiteral("700"));
    EXPECT_TRUE(stored(kCash).isEmpty());
    EXPECT_EQ(app->state.place.count(), 0);
    // The refused insert also leaves the typed category unregistered.
    EXPECT_TRUE(categories().isEmpty()); // a refused entry registers nothing

    // Once the place takes it, the same boxes are stored.
    app->state.db().execute(QStringLiteral("DROP TRIGGER refuse"));
    // Pressing OK again on the same boxes stores the entry and now registers the category.
    clickOk();
    EXPECT_EQ(editor(), nullptr);
    ASSERT_EQ(stored(kCash).size(), 1);
    EXPECT_EQ(stored(kCash)[0].values.at(1).toString(), QStringLiteral("新しい費目"));
    EXPECT_EQ(categories(), QStringList { QStringLiteral("新しい費目") });
}

} // namespace

TEST_F(EntryEditor, ANewEntryGoesBackWithTheCategoryItRegisteredAndAnEditGoesBackExactly)
{
    // The date is stored in the slash form, so the undo below must restore that exact text.
    seed(kCash, { { "2024/5/20", "収入", "給料", 0, 1200.5, 1 } }); // stored in an older form
    addCategories({ QStringLiteral("収入") });
    start();
    const QList<TableRow> seeded = stored(kCash);

    doubleClick(emptyPoint());
    typeCategory(QStringLiteral("外食"));
    type(editor()->Text1[1], QStringLiteral("800"));
    clickOk();
    ASSERT_EQ(stored(kCash).size(), 2);
    ASSERT_EQ(categories(), (QStringList { QStringLiteral("収入"), QStringLiteral("外食") }));
    // The undo action is named after the new entry.
    EXPECT_EQ(app->main->undo->text(), QStringLiteral("元に戻す: 新しいデータ"));
    app->main->undo->trigger();
    EXPECT_EQ(stored(kCash).size(), 1);
    // A single undo removes both the new row and the category that its save registered.
    EXPECT_EQ(categories(), QStringList { QStringLiteral("収入") }) << "the category goes with the entry, in one undo";
    EXPECT_EQ(itemsOf(app->main->Combo3), (QStringList { QStringLiteral("全費目"), QStringLiteral("収入") }));
    // With nothing more to undo, the action is disabled.
    EXPECT_FALSE(app->main->undo->isEnabled());

    clickRow(0);
    ASSERT_NE(editor(), nullptr);
    type(editor()->Text1[0], QStringLiteral("賞与"));
    clickOk();
    // Guards the check below: the edit must really have changed the row.
    ASSERT_NE(stored(kCash)[0].values, seeded[0].values);
    EXPECT_EQ(app->main->undo->text(), QStringLiteral("元に戻す: データの修正"));
    app->main->undo->trigger();
    // Undoing the edit restores the row exactly, including the date in its older slash form.
    EXPECT_EQ(stored(kCash)[0].values, seeded[0].values);
    EXPECT_EQ(app->main->listModel->rowCount(), 1);
    EXPECT_TRUE(messages.requests().isEmpty());
}
