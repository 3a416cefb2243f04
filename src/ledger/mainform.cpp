/*
 * Builds the main ledger window: a strip of filter lists and a delete button above a list of
 * entries, with six status panels of totals. Its signals are answered by calling the ledger
 * procedures on the App it was given. Controls and menus must exist before Form_Load sizes the
 * window, list and strip from stored sizes held to the screen and lays out the columns. Combo1's
 * Tag is the ready flag: until it reads 0, filter changes and resizes do nothing. Once ready, each
 * resize moves the list and strip by the window's change, stores the sizes and recomputes the
 * columns. A press on a row opens the entry editor, its release shows it, and a SecondClickGuard
 * then turns a double click's second press into a new entry.
 */
#include "ledger/mainform.h"

#include "about/AboutProcedures.h"
#include "about/Links.h"
#include "backup/BackupProcedures.h"
#include "app/App.h"
#include "app/Main.h"
#include "core/SettingsStore.h"
#include "core/TextRules.h"
#include "core/Twips.h"
#include "app/UiSupport.h"
#include "core/Version.h"
#include "entry/EntryProcedures.h"
#include "entry/input_data.h"
#include "import/ImportProcedures.h"
#include "ledger/LedgerListModel.h"
#include "ledger/LedgerProcedures.h"
#include "ledger/SecondClickGuard.h"
#include "ledger/UndoProcedures.h"
#include "transfer/TransferProcedures.h"
#include "reports/ReportProcedures.h"
#include "reports/household_form.h"
#include "search/search_form.h"
#include "reports/graph_form.h"
#include "settings/setting_all.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComplex>
#include <QResizeEvent>

#include <algorithm>

namespace {

const QColor kStripColor = Ui::vbColor(0x00FFC0C0);
const QColor kListColor = Ui::vbColor(0x00C0C0FF);
const QColor kLabelTextColor = Ui::vbColor(0x00004000);

class CompactComboStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub, const QWidget* widget) const override
    {
        if (control != CC_ComboBox)
            return QProxyStyle::subControlRect(control, option, sub, widget);
        // For a combo 50 px wide the frame is inset to x 1..48. The arrow takes 37..48 and the
        // edit field 3..36, so the two meet without overlap, each at the full frame height.
        const QRect frame = option->rect.adjusted(1, 1, -1, -1);
        constexpr int arrowWidth = 12;
        if (sub == SC_ComboBoxArrow)
            return QRect(frame.right() - arrowWidth + 1, frame.top(), arrowWidth, frame.height());
        if (sub == SC_ComboBoxEditField)
            return QRect(frame.left() + 2, frame.top(), frame.width() - arrowWidth - 2, frame.height());
        // Every other sub-control keeps the base style's rect.
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
};

QStyle* compactComboStyle()
{
    // One style is made on first use and shared by every filter list. Parented to qApp, it lives
    // as long as the application, which must exist at the first call.
    static CompactComboStyle* style = [] {
        auto* instance = new CompactComboStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        instance->setParent(qApp);
        return instance;
    }();
    return style;
}

QComboBox* makeFilterList(QWidget* parent, const char* name, const QString& toolTip)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setToolTip(toolTip);
    Ui::setBackground(combo, kListColor);
    // The design's lists are narrow: a slimmer arrow leaves room for "2026" and "12月".
    combo->setStyle(compactComboStyle());
    return combo;
}

QLabel* makeStripLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A stored size in twips that the window can take (see Settings::usableSize).
double storedSize(const QString& key, double defaultValue, double limit)
{
    // SettingsStore::value yields an optional text; the stored-size test expects any such value,
    // absent, huge, negative or not a number, to come back inside (0, limit].
    return Settings::usableSize(SettingsStore::value(Settings::kMainform, key), defaultValue, limit);
}

QString sizeText(double twips)
{
    // The twips pass through float before formatting, so the stored text carries no more precision
    // than a float holds.
    return numberText(double(float(twips)));
}

} // namespace

