/*
 * Helpers that place and colour controls in design twips, build design buttons and report-style
 * list views, and send every message box through one shared answerer. showMessage asks the
 * installed answerer first and shows a real modal box only when none is set, so tests can answer
 * without clicks. FigureTip is attached to a label as a child object and keeps the label's tool
 * tip in step with whether its text fits.
 */
#include "app/UiSupport.h"

#include "core/Twips.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>
#include <QWidget>

#include <limits>

namespace {
// One answerer for the whole program, created on first use and empty until setMessageAnswerer
// installs one.
Ui::MessageAnswerer& answerer()
{
    static Ui::MessageAnswerer instance;
    return instance;
}
}

void Ui::place(QWidget* widget, double left, double top, double width, double height)
{
    // Each of the four values is converted on its own, so each is rounded separately.
    widget->setGeometry(Twips::toPixels(left), Twips::toPixels(top), Twips::toPixels(width), Twips::toPixels(height));
}

void Ui::placeAt(QWidget* widget, double left, double top)
{
    widget->move(Twips::toPixels(left), Twips::toPixels(top));
}

QPushButton* Ui::button(QWidget* parent, const char* name, const QString& caption, double left, double top, double width, double height)
{
    auto* control = new QPushButton(caption, parent);
    control->setObjectName(QString::fromLatin1(name));
    place(control, left, top, width, height);
    return control;
}

void Ui::setUpReportView(QTreeView* view)
{
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->header()->setStretchLastSection(false);
}

QColor Ui::vbColor(unsigned int bgr)
{
    // The lowest byte is red, the next green and the third blue, and the top byte is ignored:
    // 0x00123456 gives red 0x56, green 0x34 and blue 0x12.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

void Ui::setBackground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    // Window, Base and Button all take the colour, so plain widgets, input fields and buttons
    // match; auto-fill makes a plain widget paint its Window colour.
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Button, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void Ui::setForeground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    // There is no auto-fill here, because only the text colour changes.
    widget->setPalette(palette);
}

QFont Ui::designFont(double pointSize, bool bold)
{
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QSizeF Ui::availableTwips(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen) {
        // Infinite room means any design size fits while the window has no screen.
        constexpr double unlimited = std::numeric_limits<double>::infinity();
        return QSizeF(unlimited, unlimited);
    }
    const QRect room = screen->availableGeometry();
    return QSizeF(Twips::fromPixels(room.width()), Twips::fromPixels(room.height()));
}

void Ui::keepWholeTexts(QWidget* window)
{
    // findChildren searches the whole tree below the window, which is how line edits inside
    // editable combo boxes are reached.
    for (QLineEdit* box : window->findChildren<QLineEdit*>())
        box->setMaxLength(std::numeric_limits<int>::max());
}

QMessageBox::StandardButton Ui::showMessage(const MessageRequest& request)
{
    // An installed answerer takes over entirely, and no box is built.
    if (answerer())
        return answerer()(request);
    QMessageBox box(request.icon, request.title, request.text, request.buttons, request.parent);
    // Ok becomes the default button only when it is offered, so Enter picks it.
    if (request.buttons & QMessageBox::Ok)
        box.setDefaultButton(QMessageBox::Ok);
    return QMessageBox::StandardButton(box.exec());
}

void Ui::setMessageAnswerer(MessageAnswerer newAnswerer)
{
    answerer() = std::move(newAnswerer);
}

namespace {

// Watches one label: its own tip is kept aside, and the whole text joins it whenever the
// text is wider than the room the label has.
class FigureTip : public QObject {
public:
    // The label becomes the filter's parent, so the filter is deleted with the label. The tip kept
    // is the one the label has now, and a tip set later by other code is replaced at the next
    // refresh.
    FigureTip(QLabel* label)
        : QObject(label)
        , m_label(label)
        , m_ownTip(label->toolTip())
    {
        label->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A tool-tip event comes just before a tip shows, so text changed since the last resize is
        // measured then. Returning false lets the label still handle the event and show the tip.
        if (watched == m_label && (event->type() == QEvent::ToolTip || event->type() == QEvent::Resize))
            refresh();
        return false;
    }

    void refresh()
    {
        const QString text = m_label->text();
        // The text fits when its drawn width is no wider than the label's contents rectangle,
        // margins excluded.
        const bool fits = m_label->fontMetrics().horizontalAdvance(text) <= m_label->contentsRect().width();
        QString tip = m_ownTip;
        if (!fits && !text.isEmpty())
            tip = tip.isEmpty() ? text : tip + QStringLiteral("：") + text;
        // The tip is set only when it changes, so an unchanged tip is not set again.
        if (m_label->toolTip() != tip)
            m_label->setToolTip(tip);
    }

private:
    QLabel* m_label;
    QString m_ownTip;
};

}

void Ui::showWholeFigureInTip(QLabel* label)
{
    auto* tip = new FigureTip(label);
    // Refreshed at once, so the tip is right before the label is first resized or hovered.
    tip->refresh();
}

void Ui::setUpJapaneseCalendar(QCalendarWidget* calendar)
{
    calendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
}
