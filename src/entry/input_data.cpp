/*
 * Builds and runs the modeless entry editor. The constructor lays out the controls in twips, wires
 * the buttons and the tax box, and then runs Form_Load, which fills in defaults only when the main
 * window is in new-entry mode. "Ｏ．Ｋ．" hands the boxes to SaveEntry. Only after SaveEntry succeeds
 * does the editor refresh the main window's category lists, the shown place and the year list, and
 * then unload. "キャンセル", Esc and a plain window close all unload without storing anything, and each
 * of them closes the calendar as well.
 */
#include "entry/input_data.h"

#include "catalog/CatalogProcedures.h"
#include "app/App.h"
#include "core/Clock.h"
#include "core/SettingsStore.h"
#include "core/Tables.h"
#include "core/TextRules.h"
#include "core/Twips.h"
#include "app/UiSupport.h"
#include "entry/EntryProcedures.h"
#include "entry/calendar.h"
#include "ledger/LedgerProcedures.h"
#include "ledger/mainform.h"

#include <QCloseEvent>

namespace {

// The window's and the text's colours are shared by the dialog, every label and the check box. The
// tests read them back as (0xC0, 0xC0, 0xFF) for the window and (0x00, 0x40, 0x00) for the text.
const QColor kWindowColor = Ui::vbColor(0x00FFC0C0);
const QColor kTextColor = Ui::vbColor(0x00004000);

// Each label gets its design name as its object name, so findChild can locate it by that name. It
// is also given the window's colours, so it does not show the style's default background.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    Ui::setBackground(label, kWindowColor);
    Ui::setForeground(label, kTextColor);
    return label;
}

// Boxes are named Text1_0 to Text1_2 after their index in the control array, and the tests look
// them up by these names.
QLineEdit* makeBox(QWidget* parent, int index)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("Text1_%1").arg(index));
    return box;
}

// Appends the exception's text on its own line below the caption and shows it as a warning with a
// single OK button.
void tellFailure(QWidget* parent, const QString& what, const std::exception& error)
{
    Ui::showMessage({ parent, what + QStringLiteral("\n") + QString::fromUtf8(error.what()), QStringLiteral("エラー"),
                      QMessageBox::Ok, QMessageBox::Warning });
}


} // namespace

