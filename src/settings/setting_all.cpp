/*
 * Builds the settings window, places its controls from design coordinates onto two tabs, and fills
 * them from stored settings and the main window's lists. buildControls must run before Form_Load,
 * because Form_Load fills the controls it creates. Form_Load also opens the recurring table. That
 * table is shared by the insert, delete and list-display handlers and is closed again in
 * Form_Unload when the window closes. The general tab adds and removes categories and places: it
 * refreshes the main window's lists first and then copies them back. 保存 checks the tax rate,
 * writes every general setting in one call and closes only when the write succeeds.
 */
#include "settings/setting_all.h"

#include "catalog/CatalogProcedures.h"
#include "app/App.h"
#include "core/Clock.h"
#include "core/SettingsStore.h"
#include "core/TextRules.h"
#include "core/Twips.h"
#include "app/UiSupport.h"
#include "ledger/mainform.h"
#include "recurring/RecurringInput.h"
#include "recurring/RecurringProcedures.h"
#include "recurring/list_form1.h"

#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QStyle>

namespace {

// This is the background of combo boxes and lists.
const QColor kListColor(192, 255, 192);
// This is the background of text boxes, which the growth-rate box also gets back when it is
// unlocked.
const QColor kTextColor(255, 255, 255);
// The system colour of an application's workspace, the grey of a locked field.
const QColor kWorkspaceColor(171, 171, 171);

// This entry is put ahead of the months 1 to 12 in Combo3, so index n there stands for month n and
// index 0 stands for this entry.
const QString kEveryMonthEntry = QStringLiteral("none");

// Positions and sizes are given in the design's units and converted by Ui::place.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, double left, double top, double width, double height)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    Ui::place(label, left, top, width, height);
    return label;
}

QLineEdit* makeText(QWidget* parent, const char* name, double left, double top, double width, double height)
{
    auto* text = new QLineEdit(parent);
    text->setObjectName(QString::fromLatin1(name));
    Ui::setBackground(text, kTextColor);
    Ui::place(text, left, top, width, height);
    return text;
}

QComboBox* makeCombo(QWidget* parent, const char* name, double left, double top, double width, double height)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    Ui::setBackground(combo, kListColor);
    Ui::place(combo, left, top, width, height);
    return combo;
}

QListWidget* makeList(QWidget* parent, const char* name, double left, double top, double width, double height)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    Ui::setBackground(list, kListColor);
    Ui::place(list, left, top, width, height);
    return list;
}

// A check box whose caption wraps inside the designed width, as the design's does.
QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& caption, double left, double top, double width, double height)
{
    // The caption is broken character by character. A break comes once the next character would
    // pass the width left after the indicator, its spacing and 2 pixels of slack. For example,
    // with room for three characters, "abcd" becomes "abc" and "d" on two lines. A single
    // character that alone is too wide still goes on a line of its own, since an empty line never
    // breaks.
    auto* box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    Ui::place(box, left, top, width, height);
    const QStyle* style = box->style();
    const int available = box->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box)
        - style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box) - 2;
    const QFontMetrics metrics(box->font());
    QString wrapped, line;
    for (const QChar character : caption) {
        if (!line.isEmpty() && metrics.horizontalAdvance(line + character) > available) {
            wrapped += line + QLatin1Char('\n');
            line.clear();
        }
        line += character;
    }
    box->setText(wrapped + line);
    return box;
}

QGroupBox* makeFrame(QWidget* parent, const char* name, const QString& caption, double left, double top, double width, double height)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QString::fromLatin1(name));
    // The caption sits on the top border, as the design's frame has it, so the controls
    // placed from the frame's top stay inside the box.
    frame->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: 6px; }"
                                        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                                        " left: 6px; padding: 0 2px; }"));
    Ui::place(frame, left, top, width, height);
    return frame;
}

// Index i therefore holds the number i + 1.
void fillNumbers(QComboBox* combo, int last)
{
    for (int number = 1; number <= last; ++number)
        combo->addItem(QString::number(number));
}