mainform::mainform(App& app)
    : m_app(app)
{
    setObjectName(QStringLiteral("mainform"));
    setFont(Ui::designFont(9));
    // Form_Load resizes ListView1 and Frame1 and sets column widths, so both builders must run
    // before it.
    buildControls();
    buildMenus();
    Form_Load();
}

mainform::~mainform() = default;

void mainform::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);

    // Ui::place takes twips: the strip spans 7095 by 495 at the top, and the list starts at 480
    // below it.
    Frame1 = new QFrame(client);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::NoFrame);
    Ui::setBackground(Frame1, kStripColor);
    Ui::place(Frame1, 0, 0, 7095, 495);

    Combo1 = makeFilterList(Frame1, "Combo1", QStringLiteral("表示する年を選択してください。"));
    // "1" marks the window as not ready, since isReady wants 0, so filling the lists at start-up
    // raises no refresh.
    Combo1->setProperty("Tag", QStringLiteral("1"));
    Ui::place(Combo1, 120, 120, 735, 300);
    Label3 = makeStripLabel(Frame1, "Label3", QStringLiteral("年"));
    Ui::place(Label3, 960, 240, 180, 180);
    Combo2 = makeFilterList(Frame1, "Combo2", QStringLiteral("表示する月を選択してください。"));
    Combo2->setProperty("Tag", QString());
    Ui::place(Combo2, 1200, 120, 735, 300);
    Combo5 = makeFilterList(Frame1, "Combo5", QStringLiteral("表示する日を選択してください。"));
    Ui::place(Combo5, 2040, 120, 735, 300);
    Label2 = makeStripLabel(Frame1, "Label2", QStringLiteral("費目別"));
    Ui::setBackground(Label2, kStripColor);
    Ui::setForeground(Label2, kLabelTextColor);
    Ui::place(Label2, 2880, 120, 585, 195);
    Combo3 = makeFilterList(Frame1, "Combo3", QStringLiteral("表示する費目を選択してください。"));
    Ui::place(Combo3, 3480, 120, 975, 300);
    Label1 = makeStripLabel(Frame1, "Label1", QStringLiteral("場所"));
    Ui::setBackground(Label1, kStripColor);
    Ui::setForeground(Label1, kLabelTextColor);
    Ui::place(Label1, 4560, 120, 390, 195);
    Combo4 = makeFilterList(Frame1, "Combo4", QStringLiteral("表示する場所を選択してください。"));
    Ui::place(Combo4, 5040, 120, 975, 300);
    Command3 = new QPushButton(QStringLiteral("削除"), Frame1);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setToolTip(QStringLiteral("チェックされた項目を削除します。"));
    Ui::place(Command3, 6120, 120, 855, 300);

    ListView1 = new QTreeView(client);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // ListView1's Tag is "1" between a press on a listed row and its release, "0" otherwise.
    ListView1->setProperty("Tag", QStringLiteral("0"));
    ListView1->setToolTip(QStringLiteral("ダブルクリックすると新規追加され既にある項目をクリックすると編集できます"));
    Ui::setUpReportView(ListView1);
    Ui::setBackground(ListView1, kStripColor);
    Ui::setForeground(ListView1, kLabelTextColor);
    // The model is owned by the window; its rows() map each list row to an index in the shown
    // place's table.
    listModel = new LedgerListModel(this);
    ListView1->setModel(listModel);
    Ui::place(ListView1, 0, 480, 7095, 3855);

    SBar1 = new QStatusBar(this);
    SBar1->setObjectName(QStringLiteral("SBar1"));
    SBar1->setFont(Ui::designFont(9));
    SBar1->setSizeGripEnabled(false);
    static const char* const tips[] = { "全体の支出合計", "全体の収入合計", "全体の収支合計",
                                        "リストの支出合計", "リストの収入合計", "リストの収支合計" };
    for (int i = 0; i < 6; ++i) {
        auto* panel = new QLabel(QStringLiteral("0円"), SBar1);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panel->setToolTip(QString::fromUtf8(tips[i]));
        // With a minimum width of 1 the panels may shrink below their text; the tip then carries
        // the whole figure, as the tip test checks.
        Ui::showWholeFigureInTip(panel);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(1);
        SBar1->addWidget(panel, 1);
        // Kept in order, so panelText(1) reads Panel1, the whole place's paid-out total.
        panels[size_t(i)] = panel;
    }
    setStatusBar(SBar1);

    // Clearing a list emits index -1. The guard passes only a real selection on to the handlers.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int index) { if (index >= 0) Combo1_Click(); });
    connect(Combo2, &QComboBox::currentIndexChanged, this, [this](int index) { if (index >= 0) Combo2_Click(); });
    connect(Combo3, &QComboBox::currentIndexChanged, this, [this](int index) { if (index >= 0) Combo3_Click(); });
    connect(Combo4, &QComboBox::currentIndexChanged, this, [this](int index) { if (index >= 0) Combo4_Click(); });
    connect(Combo5, &QComboBox::currentIndexChanged, this, [this](int index) { if (index >= 0) Combo5_Click(); });
    connect(Command3, &QPushButton::clicked, this, &mainform::Command3_Click);
    // pressed rather than clicked: the editor is opened at the press and shown at the release seen
    // by the viewport filter.
    connect(ListView1, &QTreeView::pressed, this, &mainform::ListView1_ItemClick);
    connect(ListView1, &QTreeView::doubleClicked, this, [this] { ListView1_DblClick(); });
    // The viewport filter supplies the press stamp the guard needs and the release that shows the
    // editor.
    ListView1->viewport()->installEventFilter(this);
    m_secondClickGuard = new SecondClickGuard(this);
    // A held-back second click counts as a double click on the list, which opens a new entry.
    m_secondClickGuard->onSecondClick = [this] { ListView1_DblClick(); };
}

