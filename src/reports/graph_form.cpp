/*
 * Shows a window with three charts for one fiscal year: monthly income and expense bars with a
 * month-end balance line, expenses by slice as a pie, and year-end balances over a chosen number
 * of years. reload reads the fiscal calendar and the range of years, refills the year chooser and
 * calls refresh. refresh computes m_series from the shown place or from all places, and
 * drawMonths, drawCategories and drawTrend rebuild their charts from it alone. Clicking a bar,
 * point or slice opens that month or category in the main window's list. saveImage writes the
 * chart area as PNG or SVG.
 */
#include "reports/graph_form.h"

#include "app/App.h"
#include "app/UiSupport.h"
#include "catalog/Catalog.h"
#include "core/Clock.h"
#include "core/TextRules.h"
#include "ledger/mainform.h"
#include "search/search_form.h"

#include <QBuffer>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QToolTip>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

#include <array>
#include <cmath>

namespace {

// Used both as the window title and as the title of every message box the window shows.
const QString kTitle = QStringLiteral("グラフ");

// Neighbouring slices told apart at a glance.
const std::array<QColor, 10> kSliceColors { QColor(0x4e, 0x79, 0xa7), QColor(0xf2, 0x8e, 0x2b), QColor(0xe1, 0x57, 0x59),
                                            QColor(0x76, 0xb7, 0xb2), QColor(0x59, 0xa1, 0x4f), QColor(0xed, 0xc9, 0x48),
                                            QColor(0xb0, 0x7a, 0xa1), QColor(0xff, 0x9d, 0xa7), QColor(0x9c, 0x75, 0x5f),
                                            QColor(0xba, 0xb0, 0xac) };

// For example, a month starting 2025-04-01 reads "4月", and one starting 2025-11-15 reads "11/15〜".
QString monthLabel(const ChartMonth& month)
{
    // A year starting on the 1st names its months; otherwise the first day shows.
    if (month.first.day() == 1)
        return QStringLiteral("%1月").arg(month.first.month());
    return QStringLiteral("%1/%2〜").arg(month.first.month()).arg(month.first.day());
}

// A value axis whose labels are amounts in yen with digit grouping, at round steps that
// take in low and high (and 0).
QCategoryAxis* yenAxis(double low, double high)
{
    // The range is widened to take in 0, so bars always rise from a visible zero line.
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    // An empty range, such as 0 to 0, or a NaN bound becomes 1000 wide, so the log below has a
    // positive step to work on.
    if (!(high > low))
        high = low + 1000;
    // Aims at about five steps and takes the smallest of 1, 2, 5 or 10 times the power of ten that
    // covers the rough step. For example, 0 to 23000 gives rough 4600 and magnitude 1000; 1000 and
    // 2000 are too small, so the step is 5000.
    const double rough = (high - low) / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = magnitude;
    for (const double factor : { 1.0, 2.0, 5.0, 10.0 }) {
        step = factor * magnitude;
        if (step >= rough)
            break;
    }
    // Ends are snapped outward to multiples of the step: 0 to 23000 becomes 0 to 25000, with six
    // labels.
    const double first = std::floor(low / step) * step;
    const double last = std::ceil(high / step) * step;
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setMin(first);
    axis->setMax(last);
    axis->setStartValue(first);
    // The half-step slack keeps the last label when repeated addition drifts slightly past last.
    for (double value = first; value <= last + step / 2; value += step)
        axis->append(yenText(std::round(value)), value);
    return axis;
}

// Every chart starts with a title, no animation and 4-pixel margins.
QChart* newChart(const QString& title)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

// QChartView releases its previous chart without deleting it, so the old one is deleted here once
// the new one is shown.
void replaceChart(QChartView* view, QChart* chart)
{
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
}

} // namespace