// A switch as it is in force: on when absent or not a number, otherwise on only for 1.
bool switchInForce(const QString& key)
{
    // For example, "0" or "2" is off, while "1", an unreadable text or a missing key is on.
    const std::optional<QString> text = SettingsStore::value(Settings::kSetting, key);
    if (!text)
        return true;
    const std::optional<double> number = strictNumber(*text);
    return !number || *number == 1;
}

// The texts are copied in list order.
QStringList comboEntries(const QComboBox* combo)
{
    QStringList entries;
    for (int index = 0; index < combo->count(); ++index)
        entries << combo->itemText(index);
    return entries;
}

} // namespace

// The window is a separate top-level window parented to the main window.
setting_all::setting_all(App& app)
    : QWidget(app.main.get(), Qt::Window)
    , m_app(app)
{
    setObjectName(QStringLiteral("setting_all"));
    // Closing deletes the window, so each opening builds and loads a fresh one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("各種設定"));
    setFont(Ui::designFont(9));
    // The fixed size comes from the design's twips.
    setFixedSize(Twips::toPixels(4995), Twips::toPixels(5010));
    buildControls();
    Form_Load();
}

setting_all::~setting_all() = default;

void setting_all::buildControls()
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    Ui::place(SSTab1, 120, 120, 4815, 4575);

    // The design places a tab's controls relative to the tab control itself, tab strip
    // included; each page holds a canvas moved up and left by the page's offset.
    generalTab = new QWidget;
    generalTab->setObjectName(QStringLiteral("generalTab"));
    recurringTab = new QWidget;
    recurringTab->setObjectName(QStringLiteral("recurringTab"));
    SSTab1->addTab(generalTab, QStringLiteral("全般設定"));
    SSTab1->addTab(recurringTab, QStringLiteral("定期収支"));
    // Each canvas is a child of its page and spans the whole tab control, strip included, so
    // design coordinates can be used unchanged.
    m_generalCanvas = new QWidget(generalTab);
    m_recurringCanvas = new QWidget(recurringTab);
    for (QWidget* canvas : { m_generalCanvas, m_recurringCanvas })
        canvas->resize(SSTab1->size());
    // Showing, moving or resizing the tab control or either page moves the canvases back into
    // line.
    for (QWidget* watched : { static_cast<QWidget*>(SSTab1), generalTab, recurringTab })
        watched->installEventFilter(this);

    buildGeneralTab(m_generalCanvas);
    buildRecurringTab(m_recurringCanvas);
    // The recurring tab is the one shown first.
    SSTab1->setCurrentWidget(recurringTab);

    Command1 = Ui::button(this, "Command1", QStringLiteral("保存"), 2880, 4680, 1095, 255);
    Command2 = Ui::button(this, "Command2", QStringLiteral("キャンセル"), 3960, 4680, 975, 255);
    Ui::keepWholeTexts(this);

    connect(Command1, &QPushButton::clicked, this, &setting_all::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &setting_all::Command2_Click);
    // Command3 to Command9 exist only after the tab builders have run, so these connections must
    // come after them.
    connect(Command3, &QPushButton::clicked, this, &setting_all::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &setting_all::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &setting_all::Command5_Click);
    connect(Command6, &QPushButton::clicked, this, &setting_all::Command6_Click);
    connect(Command7, &QPushButton::clicked, this, &setting_all::Command7_Click);
    connect(Command8, &QPushButton::clicked, this, &setting_all::Command8_Click);
    connect(Command9, &QPushButton::clicked, this, &setting_all::Command9_Click);
    connect(Check1, &QCheckBox::toggled, this, &setting_all::Check1_Click);
    connect(Check2, &QCheckBox::toggled, this, &setting_all::Check2_Click);
    connect(List1, &QListWidget::itemClicked, this, &setting_all::List1_Click);
    // Keyboard moves also copy the item. Row -1, which the list reports when it is cleared, is
    // skipped.
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) { if (row >= 0) List1_Click(); });
    connect(List2, &QListWidget::itemClicked, this, &setting_all::List2_Click);
    connect(List2, &QListWidget::currentRowChanged, this, [this](int row) { if (row >= 0) List2_Click(); });
    // Only a double click copies a category into the recurring entry's category box.
    connect(List3, &QListWidget::itemDoubleClicked, this, &setting_all::List3_DblClick);
}