void mainform::buildMenus()
{
    auto action = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(QString::fromLatin1(name));
        return item;
    };
    auto separator = [](QMenu* menu, const char* name) { menu->addSeparator()->setObjectName(QString::fromLatin1(name)); };

    filemenu = menuBar()->addMenu(QStringLiteral("ファイル"));
    filemenu->setObjectName(QStringLiteral("filemenu"));
    out = action(filemenu, "out", QStringLiteral("出力選択"));
    importStatement = action(filemenu, "importStatement", QStringLiteral("取り込み…"));
    restore = action(filemenu, "restore", QStringLiteral("バックアップから復元…"));
    separator(filemenu, "barRestore");
    end = action(filemenu, "end", QStringLiteral("終了"));

    chanmenu = menuBar()->addMenu(QStringLiteral("編集"));
    chanmenu->setObjectName(QStringLiteral("chanmenu"));
    checkdel = action(chanmenu, "checkdel", QStringLiteral("チェックされた項目の削除"));
    // Delete reaches checkdel, so the keyboard asks before deleting, while Command3 deletes
    // without a question.
    checkdel->setShortcut(QKeySequence(Qt::Key_Delete));
    separator(chanmenu, "bar3");
    view = action(chanmenu, "view", QStringLiteral("再表示"));
    view->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    separator(chanmenu, "barUndo");
    undo = action(chanmenu, "undo", QStringLiteral("元に戻す"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Greyed until UpdateUndoMenu finds a change in the log.
    undo->setEnabled(false);
    redo = action(chanmenu, "redo", QStringLiteral("やり直し"));
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    redo->setEnabled(false);
    separator(chanmenu, "barTransfer");
    transfer = action(chanmenu, "transfer", QStringLiteral("振替"));
    transfer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    search = action(chanmenu, "search", QStringLiteral("検索"));
    search->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));

    toolmenu = menuBar()->addMenu(QStringLiteral("ツール"));
    toolmenu->setObjectName(QStringLiteral("toolmenu"));
    toolsyukei = action(toolmenu, "toolsyukei", QStringLiteral("集計"));
    datadel = action(toolmenu, "datadel", QStringLiteral("チェックされているデータを削除"));
    separator(toolmenu, "bar1");
    toolsetting = action(toolmenu, "toolsetting", QStringLiteral("各種設定"));
    separator(toolmenu, "barGraph");
    toolgraph = action(toolmenu, "toolgraph", QStringLiteral("グラフ"));
    toolgraph->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    toolhousehold = action(toolmenu, "toolhousehold", QStringLiteral("全体の残高"));
    toolhousehold->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));

    helpmenu = menuBar()->addMenu(QStringLiteral("ヘルプ"));
    helpmenu->setObjectName(QStringLiteral("helpmenu"));
    helpfile = action(helpmenu, "helpfile", QStringLiteral("ヘルプ"));
    hplist = helpmenu->addMenu(QStringLiteral("関連HP"));
    hplist->setObjectName(QStringLiteral("hplist"));
    hplist->menuAction()->setObjectName(QStringLiteral("hplist"));
    kestohp = action(hplist, "kestohp", QStringLiteral("作者（kesto)のホームページ"));
    vecsoft = action(hplist, "vecsoft", QStringLiteral("vuveroでのソフトのページ"));
    separator(helpmenu, "bar2");
    versionview = action(helpmenu, "versionview", QStringLiteral("バージョン情報"));

    connect(end, &QAction::triggered, this, &mainform::end_Click);
    connect(checkdel, &QAction::triggered, this, &mainform::checkdel_Click);
    // datadel and checkdel share one handler, and both ask before deleting.
    connect(datadel, &QAction::triggered, this, &mainform::checkdel_Click);
    connect(view, &QAction::triggered, this, &mainform::view_Click);
    connect(undo, &QAction::triggered, this, &mainform::undo_Click);
    connect(redo, &QAction::triggered, this, &mainform::redo_Click);
    connect(transfer, &QAction::triggered, this, &mainform::transfer_Click);
    connect(helpfile, &QAction::triggered, this, &mainform::helpfile_Click);
    connect(kestohp, &QAction::triggered, this, &mainform::kestohp_Click);
    connect(vecsoft, &QAction::triggered, this, &mainform::vecsoft_Click);
    connect(versionview, &QAction::triggered, this, &mainform::versionview_Click);

    connect(toolsetting, &QAction::triggered, this, &mainform::toolsetting_Click);

    connect(out, &QAction::triggered, this, &mainform::out_Click);
    connect(toolsyukei, &QAction::triggered, this, &mainform::toolsyukei_Click);
    connect(restore, &QAction::triggered, this, &mainform::restore_Click);
    connect(importStatement, &QAction::triggered, this, &mainform::importStatement_Click);
    connect(toolhousehold, &QAction::triggered, this, &mainform::toolhousehold_Click);
    connect(search, &QAction::triggered, this, &mainform::search_Click);
    connect(toolgraph, &QAction::triggered, this, &mainform::toolgraph_Click);
}