// The parent is the main window. The flags give a title bar and a close button only, with no
// minimise or maximise button and a fixed size.
input_data::input_data(App& app)
    : QDialog(app.main.get(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_app(app)
{
    setObjectName(QStringLiteral("input_data"));
    // Every close destroys the window, so each editor is a fresh object. closeEvent clears
    // App::inputData before the window goes.
    setAttribute(Qt::WA_DeleteOnClose);
    // The editor is modeless, so the main window's list can still be clicked while it is open;
    // clicking another row refills this same window.
    setModal(false);
    setWindowTitle(QStringLiteral("データの入力・修正"));
    setFont(Ui::designFont(9));
    Ui::setBackground(this, kWindowColor);
    // At 15 twips per pixel, 6345 × 1695 twips gives 423 × 113 pixels, which is the size the tests
    // expect.
    setFixedSize(Twips::toPixels(6345), Twips::toPixels(1695));
    // The controls must exist before Form_Load runs, because Form_Load fills Combo1, Command1 and
    // the Text1 boxes.
    buildControls();
    Form_Load();
}

input_data::~input_data() = default;

void input_data::buildControls()
{
    Label1 = makeLabel(this, "Label1", QStringLiteral("日付"));
    // Ui::place takes left, top, width and height in twips. For example, 120, 120, 360, 180
    // becomes 8, 8, 24, 12 pixels.
    Ui::place(Label1, 120, 120, 360, 180);
    // The date button starts with no caption. Form_Load, or the filling of an opened entry, writes
    // the date text onto it.
    Command1 = Ui::button(this, "Command1", QString(), 360, 360, 1335, 255);
    Label3 = makeLabel(this, "Label3", QStringLiteral("摘要"));
    Ui::place(Label3, 2160, 120, 360, 180);
    Text1[0] = makeBox(this, 0);
    Ui::place(Text1[0], 2400, 360, 1695, 270);
    Check1 = new QCheckBox(QStringLiteral("税金の適用"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    // With an empty Tag, Check1_Click does nothing. The box only computes tax once something sets
    // this Tag to "1", and the tests see "1" on a newly opened entry.
    Check1->setProperty("Tag", QString());
    Ui::setBackground(Check1, kWindowColor);
    Ui::setForeground(Check1, kTextColor);
    Ui::place(Check1, 4440, 360, 1215, 255);
    Label2 = makeLabel(this, "Label2", QStringLiteral("費目"));
    Ui::place(Label2, 120, 720, 360, 180);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    // Typed text is taken as typed: no completion (it would change the case of a new
    // category to that of a listed one) and no adding to the list on Enter.
    Combo1->setCompleter(nullptr);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Ui::place(Combo1, 360, 960, 1575, 300);
    Label5 = makeLabel(this, "Label5", QStringLiteral("出金"));
    Ui::place(Label5, 2160, 720, 360, 180);
    Text1[1] = makeBox(this, 1);
    Ui::place(Text1[1], 2400, 960, 1695, 270);
    Label4 = makeLabel(this, "Label4", QStringLiteral("入金"));
    Ui::place(Label4, 4200, 720, 360, 180);
    Text1[2] = makeBox(this, 2);
    Ui::place(Text1[2], 4440, 960, 1695, 270);
    Command2 = Ui::button(this, "Command2", QStringLiteral("Ｏ．Ｋ．"), 4080, 1320, 1095, 255);
    // As the default button, "Ｏ．Ｋ．" is pressed by Enter in any box, so Enter saves the entry.
    Command2->setDefault(true);
    Command3 = Ui::button(this, "Command3", QStringLiteral("キャンセル"), 5160, 1320, 1095, 255);

    // The design's tab indexes; the labels take no focus.
    QWidget* order[] = { Command3, Command2, Check1, Command1, Combo1, Text1[0], Text1[1], Text1[2] };
    // Each pair links one widget to the next, giving the chain Command3 → Command2 → Check1 →
    // Command1 → Combo1 → Text1[0] → Text1[1] → Text1[2].
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // "キャンセル" holds the focus when the window opens, so a stray Space or Enter there stores
    // nothing.
    Command3->setFocus();
    Ui::keepWholeTexts(this);

    connect(Command1, &QPushButton::clicked, this, &input_data::Command1_Click);
    // Only the user's own click: filling the editor with an entry sets the box silently.
    connect(Check1, &QCheckBox::clicked, this, &input_data::Check1_Click);
    connect(Command2, &QPushButton::clicked, this, &input_data::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &input_data::Command3_Click);
}

// The box texts are copied unparsed, and reading the amounts and the date is left to the save. The
// tax flag is set only for a fully checked box.
EntryForm input_data::form() const
{
    EntryForm entry;
    entry.dateText = Command1->text();
    entry.category = Combo1->currentText();
    entry.note = Text1[0]->text();
    entry.paidOut = Text1[1]->text();
    entry.received = Text1[2]->text();
    entry.taxApplied = Check1->checkState() == Qt::Checked;
    return entry;
}

void input_data::Form_Load()
{
    // Any mode other than new returns here with the boxes untouched.
    if (EntryEditorMode(m_app) != kNewEntry)
        return; // an existing entry is filled in by OpenEntryEditor
    // The offered categories come from the main window's category list. The tests show that its
    // first item, "全費目", is never offered, and that "臨時" is offered when nothing else is
    // registered.
    QStringList listed;
    for (int i = 0; i < m_app.main->Combo3->count(); ++i)
        listed << m_app.main->Combo3->itemText(i);
    Combo1->addItems(offeredCategories(listed, OfferTemporary::WhenNoneListed));
    // The date comes from Clock::today(), so the tests can fix it. A new entry on 2024-05-20 shows
    // "2024/5/20", without leading zeros.
    Command1->setText(entryDateText(Clock::today()));
    // Selects the first offered category, or no category when the list is empty.
    Combo1->setCurrentIndex(Combo1->count() > 0 ? 0 : -1);
    // The three boxes are cleared, but the check box and its Tag are left as they are.
    for (QLineEdit* box : Text1)
        box->clear();
}

void input_data::Command1_Click()
{
    try {
        // LoadCalendar may throw. When it does, the failure is reported and the editor stays open
        // with its contents.
        calendar& picker = LoadCalendar(m_app);
        picker.show();
        picker.raise();
        picker.activateWindow();
    } catch (const std::exception& error) {
        tellFailure(this, QStringLiteral("カレンダーを開けませんでした。"), error);
    }
}

void input_data::Check1_Click()
{
    // The Tag gate keeps a programmatic or unarmed click from rewriting the paid-out amount.
    if (Check1->property("Tag").toString() != QLatin1String("1"))
        return;
    // The rate is read from the settings at every click. Only the paid-out text is passed in, so
    // the received amount is never taxed. With no result (for example, unreadable text or an
    // unreadable rate) the box is left as typed. At 5%, checking turns 1000 into 1050, and
    // unchecking turns 1050 into 1000.
    const std::optional<QString> amount = taxedAmountText(Text1[1]->text(), Check1->checkState(),
                                                          SettingsStore::value(Settings::kSetting, Settings::kTax));
    if (amount)
        Text1[1]->setText(*amount);
}

void input_data::Command2_Click()
{
    // Every later call uses this local reference rather than m_app, so nothing reads a member
    // after UnloadEntryEditor has run.
    App& app = m_app;
    try {
        // A false result means SaveEntry has already shown its message. The editor stays open so
        // the typed text can be corrected.
        if (!SaveEntry(app))
            return; // the user has been told; what was typed stays
    } catch (const std::exception& error) {
        tellFailure(this, QStringLiteral("データを保存できませんでした。"), error);
        return;
    }
    // Stored: from here on the editor closes whatever happens, so that a second
    // "Ｏ．Ｋ．" cannot store the same new entry twice.
    try {
        // The date is parsed again here so that RegisterEntryYear can add the entry's year to the
        // main window's year list.
        const QDate date = parseDateText(Command1->text());
        {
            // A category the save registered is offered; the list is rebuilt once, below.
            const ListClicksHeld held(*app.main);
            // The guard lives only in this inner scope, so list clicks are released again before
            // RefreshShownPlace rebuilds the list.
            FillCategoryLists(app);
        }
        RefreshShownPlace(app);
        RegisterEntryYear(app, date);
    } catch (const std::exception& error) {
        // The entry is already stored at this point, so a refresh failure is only reported. The
        // editor still closes below.
        tellFailure(this, QStringLiteral("データは保存されましたが、表示を更新できませんでした。"), error);
    }
    // The editor is unloaded first and the calendar second. Both happen even after a refresh
    // failure.
    UnloadEntryEditor(app);
    UnloadCalendar(app);
}

void input_data::Command3_Click()
{
    // Cancelling stores nothing: it closes the calendar and then unloads the editor.
    UnloadCalendar(m_app);
    UnloadEntryEditor(m_app);
}

void input_data::reject()
{
    // Esc arrives here, so it behaves exactly like "キャンセル".
    Command3_Click();
}

void input_data::closeEvent(QCloseEvent* event)
{
    UnloadCalendar(m_app);
    // App::inputData is cleared only while it still points at this window, so a pointer to another
    // editor is never dropped.
    if (m_app.inputData == this)
        m_app.inputData = nullptr;
    event->accept();
}