void setting_all::buildGeneralTab(QWidget* canvas)
{
    // These coordinates are relative to the tab control's top-left corner, tab strip included, and
    // the canvas offset makes up for the strip.
    Label5 = makeLabel(canvas, "Label5", QStringLiteral("使用者の名前"), 120, 480, 1080, 180);
    Text2 = makeText(canvas, "Text2", 360, 720, 1095, 270);
    Label1 = makeLabel(canvas, "Label1", QStringLiteral("税金"), 1440, 480, 360, 180);
    Text1 = makeText(canvas, "Text1", 1680, 720, 615, 270);
    Label2 = makeLabel(canvas, "Label2", QStringLiteral("％"), 2400, 840, 180, 180);
    starting_year = makeLabel(canvas, "starting_year", QStringLiteral("年度始め"), 2640, 480, 720, 180);
    Combo1 = makeCombo(canvas, "Combo1", 2760, 720, 615, 300);
    Label3 = makeLabel(canvas, "Label3", QStringLiteral("月"), 3480, 840, 180, 180);
    Combo2 = makeCombo(canvas, "Combo2", 3720, 720, 615, 300);
    Label4 = makeLabel(canvas, "Label4", QStringLiteral("日"), 4440, 840, 180, 180);
    Check4 = makeCheck(canvas, "Check4", QStringLiteral("年度始めに集計を自動的に表示しますか？"), 120, 1080, 2055, 615);
    Check3 = makeCheck(canvas, "Check3", QStringLiteral("サイズ変更時にリストの幅を自動調節"), 2280, 1200, 2295, 375);

    Frame1 = makeFrame(canvas, "Frame1", QStringLiteral("費目の追加及び削除"), 240, 1800, 1935, 2535);
    // Controls inside a frame are placed relative to that frame.
    Label19 = makeLabel(Frame1, "Label19", QStringLiteral("追加欄"), 120, 240, 540, 180);
    Text7 = makeText(Frame1, "Text7", 240, 480, 1455, 270);
    Label20 = makeLabel(Frame1, "Label20", QStringLiteral("費目一覧"), 120, 840, 720, 180);
    List1 = makeList(Frame1, "List1", 240, 1080, 1455, 960);
    Command6 = Ui::button(Frame1, "Command6", QStringLiteral("追加"), 240, 2160, 735, 255);
    Command5 = Ui::button(Frame1, "Command5", QStringLiteral("削除"), 960, 2160, 735, 255);

    Frame2 = makeFrame(canvas, "Frame2", QStringLiteral("場所の追加及び削除"), 2640, 1800, 1935, 2535);
    Label21 = makeLabel(Frame2, "Label21", QStringLiteral("追加欄"), 120, 240, 540, 180);
    Text8 = makeText(Frame2, "Text8", 240, 480, 1455, 270);
    Label22 = makeLabel(Frame2, "Label22", QStringLiteral("場所名一覧"), 120, 840, 900, 180);
    List2 = makeList(Frame2, "List2", 240, 1080, 1455, 960);
    Command7 = Ui::button(Frame2, "Command7", QStringLiteral("追加"), 240, 2160, 735, 255);
    Command8 = Ui::button(Frame2, "Command8", QStringLiteral("削除"), 960, 2160, 735, 255);
}