QString mainform::panelText(int panel) const
{
    // Panels count from 1 to 6, so panel 1 is panels[0].
    return panels[size_t(panel - 1)]->text();
}

void mainform::setPanelText(int panel, const QString& text)
{
    panels[size_t(panel - 1)]->setText(text);
}

bool mainform::isReady() const
{
    // Only a leading number of 0 means ready; "1" or any other text keeps the handlers quiet.
    return leadingNumber(Combo1->property("Tag").toString()) == 0;
}

void mainform::setReady(bool ready)
{
    Combo1->setProperty("Tag", ready ? QStringLiteral("0") : QStringLiteral("1"));
}

double mainform::windowWidthTwips() const { return Twips::fromPixels(width()); }
double mainform::windowHeightTwips() const { return Twips::fromPixels(height()); }

void mainform::Form_Load()
{
    setWindowTitle(QStringLiteral("Orlaby ver,") + Version::numberText());
    // Every stored size is held to the screen: one written by a bigger screen, or by hand,
    // must not make a window that cannot be used.
    const QSizeF room = Ui::availableTwips(this);
    // Each side is read from settings and held within its share of the screen. The window is not
    // ready yet, so this resize neither runs Form_Resize nor overwrites the stored sizes.
    resize(Twips::toPixels(storedSize(Settings::kSizeW, Settings::kDefaultSizeW, room.width())),
           Twips::toPixels(storedSize(Settings::kSizeH, Settings::kDefaultSizeH, room.height())));
    // The list and the strip fit in the window as well: beyond it they could not be seen.
    const double inWidth = std::min(room.width(), windowWidthTwips());
    const double inHeight = std::min(room.height(), windowHeightTwips());
    ListView1->resize(Twips::toPixels(storedSize(Settings::kListSizeW, Settings::kDefaultListSizeW, inWidth)),
                      Twips::toPixels(storedSize(Settings::kListSizeH, Settings::kDefaultListSizeH, inHeight)));
    // The strip keeps its designed height; only its width is stored.
    Frame1->resize(Twips::toPixels(storedSize(Settings::kFrameSizeW, Settings::kDefaultFrameSizeW, inWidth)), Frame1->height());
    setColumnWidthsFromList();
}