// Qt::Window makes this a separate top-level window owned by the main window. Closing only hides
// it, so ShowGraphWindow finds the same window again.
graph_form::graph_form(App& app, QWidget* owner)
    : QWidget(owner, Qt::Window)
    , m_app(app)
{
    setObjectName(QStringLiteral("graph_form"));
    setWindowTitle(kTitle);
    setAttribute(Qt::WA_DeleteOnClose, false);

    yearChooser = new QComboBox(this);
    yearChooser->setObjectName(QStringLiteral("yearChooser"));
    yearChooser->setToolTip(QStringLiteral("表示する年度を選択してください。"));
    scopeChooser = new QComboBox(this);
    scopeChooser->setObjectName(QStringLiteral("scopeChooser"));
    scopeChooser->addItems({ QStringLiteral("表示中の場所"), QStringLiteral("すべての場所") });
    trendChooser = new QSpinBox(this);
    trendChooser->setObjectName(QStringLiteral("trendChooser"));
    // The trend covers 2 to 30 fiscal years, starting at 5.
    trendChooser->setRange(2, 30);
    trendChooser->setValue(5);
    trendChooser->setSuffix(QStringLiteral("年"));
    saveButton = new QPushButton(QStringLiteral("画像として保存…"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));

    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("年度:"), this));
    choices->addWidget(yearChooser);
    choices->addSpacing(12);
    choices->addWidget(new QLabel(QStringLiteral("対象:"), this));
    choices->addWidget(scopeChooser);
    choices->addSpacing(12);
    choices->addWidget(new QLabel(QStringLiteral("残高の推移:"), this));
    choices->addWidget(trendChooser);
    choices->addStretch(1);
    choices->addWidget(saveButton);

    charts = new QWidget(this);
    charts->setObjectName(QStringLiteral("charts"));
    charts->setAutoFillBackground(true);
    // Each view gets an empty chart until the first refresh replaces it.
    monthView = new QChartView(newChart(QString()), charts);
    categoryView = new QChartView(newChart(QString()), charts);
    trendView = new QChartView(newChart(QString()), charts);
    for (QChartView* view : { monthView, categoryView, trendView })
        view->setRenderHint(QPainter::Antialiasing);
    auto* grid = new QGridLayout(charts);
    grid->setContentsMargins(0, 0, 0, 0);
    // The month chart spans the whole top row; the pie and the trend share the bottom row.
    grid->addWidget(monthView, 0, 0, 1, 2);
    grid->addWidget(categoryView, 1, 0);
    grid->addWidget(trendView, 1, 1);
    grid->setRowStretch(0, 5);
    grid->setRowStretch(1, 4);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(charts, 1);
    resize(1100, 780);

    // The save dialog is reached through this member, so saveClicked gets its path from whatever
    // callable is stored here.
    chooseFile = [](QWidget* parent, const QString& caption, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
    };
    // Index −1, from an empty chooser, draws nothing.
    connect(yearChooser, &QComboBox::currentIndexChanged, this, [this](int index) { if (index >= 0) refresh(); });
    connect(scopeChooser, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    connect(trendChooser, &QSpinBox::valueChanged, this, [this] { refresh(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveClicked(); });
}

void graph_form::reload()
{
    // The calendar and today are read again on each reload, so a changed fiscal start or a new day
    // is taken in.
    m_calendar = FiscalCalendar::current();
    const QDate today = Clock::today();
    const auto [low, high] = chartYearRange(m_app.state.place, m_calendar, today);
    // The previous choice survives a reload; with an empty chooser, the fiscal year of today is
    // chosen.
    const int chosen = yearChooser->currentIndex() >= 0 ? yearChooser->currentData().toInt() : m_calendar.yearOf(today);
    {
        // Signals are blocked while the chooser is refilled, so the items added do not each
        // trigger a refresh; a single refresh follows.
        const QSignalBlocker block(yearChooser);
        yearChooser->clear();
        for (int year = low; year <= high; ++year)
            yearChooser->addItem(QStringLiteral("%1年度").arg(year), year);
        // A choice outside the range moves to its nearest end: 2019 with years 2021 to 2026
        // selects 2021.
        const int at = yearChooser->findData(std::clamp(chosen, low, high));
        yearChooser->setCurrentIndex(at);
    }
    refresh();
}

void graph_form::refresh()
{
    try {
        ChartRequest request { yearChooser->currentData().toInt(), m_calendar, trendChooser->value() };
        if (allPlaces())
            m_series = computeChartSeries(request, m_app.state.db(), placeNames(m_app.state.db()), &m_app.state.place);
        else
            m_series = computeChartSeries(request, m_app.state.place);
    } catch (const std::exception& error) {
        // After a failure the series is emptied, so the charts drawn below show nothing rather
        // than the previous year's figures.
        m_series = ChartSeries {};
        Ui::showMessage({ this, QStringLiteral("グラフの数字を読めませんでした。もう一度開くか、ファイルを確かめてください。\n(%1)").arg(QString::fromUtf8(error.what())),
                          kTitle, QMessageBox::Ok, QMessageBox::Warning });
    }
    drawMonths();
    drawCategories();
    drawTrend();
}

// Month k is bar position k, and the balance point of month k has x = k, so points sit over their
// bars. The hover and click handlers round x back to k.
void graph_form::drawMonths()
{
    QChart* chart = newChart(QStringLiteral("%1年度 月別の収入・支出と月末残高").arg(m_series.fiscalYear));
    auto* income = new QBarSet(QStringLiteral("収入"));
    auto* expense = new QBarSet(QStringLiteral("支出"));
    income->setColor(QColor(0x3a, 0x86, 0xc8));
    expense->setColor(QColor(0xe0, 0x6c, 0x4c));
    auto* balance = new QLineSeries;
    balance->setName(QStringLiteral("月末残高"));
    balance->setPointsVisible(true);
    balance->setColor(QColor(0x2e, 0x8b, 0x57));
    QStringList labels;
    // Flows and the balance differ in size by far: each has an axis of its own.
    double high = 0;
    double balanceLow = 0;
    double balanceHigh = 0;
    for (qsizetype k = 0; k < m_series.months.size(); ++k) {
        const ChartMonth& month = m_series.months.at(k);
        const double in = month.income.value();
        const double out = month.expense.value();
        const double closing = month.closingBalance.value();
        *income << in;
        *expense << out;
        balance->append(double(k), closing);
        labels << monthLabel(month);
        high = std::max({ high, in, out });
        balanceLow = std::min(balanceLow, closing);
        balanceHigh = std::max(balanceHigh, closing);
    }
    auto* bars = new QBarSeries;
    bars->append(income);
    bars->append(expense);
    chart->addSeries(bars);
    chart->addSeries(balance);
    auto* xAxis = new QBarCategoryAxis;
    xAxis->append(labels);
    chart->addAxis(xAxis, Qt::AlignBottom);
    // Bars are measured on the left axis and the balance line on the right, each with its own
    // scale.
    QCategoryAxis* yAxis = yenAxis(0, high);
    yAxis->setTitleText(QStringLiteral("収入・支出"));
    chart->addAxis(yAxis, Qt::AlignLeft);
    QCategoryAxis* balanceAxis = yenAxis(balanceLow, balanceHigh);
    balanceAxis->setTitleText(QStringLiteral("月末残高"));
    balanceAxis->setLabelsColor(balance->color());
    balanceAxis->setTitleBrush(balance->color());
    // Only the left axis draws grid lines, so two sets of lines do not overlap.
    balanceAxis->setGridLineVisible(false);
    chart->addAxis(balanceAxis, Qt::AlignRight);
    bars->attachAxis(xAxis);
    bars->attachAxis(yAxis);
    balance->attachAxis(xAxis);
    balance->attachAxis(balanceAxis);
    chart->legend()->setAlignment(Qt::AlignBottom);

    // The index comes from a signal, so it is checked against the current series before use.
    auto tip = [this](const QString& what, int k, double amount) {
        if (k < 0 || k >= m_series.months.size())
            return;
        QToolTip::showText(QCursor::pos(), QStringLiteral("%1 %2: %3").arg(monthLabel(m_series.months.at(k)), what, yenText(amount)), monthView);
    };
    for (QBarSet* set : { income, expense }) {
        connect(set, &QBarSet::hovered, this, [tip, set](bool on, int k) {
            if (on)
                tip(set->label(), k, set->at(k));
            else
                QToolTip::hideText();
        });
        // Clicking either bar of a month opens that month in the main list.
        connect(set, &QBarSet::clicked, this, [this](int k) { showMonth(k); });
    }
    connect(balance, &QLineSeries::hovered, this, [this, tip](const QPointF& point, bool on) {
        const int k = int(std::lround(point.x()));
        if (on && k >= 0 && k < m_series.months.size())
            tip(QStringLiteral("月末残高"), k, m_series.months.at(k).closingBalance.value());
        else
            QToolTip::hideText();
    });
    // The clicked point's x is rounded to the month index; showMonth ignores indices outside the
    // series.
    connect(balance, &QLineSeries::clicked, this, [this](const QPointF& point) { showMonth(int(std::lround(point.x()))); });
    replaceChart(monthView, chart);
}

// The title carries the year's total expense; each slice is labelled with its name, amount and
// share.
void graph_form::drawCategories()
{
    QChart* chart = newChart(QStringLiteral("費目別の支出（合計 %1）").arg(yenText(m_series.expense.value())));
    auto* pie = new QPieSeries;
    for (qsizetype i = 0; i < m_series.slices.size(); ++i) {
        const ChartSlice& part = m_series.slices.at(i);
        QPieSlice* slice = pie->append(QStringLiteral("%1  %2 (%3)").arg(part.name, yenText(part.amount.value()), shareText(part.share)),
                                       part.amount.value());
        // Colours repeat every ten slices: the eleventh slice takes the first colour again.
        slice->setColor(kSliceColors[size_t(i) % kSliceColors.size()]);
        // Hovering pulls the slice out and shows its figures; leaving puts it back and hides the
        // tip. The slice is read again by index from m_series when hovered.
        connect(slice, &QPieSlice::hovered, this, [this, slice, i](bool on) {
            slice->setExploded(on);
            if (!on) {
                QToolTip::hideText();
                return;
            }
            const ChartSlice& part = m_series.slices.at(i);
            QString text = QStringLiteral("%1: %2 (%3)").arg(part.name, yenText(part.amount.value()), shareText(part.share));
            // A slice that merges several categories, or whose name differs from its single
            // category, also lists its categories in the tip.
            if (part.categories.size() > 1 || part.categories.value(0) != part.name)
                text += QLatin1Char('\n') + part.categories.join(QStringLiteral("、"));
            QToolTip::showText(QCursor::pos(), text, categoryView);
        });
        // The slice index is passed to showSlice, which handles only slices of one category.
        connect(slice, &QPieSlice::clicked, this, [this, i] { showSlice(int(i)); });
    }
    pie->setPieSize(0.85);
    chart->addSeries(pie);
    chart->legend()->setAlignment(Qt::AlignRight);
    // With no expense in the year, the title says so instead of showing a total of zero.
    if (m_series.slices.isEmpty())
        chart->setTitle(QStringLiteral("費目別の支出（この年度の支出はありません）"));
    replaceChart(categoryView, chart);
}

void graph_form::drawTrend()
{
    // The title counts the years the series actually holds, which can differ from the spin box.
    QChart* chart = newChart(QStringLiteral("年度末残高の推移（%1年）").arg(m_series.trend.size()));
    auto* line = new QLineSeries;
    line->setName(QStringLiteral("年度末残高"));
    line->setPointsVisible(true);
    QStringList labels;
    double low = 0;
    double high = 0;
    for (qsizetype i = 0; i < m_series.trend.size(); ++i) {
        const double value = m_series.trend.at(i).closingBalance.value();
        line->append(double(i), value);
        labels << QStringLiteral("%1年度").arg(m_series.trend.at(i).fiscalYear);
        // Like the month chart, the trend axis takes in 0 as well as the lowest and highest
        // balance.
        low = std::min(low, value);
        high = std::max(high, value);
    }
    chart->addSeries(line);
    auto* xAxis = new QBarCategoryAxis;
    xAxis->append(labels);
    chart->addAxis(xAxis, Qt::AlignBottom);
    QCategoryAxis* yAxis = yenAxis(low, high);
    chart->addAxis(yAxis, Qt::AlignLeft);
    line->attachAxis(xAxis);
    line->attachAxis(yAxis);
    chart->legend()->hide();
    connect(line, &QLineSeries::hovered, this, [this](const QPointF& point, bool on) {
        // The hovered point's x is rounded back to the year index, and the index is checked before
        // use.
        const int i = int(std::lround(point.x()));
        if (on && i >= 0 && i < m_series.trend.size())
            QToolTip::showText(QCursor::pos(), QStringLiteral("%1年度末: %2").arg(m_series.trend.at(i).fiscalYear).arg(yenText(m_series.trend.at(i).closingBalance.value())), trendView);
        else
            QToolTip::hideText();
    });
    replaceChart(trendView, chart);
}

namespace {

// Compares the leading number of each item of Combo1 with the year. The first item is skipped, so
// only items from index 1 on can match.
bool offersYear(const mainform& window, int year)
{
    for (int i = 1; i < window.Combo1->count(); ++i) {
        if (leadingNumber(window.Combo1->itemText(i)) == year)
            return true;
    }
    return false;
}

} // namespace

// Opens the month's calendar year and month in the main list, with no category. A year the list
// does not offer gets a message instead, and errors from the main window are shown rather than
// passed on.
void graph_form::showMonth(int month)
{
    if (month < 0 || month >= m_series.months.size() || !m_app.main)
        return;
    const QDate first = m_series.months.at(month).first;
    if (!offersYear(*m_app.main, first.year())) {
        Ui::showMessage({ this, QStringLiteral("%1年は一覧の年にありません。その年の入力をしてから選んでください。").arg(first.year()),
                          kTitle, QMessageBox::Ok, QMessageBox::Information });
        return;
    }
    try {
        ShowInMainWindow(m_app, { QString(), first.year(), first.month(), std::nullopt });
    } catch (const std::exception& error) {
        Ui::showMessage({ this, QStringLiteral("一覧を表示できませんでした。\n(%1)").arg(QString::fromUtf8(error.what())),
                          kTitle, QMessageBox::Ok, QMessageBox::Warning });
    }
}

// Only a slice made of one category can be opened; a merged slice gets a message that lists its
// parts. The year is the calendar year in which the series starts. It is passed only when the list
// offers it, and month 0 is passed with the category name.
void graph_form::showSlice(int slice)
{
    if (slice < 0 || slice >= m_series.slices.size() || !m_app.main)
        return;
    const ChartSlice& part = m_series.slices.at(slice);
    if (part.categories.size() != 1) {
        Ui::showMessage({ this, QStringLiteral("「%1」はいくつかの費目をまとめたものです。一覧では費目を一つずつ選んでください。\n(%2)").arg(part.name, part.categories.join(QStringLiteral("、"))),
                          kTitle, QMessageBox::Ok, QMessageBox::Information });
        return;
    }
    const QString name = part.categories.constFirst();
    // A year the list does not offer leaves the year chosen as it is.
    const int year = m_series.start.year();
    try {
        // A false result means the main window's category list lacks that name.
        if (!ShowInMainWindow(m_app, { QString(), offersYear(*m_app.main, year) ? std::optional<int>(year) : std::nullopt, 0, name }))
            Ui::showMessage({ this, QStringLiteral("費目「%1」は費目の一覧にありません。").arg(name), kTitle, QMessageBox::Ok, QMessageBox::Information });
    } catch (const std::exception& error) {
        Ui::showMessage({ this, QStringLiteral("一覧を表示できませんでした。\n(%1)").arg(QString::fromUtf8(error.what())),
                          kTitle, QMessageBox::Ok, QMessageBox::Warning });
    }
}

// Returns whether the file now holds the whole image. On any failure it shows a message with the
// format, path and reason.
bool graph_form::saveImage(const QString& path)
{
    const bool asSvg = path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
    // The image is made in memory first: the SVG generator and the PNG writer each ignore
    // a write cut short, which a byte count here does not.
    QByteArray image;
    QBuffer buffer(&image);
    buffer.open(QIODevice::WriteOnly);
    bool saved = true;
    if (asSvg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        // The SVG takes the size and view box of the chart area, so the three charts keep their
        // layout.
        svg.setSize(charts->size());
        svg.setViewBox(charts->rect());
        svg.setTitle(kTitle);
        QPainter painter;
        saved = painter.begin(&svg);
        if (saved) {
            charts->render(&painter);
            saved = painter.end();
        }
    } else {
        saved = charts->grab().save(&buffer, "PNG");
    }
    buffer.close();

    // Written beside the target and put in its place only when whole, so a failed write
    // leaves an older image as it was.
    QSaveFile file(path);
    QString reason;
    // Writing stops at the first failed step: an unfinished image, an open error, a short write or
    // a failed flush.
    if (saved && file.open(QIODevice::WriteOnly) && file.write(image) == image.size() && file.flush()) {
        saved = file.commit();
        // The reason is read after commit, so a failed commit reports its own error.
        reason = file.errorString();
    } else {
        saved = false;
        reason = file.errorString();
        // cancelWriting discards the temporary file, so the target is not touched.
        file.cancelWriting();
    }
    if (!saved)
        Ui::showMessage({ this,
                          QStringLiteral("画像を保存できませんでした。以前からあるファイルはそのままです。保存先のフォルダと空き容量を確かめてください。\n(%1: %2%3)")
                              .arg(asSvg ? QStringLiteral("SVG") : QStringLiteral("PNG"), QDir::toNativeSeparators(path),
                                   reason.isEmpty() ? QString() : QStringLiteral(": ") + reason),
                          kTitle, QMessageBox::Ok, QMessageBox::Warning });
    return saved;
}

void graph_form::saveClicked()
{
    // An empty path means the dialog was cancelled.
    QString path = chooseFile(this, QStringLiteral("グラフを画像として保存"), QStringLiteral("PNG 画像 (*.png);;SVG 画像 (*.svg)"));
    if (path.isEmpty())
        return;
    // Names without a known extension get ".png": "graph" becomes "graph.png", and "a.SVG" stays
    // an SVG, since the check ignores case.
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) && !path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    saveImage(path);
}

// Keeps at most one chart window as a direct child of the main window, creating it on first use.
// Every call reloads it, so it shows the current place and date, then brings it to the front.
// Nothing happens without a main window, and any error goes to a message box over the main window.
void ShowGraphWindow(App& app)
{
    try {
        if (!app.main)
            return;
        auto* window = app.main->findChild<graph_form*>(QString(), Qt::FindDirectChildrenOnly);
        if (!window)
            window = new graph_form(app, app.main.get());
        window->reload();
        window->show();
        window->raise();
        window->activateWindow();
    } catch (const std::exception& error) {
        Ui::showMessage({ app.main.get(), QStringLiteral("グラフを表示できませんでした。\n(%1)").arg(QString::fromUtf8(error.what())),
                          kTitle, QMessageBox::Ok, QMessageBox::Warning });
    }
}