void setting_all::buildRecurringTab(QWidget* canvas)
{
    Label11 = makeLabel(canvas, "Label11", QStringLiteral("指定年月日"), 120, 480, 900, 180);
    Text3 = makeText(canvas, "Text3", 360, 720, 615, 270);
    Label7 = makeLabel(canvas, "Label7", QStringLiteral("年"), 1080, 840, 180, 180);
    Combo3 = makeCombo(canvas, "Combo3", 1320, 720, 855, 300);
    Label8 = makeLabel(canvas, "Label8", QStringLiteral("月"), 2280, 840, 180, 180);
    Combo4 = makeCombo(canvas, "Combo4", 2520, 720, 855, 300);
    Label9 = makeLabel(canvas, "Label9", QStringLiteral("日"), 3480, 840, 180, 180);
    Label10 = makeLabel(canvas, "Label10", QStringLiteral("期限年月日"), 120, 1080, 900, 180);
    Text4 = makeText(canvas, "Text4", 360, 1320, 615, 270);
    Label12 = makeLabel(canvas, "Label12", QStringLiteral("年"), 1080, 1440, 180, 180);
    Combo5 = makeCombo(canvas, "Combo5", 1320, 1320, 855, 300);
    Label13 = makeLabel(canvas, "Label13", QStringLiteral("月"), 2280, 1440, 180, 180);
    Combo6 = makeCombo(canvas, "Combo6", 2520, 1320, 855, 300);
    Label14 = makeLabel(canvas, "Label14", QStringLiteral("日"), 3480, 1440, 180, 180);
    Label17 = makeLabel(canvas, "Label17", QStringLiteral("場所"), 120, 1680, 360, 180);
    Text5 = makeText(canvas, "Text5", 360, 1920, 1455, 270);
    Label15 = makeLabel(canvas, "Label15", QStringLiteral("金額"), 1800, 1680, 360, 180);
    Text6 = makeText(canvas, "Text6", 1920, 1920, 1455, 270);
    Label16 = makeLabel(canvas, "Label16", QStringLiteral("円"), 3480, 2040, 180, 180);
    Label6 = makeLabel(canvas, "Label6", QStringLiteral("費目"), 120, 2280, 360, 180);
    Text9 = makeText(canvas, "Text9", 360, 2520, 1455, 270);
    Label18 = makeLabel(canvas, "Label18", QStringLiteral("摘要"), 1800, 2280, 360, 180);
    Text10 = makeText(canvas, "Text10", 1920, 2520, 1455, 270);
    List3 = makeList(canvas, "List3", 360, 2880, 1455, 960);
    Check2 = makeCheck(canvas, "Check2", QStringLiteral("複利計算"), 1920, 2880, 1095, 255);
    Label23 = makeLabel(canvas, "Label23", QStringLiteral("パーセンテージ"), 1920, 3240, 1185, 180);
    Text11 = makeText(canvas, "Text11", 2400, 3480, 975, 270);
    Label24 = makeLabel(canvas, "Label24", QStringLiteral("％"), 3480, 3600, 180, 180);
    Check1 = makeCheck(canvas, "Check1", QStringLiteral("定期収入の一覧を表示"), 240, 3960, 1935, 375);
    Command3 = Ui::button(canvas, "Command3", QStringLiteral("挿入"), 2400, 3960, 735, 255);
    Command4 = Ui::button(canvas, "Command4", QStringLiteral("削除"), 3120, 3960, 735, 255);
    Command9 = Ui::button(canvas, "Command9", QStringLiteral("クリア"), 3840, 3960, 735, 255);
}

bool setting_all::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        alignTabCanvases();
        break;
    default:
        break;
    }
    // The event is only watched, never consumed, so the widgets still handle it normally.
    return QWidget::eventFilter(watched, event);
}