int mainform::dateColumnNeed() const
{
    // The check box, the widest date and the item's margins on both sides.
    const QStyle* style = ListView1->style();
    // With a 13 px indicator, a focus margin of 2 (3 with the extra pixel) and a date 70 px wide,
    // the need is 13 + 70 + 4·3 + 2 = 97 px.
    const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, ListView1);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListView1) + 1;
    const int text = ListView1->fontMetrics().horizontalAdvance(QStringLiteral("2027/12/31"));
    return indicator + text + 4 * margin + 2;
}

void mainform::setColumnWidthsFromList()
{
    // Each column takes the list's width in twips divided by its divisor. For 7095 twips, column 0
    // gets 1182.5, column 1 1290, column 5 645 and column 6 322.5. Together the seven take about
    // 98.5% of the width.
    static constexpr double divisors[] = { 6, 5.5, 6, 6, 6, 11, 22 };
    const double width = Twips::fromPixels(ListView1->width());
    int widths[7];
    for (int column = 0; column < 7; ++column)
        widths[column] = Twips::toPixels(width / divisors[column]);
    // A date is read whole or not at all: its column takes what it needs beside the check
    // box, and the note gives up the difference.
    const int need = dateColumnNeed();
    if (widths[0] < need) {
        // If column 0 gets 80 px but needs 97, column 2 loses 17 px; it stops at 0, and the total
        // then grows.
        widths[2] = std::max(0, widths[2] - (need - widths[0]));
        widths[0] = need;
    }
    for (int column = 0; column < 7; ++column)
        ListView1->setColumnWidth(column, widths[column]);
}

void mainform::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Resizes before the window is ready, the load's own among them, must not store sizes.
    if (isReady())
        Form_Resize();
}