// Each canvas is moved by minus the page's origin inside the tab control. For example, a page at
// (2, 22) puts its canvas at (-2, -22), so a control at design top 480 lands 480 below the tab
// control's top. A canvas that does not exist yet is skipped.
void setting_all::alignTabCanvases()
{
    for (QWidget* page : { generalTab, recurringTab }) {
        QWidget* canvas = page == generalTab ? m_generalCanvas : m_recurringCanvas;
        if (!canvas)
            continue;
        const QPoint offset = page->mapTo(SSTab1, QPoint(0, 0));
        canvas->setGeometry(-offset.x(), -offset.y(), SSTab1->width(), SSTab1->height());
    }
}

// List1 mirrors the main window's category combo, and the add box is emptied.
void setting_all::List1view()
{
    List1->clear();
    List1->addItems(comboEntries(m_app.main->Combo3));
    Text7->clear();
}

// List2 mirrors the main window's place combo, and the add box is emptied.
void setting_all::List2view()
{
    List2->clear();
    List2->addItems(comboEntries(m_app.main->Combo4));
    Text8->clear();
}

// The same categories fill List3 with the 全費目 entry removed.
void setting_all::Setting_saido()
{
    List3->clear();
    QStringList categories = comboEntries(m_app.main->Combo3);
    categories.removeAll(QStringLiteral("全費目"));
    List3->addItems(categories);
}

void setting_all::Form_Load()
{
    Text2->setText(SettingsStore::read(Settings::kSetting, Settings::kOperator, Settings::kDefaultOperator));
    Text1->setText(SettingsStore::read(Settings::kSetting, Settings::kTax, Settings::kDefaultTaxText));

    // The fiscal year's first day as start-up takes it: 4/1 when none (or none readable)
    // is stored, so saving the dialog unchanged never moves the fiscal year.
    fillNumbers(Combo1, 12);
    fillNumbers(Combo2, 31);
    // If the stored text does not parse, the default start date is parsed instead.
    QDate start = parseDateText(SettingsStore::read(Settings::kSetting, Settings::kStartDate, Settings::kDefaultStartDate), 2000);
    if (!start.isValid())
        start = parseDateText(Settings::kDefaultStartDate, 2000);
    // Both combos start at 1, so the index is one less than the number. For example, 4/1 selects
    // index 3 ("4") and index 0 ("1").
    Combo1->setCurrentIndex(start.month() - 1);
    Combo2->setCurrentIndex(start.day() - 1);

    Check3->setChecked(switchInForce(Settings::kAutoWms));
    Check4->setChecked(switchInForce(Settings::kAutoSyk));

    List1view();
    List2view();

    for (QLineEdit* text : { Text3, Text4, Text5, Text9, Text6, Text10, Text11 })
        text->clear();
    Setting_saido();

    // Combo3 gets the every-month entry and then the months 1 to 12, while the day combos start at
    // 1.
    Combo3->addItem(kEveryMonthEntry);
    fillNumbers(Combo3, 12);
    fillNumbers(Combo5, 12);
    fillNumbers(Combo4, 31);
    fillNumbers(Combo6, 31);
    for (QComboBox* combo : { Combo3, Combo5, Combo4, Combo6 })
        combo->setCurrentIndex(0);
    // Locked from the start, as its grey says; 複利計算 unlocks it.
    lockGrowthRate(true);

    // The recurring list window is created when missing, so it can take its columns now and
    // Check1_Click always finds one.
    if (!m_app.listForm1)
        m_app.listForm1 = new list_form1(m_app);
    m_app.listForm1->setRecurringColumns();

    // The table stays open for the dialog's life and is closed by Form_Unload.
    OpenRecurringTable(m_app, recurringTable);
}

void setting_all::closeEvent(QCloseEvent* event)
{
    // The close is accepted before the table is closed, and the deletion set in the constructor
    // follows.
    event->accept();
    Form_Unload();
}

void setting_all::Form_Unload()
{
    CloseRecurringTable(recurringTable);
}

// A locked box is read-only and grey, and an unlocked one is white.
void setting_all::lockGrowthRate(bool locked)
{
    Text11->setReadOnly(locked);
    Ui::setBackground(Text11, locked ? kWorkspaceColor : kTextColor);
}

void setting_all::Check1_Click()
{
    if (!m_app.listForm1) {
        m_app.listForm1 = new list_form1(m_app);
        m_app.listForm1->setRecurringColumns();
    }
    list_form1* list = m_app.listForm1;
    if (Check1->isChecked()) {
        // Shown at the size it stores, so the list follows later resizes from there.
        const QRect frame = frameGeometry();
        list->resetToDesignSize();
        list->move(frame.x() + frame.width(), frame.y());
        list->show();
        // The design size just applied is stored as the list window's remembered size.
        SettingsStore::write(Settings::kSetting, { { Settings::kListForm1H, numberText(list_form1::kDesignHeight) },
                                                   { Settings::kListForm1W, numberText(list_form1::kDesignWidth) } });
        list->setFollowsSize(true);
    } else {
        list->hide();
        list->setFollowsSize(false);
    }
    // The list is refilled whether it was shown or hidden.
    FillRecurringList(m_app, recurringTable);
}

void setting_all::Check2_Click()
{
    lockGrowthRate(!Check2->isChecked());
}

void setting_all::Command3_Click()
{
    // Raw texts and combo indices are passed on, and readRecurringInput alone decides what they
    // mean.
    RecurringInput input;
    input.year = Text3->text();
    input.monthIndex = Combo3->currentIndex();
    input.dayIndex = Combo4->currentIndex();
    input.expiryYear = Text4->text();
    input.expiryMonthIndex = Combo5->currentIndex();
    input.expiryDayIndex = Combo6->currentIndex();
    input.place = Text5->text();
    input.amount = Text6->text();
    input.category = Text9->text();
    input.note = Text10->text();
    input.percent = Text11->text();

    const RecurringInputResult result = readRecurringInput(input, Clock::today());
    // Incomplete input is dropped without a message.
    if (!result.complete)
        return;
    // The expiry year returned is written back even when the entry is refused, so the box shows
    // what was used.
    Text4->setText(result.expiryYear);
    if (!result.item) {
        Ui::showMessage({ this, result.error, QStringLiteral("注意"), QMessageBox::Ok, QMessageBox::Warning });
        return;
    }
    // The list is refilled only when the entry was actually added.
    if (AddRecurringEntry(m_app, recurringTable, *result.item))
        FillRecurringList(m_app, recurringTable);
}

void setting_all::Command4_Click()
{
    // The checked entries are removed, and the list is then refilled to match the table.
    DeleteCheckedRecurring(m_app, recurringTable);
    FillRecurringList(m_app, recurringTable);
}

void setting_all::clearRecurringInput()
{
    for (QLineEdit* text : { Text3, Text4, Text5, Text6, Text9, Text10, Text11 })
        text->clear();
    // Index 0 selects the every-month entry for the start month and 1 for the other combos.
    for (QComboBox* combo : { Combo3, Combo4, Combo5, Combo6 })
        combo->setCurrentIndex(0);
    // Unchecking emits toggled only when the box was checked, so the lock is applied explicitly as
    // well.
    Check2->setChecked(false);
    lockGrowthRate(true);
}

void setting_all::Command9_Click()
{
    clearRecurringInput();
}

void setting_all::List3_DblClick()
{
    if (QListWidgetItem* item = List3->currentItem())
        Text9->setText(item->text());
}

void setting_all::List1_Click()
{
    if (QListWidgetItem* item = List1->currentItem())
        Text7->setText(item->text());
}

void setting_all::List2_Click()
{
    if (QListWidgetItem* item = List2->currentItem())
        Text8->setText(item->text());
}

void setting_all::Command6_Click()
{
    // An empty add box does nothing.
    if (Text7->text().isEmpty())
        return;
    AddCategory(m_app, Text7->text());
    // The main window's lists are refilled before List1view and Setting_saido copy from them.
    FillCategoryLists(m_app);
    List1view();
    Setting_saido();
}