void mainform::Form_Resize()
{
    // The previous size as the load took it, so that a stored size the load refused moves
    // nothing here either.
    const QSizeF room = Ui::availableTwips(this);
    // The previous sizes come from the store, which each earlier Form_Resize rewrote, so only the
    // change since the last step moves the list.
    const double previousHeight = storedSize(Settings::kSizeH, Settings::kDefaultSizeH, room.height());
    const double previousWidth = storedSize(Settings::kSizeW, Settings::kDefaultSizeW, room.width());
    const double width = windowWidthTwips();
    const double height = windowHeightTwips();

    // A size the list cannot take (it would shrink below nothing) leaves it as it was.
    const double listHeight = Twips::fromPixels(ListView1->height()) + height - previousHeight;
    if (listHeight >= 0)
        ListView1->resize(ListView1->width(), Twips::toPixels(listHeight));
    const double listWidth = Twips::fromPixels(ListView1->width()) + width - previousWidth;
    if (listWidth >= 0)
        ListView1->resize(Twips::toPixels(listWidth), ListView1->height());
    const double frameWidth = Twips::fromPixels(Frame1->width()) + width - previousWidth;
    if (frameWidth >= 0)
        Frame1->resize(Twips::toPixels(frameWidth), Frame1->height());

    // A store that cannot be written stays quiet here: sizes lose nothing of the user's
    // records, and a message at every resize step would make the window unusable.
    SettingsStore::write(Settings::kMainform, { { Settings::kSizeW, sizeText(width) },
                                                { Settings::kSizeH, sizeText(height) },
                                                { Settings::kListSizeH, sizeText(Twips::fromPixels(ListView1->height())) },
                                                { Settings::kListSizeW, sizeText(Twips::fromPixels(ListView1->width())) },
                                                { Settings::kFrameSizeW, sizeText(Twips::fromPixels(Frame1->width())) } });

    // Automatic widths stay on until the user stores anything but 1.
    const std::optional<QString> autowms = SettingsStore::value(Settings::kSetting, Settings::kAutoWms);
    // An absent key or a non-number keeps automatic widths. A stored "0" returns here, while "1"
    // recomputes the columns.
    if (autowms) {
        const std::optional<double> on = strictNumber(*autowms);
        if (on && *on != 1)
            return;
    }
    setColumnWidthsFromList();
}

void mainform::closeEvent(QCloseEvent* event)
{
    // The close is accepted first, then the same CloseAndEnd as ファイル → 終了 runs.
    event->accept();
    Form_Unload();
}

void mainform::Form_Unload()
{
    CloseAndEnd(m_app);
}

// Refreshes only the list and panels 4 to 6; panels 1 to 3 keep their figures, as the filter
// test's marker shows.
void mainform::filterRefresh()
{
    FillLedgerList(m_app);
    UpdateListPanels(m_app);
}

void mainform::Combo1_Click()
{
    if (isReady())
        filterRefresh();
}

void mainform::Combo2_Click()
{
    if (isReady())
        filterRefresh();
}

void mainform::Combo3_Click()
{
    if (isReady())
        filterRefresh();
}

void mainform::Combo5_Click()
{
    // Unlike the year, month and category lists, the day list refreshes the whole place, panels 1
    // to 3 included.
    if (isReady())
        RefreshShownPlace(m_app);
}

void mainform::Combo4_Click()
{
    if (!isReady())
        return;
    // The newly selected place is opened before the refresh lists it.
    OpenShownPlace(m_app);
    RefreshShownPlace(m_app);
}

void mainform::Command3_Click()
{
    // No question here, unlike checkdel_Click.
    DeleteCheckedEntries(m_app);
}

void mainform::checkdel_Click()
{
    const auto answer = Ui::showMessage({ this, QStringLiteral("チェックされているデータを削除してもよろしいですか？"),
                                          QStringLiteral("確認"), QMessageBox::Ok | QMessageBox::Cancel });
    // Only Ok deletes; Cancel or closing the box leaves the ticks in place.
    if (answer == QMessageBox::Ok)
        DeleteCheckedEntries(m_app);
}

void mainform::view_Click()
{
    RefreshShownPlace(m_app);
}

void mainform::undo_Click()
{
    UndoLastChange(m_app);
}

void mainform::redo_Click()
{
    RedoLastChange(m_app);
}

void mainform::transfer_Click()
{
    OpenTransferForm(m_app);
}

void mainform::end_Click()
{
    CloseAndEnd(m_app);
}

void mainform::helpfile_Click()
{
    ShowHelp(m_app);
}

void mainform::kestohp_Click()
{
    OpenLink(Links::kHomePage);
}

void mainform::vecsoft_Click()
{
    OpenLink(Links::kDownloadPage);
}

void mainform::versionview_Click()
{
    ShowAboutBox(m_app);
}

void mainform::restore_Click()
{
    ShowRestoreWindow(m_app);
}

void mainform::importStatement_Click()
{
    OpenImportWindow(m_app);
}