void setting_all::Command5_Click()
{
    // A blank or whitespace-only name does nothing.
    if (Text7->text().trimmed().isEmpty())
        return;
    DeleteCategory(m_app, Text7->text());
    FillCategoryLists(m_app);
    List1view();
    Setting_saido();
}

void setting_all::Command7_Click()
{
    const QString name = Text8->text();
    if (name.isEmpty())
        return;
    const AddPlaceResult result = AddPlace(m_app, name);
    if (result != AddPlaceResult::Added) {
        // What was typed stays, to be corrected. A storage failure has been told already.
        if (result != AddPlaceResult::StorageFailed)
            Ui::showMessage({ this, addPlaceMessage(result, name), QStringLiteral("注意"), QMessageBox::Ok, QMessageBox::Warning });
        return;
    }
    // The main window's place lists are refilled first, since List2 is copied from them.
    FillPlaceLists(m_app);
    List2view();
}

void setting_all::Command8_Click()
{
    // The last place cannot be removed: go on only when some other place is listed.
    bool otherPlaceListed = false;
    // For example, when List2 holds only 現金 and Text8 reads 現金, nothing else is listed and the
    // handler returns without asking.
    for (int row = 0; row < List2->count(); ++row) {
        if (List2->item(row)->text() != Text8->text())
            otherPlaceListed = true;
    }
    if (!otherPlaceListed)
        return;
    const auto answer = Ui::showMessage({ this,
                                          QStringLiteral("本当にこの場所を削除してもよろしいですか?削除すればこの場所のデータは削除され元に戻せません。"),
                                          QStringLiteral("確認"), QMessageBox::Ok | QMessageBox::Cancel });
    // Cancel, or a blank name, stops here before anything is deleted.
    if (answer != QMessageBox::Ok || Text8->text().trimmed().isEmpty())
        return;
    DeletePlace(m_app, Text8->text());
    FillPlaceLists(m_app);
    List2view();
}

void setting_all::Command1_Click()
{
    // The tax rate is read as any typed amount is, by the tax switch too: one that cannot be
    // read stores nothing at all.
    if (!typedAmount(Text1->text())) {
        Ui::showMessage({ this, typedAmountRefusal(QStringLiteral("税金の税率"), Text1->text()) + QStringLiteral("\n設定は保存されていません。"),
                          QStringLiteral("注意"), QMessageBox::Ok, QMessageBox::Warning });
        return;
    }
    // All settings go in one write. The start date is stored as month/day, for example "4/1". The
    // switches are stored as "1" or "0", which switchInForce reads back.
    const bool stored = SettingsStore::write(Settings::kSetting, {
        { Settings::kOperator, Text2->text() },
        { Settings::kTax, Text1->text() },
        { Settings::kStartDate, Combo1->currentText() + QLatin1Char('/') + Combo2->currentText() },
        { Settings::kAutoWms, Check3->isChecked() ? QStringLiteral("1") : QStringLiteral("0") },
        { Settings::kAutoSyk, Check4->isChecked() ? QStringLiteral("1") : QStringLiteral("0") },
    });
    if (!stored) {
        // The dialog stays with what it shows, so that 保存 can be pressed again.
        Ui::showMessage({ this,
                          QStringLiteral("設定を保存できませんでした。設定ファイルに書き込めるか確かめてから、もう一度「保存」を押してください。（%1）")
                              .arg(QDir::toNativeSeparators(SettingsStore::filePath())),
                          QStringLiteral("エラー"), QMessageBox::Ok, QMessageBox::Warning });
        return;
    }
    // The recurring list window is closed along with the dialog only after a successful save.
    if (m_app.listForm1)
        m_app.listForm1->close();
    close();
}

void setting_all::Command2_Click()
{
    // Nothing is saved here; closing runs Form_Unload, which closes the recurring table.
    close();
    if (m_app.listForm1)
        m_app.listForm1->close();
}