void mainform::search_Click()
{
    ShowSearchWindow(m_app);
}

void mainform::toolsetting_Click()
{
    // Created on first use and kept in m_app.settingAll; later calls bring the same window
    // forward.
    if (!m_app.settingAll)
        m_app.settingAll = new setting_all(m_app);
    m_app.settingAll->show();
    m_app.settingAll->raise();
    m_app.settingAll->activateWindow();
}

bool mainform::eventFilter(QObject* watched, QEvent* event)
{
    // Only the list's viewport is watched, and every event goes on to QMainWindow::eventFilter, so
    // nothing is consumed here.
    if (watched == ListView1->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // Each press overwrites the stamp, so the guard always gets the latest press.
            m_listPressTime = static_cast<QMouseEvent*>(event)->timestamp();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            ListView1_MouseUp();
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // A double click on a row arrives as doubleClicked; where no row is, only here.
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            // An invalid index means empty space below the rows; a double click there opens a new
            // entry too.
            if (!ListView1->indexAt(at).isValid())
                ListView1_DblClick();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void mainform::ListView1_ItemClick(const QModelIndex& item)
{
    // Only a row the ledger still holds: the listing may lag behind a change until rebuilt.
    const PlaceTable* table = listModel->table();
    // An invalid index, no table, a closed table, a row beyond the listing or an index past the
    // table's count each leave without opening anything.
    if (!item.isValid() || !table || !table->isOpen() || item.row() >= int(listModel->rows().size())
        || listModel->rows()[size_t(item.row())] >= table->count())
        return;
    try {
        // Set before opening, so the release that follows shows the editor.
        ListView1->setProperty("Tag", QStringLiteral("1"));
        // The editor is opened on the entry's id here but only shown at the release.
        OpenEntryEditor(m_app, kExistingEntry, table->id(listModel->rows()[size_t(item.row())]));
        if (m_app.inputData)
            m_app.inputData->Check1->setProperty("Tag", QStringLiteral("1"));
    } catch (const std::exception& error) {
        Ui::showMessage({ this, QStringLiteral("データを開けませんでした。\n") + QString::fromUtf8(error.what()),
                          QStringLiteral("エラー"), QMessageBox::Ok, QMessageBox::Warning });
    }
}

void mainform::ListView1_MouseUp()
{
    // Only a release after a press that opened an existing entry goes on; any other release ends
    // here.
    if (leadingNumber(ListView1->property("Tag").toString()) != 1)
        return;
    if (m_app.inputData) {
        ShowEntryEditor(m_app);
        // The editor may now sit under the pointer, in the way of a double click's second click.
        if (m_listPressTime)
            m_secondClickGuard->arm(m_app.inputData.data(), *m_listPressTime);
    }
    // Stamp and Tag are reset, so a later release without a fresh press on a row shows nothing.
    m_listPressTime.reset();
    ListView1->setProperty("Tag", QStringLiteral("0"));
}

void mainform::ListView1_DblClick()
{
    try {
        // Opens the editor for a new entry and shows it at once, unlike a press on a row.
        OpenEntryEditor(m_app, kNewEntry, -1);
        ShowEntryEditor(m_app);
        m_app.inputData->Check1->setProperty("Tag", QStringLiteral("1"));
    } catch (const std::exception& error) {
        Ui::showMessage({ this, QStringLiteral("入力画面を開けませんでした。\n") + QString::fromUtf8(error.what()),
                          QStringLiteral("エラー"), QMessageBox::Ok, QMessageBox::Warning });
    }
}

void mainform::out_Click()
{
    // This handler and the ones below each pass the App on to its window's procedure.
    ShowExportDialog(m_app);
}

void mainform::toolsyukei_Click()
{
    ShowYearSummary(m_app);
}

void mainform::toolhousehold_Click()
{
    ShowHousehold(m_app);
}

void mainform::toolgraph_Click()
{
    ShowGraphWindow(m_app);
}
