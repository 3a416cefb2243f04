/*
 * Builds the about box as a top-level dialog of fixed size and lays out its labels with Ui::place.
 * Every label is made through makeLabel, so this widget filters its mouse events: eventFilter
 * swallows each press and release on a label and sends a left click to the matching handler. The
 * link handlers pass addresses to OpenLink, and "閉じる" closes the box. Clicks on the bare surface
 * reach mousePressEvent and mouseReleaseEvent, which also close it. Two flags carry state between
 * events: one for a press begun on the surface, and one for the release that ends a double-click
 * on a label.
 */
#include "about/about.h"

#include "about/AboutProcedures.h"
#include "about/Links.h"
#include "core/Twips.h"
#include "app/UiSupport.h"
#include "core/Version.h"

#include <QMouseEvent>
#include <QPainter>
#include <utility>

namespace {
const QColor kSurfaceColor = Ui::vbColor(0x00FFC0C0);
const QColor kTitleColor = Ui::vbColor(0x000080FF);
const QColor kNoticeColor = Ui::vbColor(0x0080C0FF);
}

about::about(QWidget* parent)
    : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setFont(Ui::designFont(9));
    setFixedSize(Twips::toPixels(4905), Twips::toPixels(3150));
    Ui::setBackground(this, kSurfaceColor);

    // Made with makeLabel like the others, so a click on the picture is swallowed and does not
    // close the box.
    Image1 = makeLabel("Image1", QString());
    Image1->setPixmap(picture());
    Ui::place(Image1, 240, 240, 480, 480);

    Label1 = makeLabel("Label1", QStringLiteral("Orlaby"));
    Label1->setFont(Ui::designFont(18, true));
    Ui::setForeground(Label1, kTitleColor);
    Ui::place(Label1, 1080, 240, 3180, 360);

    // This text is only a placeholder; Form_Load replaces it with the current version number.
    Label2 = makeLabel("Label2", QStringLiteral("version 1.60"));
    Ui::setForeground(Label2, Qt::blue);
    Ui::place(Label2, 3240, 720, 1170, 225);

    Label3 = makeLabel("Label3", QStringLiteral("このソフトはフリーソフトです。どなたでも無料でお使いいただけます。"
                                                "再配布される場合は、作者までメールでお知らせください。"));
    Label3->setWordWrap(true);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Ui::place(Label3, 480, 1080, 3885, 795);

    Label7 = makeLabel("Label7", QStringLiteral("商用での再配布や複製をされる場合は、必ず事前に作者までメールでご連絡ください。"));
    Label7->setWordWrap(true);
    Label7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Ui::setBackground(Label7, kNoticeColor);
    Ui::place(Label7, 480, 1920, 3765, 420);

    Label5 = makeLabel("Label5", Links::kShortHomePage);
    Ui::place(Label5, 1560, 2400, 1800, 180);
    Label6 = makeLabel("Label6", Links::kHomePage);
    Ui::place(Label6, 1800, 2640, 2580, 180);
    Label4 = makeLabel("Label4", Links::kMailAddress);
    Ui::place(Label4, 2400, 2880, 2310, 225);
    // The three link labels share the red foreground and the pointing-hand cursor.
    for (QLabel* link : { Label4, Label5, Label6 }) {
        Ui::setForeground(link, Qt::red);
        link->setCursor(Qt::PointingHandCursor);
    }

    Label8 = makeLabel("Label8", QStringLiteral("閉じる"));
    Ui::setBackground(Label8, Qt::white);
    Label8->setCursor(Qt::PointingHandCursor);
    Ui::place(Label8, 120, 2760, 945, 225);

    // Must run last, because it writes into Label2, which has to exist by then.
    Form_Load();
}

QLabel* about::makeLabel(const char* name, const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(QString::fromLatin1(name));
    // Routes this label's mouse events through eventFilter; that filter acts only on labels whose
    // parent is this widget.
    label->installEventFilter(this);
    return label;
}

void about::Form_Load()
{
    Label2->setText(QStringLiteral("version ") + Version::numberText());
}

void about::mousePressEvent(QMouseEvent* event)
{
    // Any other button clears the flag, so a right press followed by a left release does not close
    // the box.
    m_surfacePressed = event->button() == Qt::LeftButton;
    event->accept();
}

void about::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a press and a release on the surface, as with any button.
    const bool clicked = m_surfacePressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared on every release, so each click needs its own press on the surface.
    m_surfacePressed = false;
    event->accept();
    // Called after the event has been accepted; closing is the last thing done with this event.
    if (clicked)
        Form_Click();
}

bool about::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    // Events for any other object go to the base class unchanged.
    if (!label || label->parent() != this)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The press only starts a new click. It is swallowed, so the surface never sees it and
        // cannot close the box.
        m_linkDoubleClicked = false;
        return true;
    case QEvent::MouseButtonDblClick:
        m_linkDoubleClicked = true;
        return true;
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // std::exchange reads the flag and clears it in one step. For press, release, press,
        // double-click, release, the first release opens the link, and the last one finds the flag
        // set and does nothing.
        const bool secondOfDouble = std::exchange(m_linkDoubleClicked, false);
        // A release by another button, or one outside the label, is swallowed without any action.
        if (secondOfDouble || mouse->button() != Qt::LeftButton || !label->rect().contains(mouse->position().toPoint()))
            return true;
        // Labels without a handler (Image1, Label1, Label2, Label3, Label7) fall through and still
        // swallow the click.
        if (label == Label4)
            Label4_Click();
        else if (label == Label5)
            Label5_Click();
        else if (label == Label6)
            Label6_Click();
        else if (label == Label8)
            Label8_Click();
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void about::Form_Click()
{
    close();
}

void about::Label4_Click()
{
    OpenLink(Links::kMailLink);
}

void about::Label5_Click()
{
    OpenLink(Links::kShortHomePage);
}

void about::Label6_Click()
{
    OpenLink(Links::kHomePage);
}

void about::Label8_Click()
{
    close();
}

QPixmap about::picture()
{
    // The program's mark, a small ledger book, as on the splash.
    QPixmap pixmap(32, 32);
    // Transparent corners let the box's background show around the rounded cover.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Ui::vbColor(0x00004000), 1.5));
    painter.setBrush(kTitleColor);
    painter.drawRoundedRect(QRectF(5, 2, 22, 28), 3, 3);
    painter.setPen(QPen(Ui::vbColor(0x00004000), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(9, 6, 14, 20));
    painter.setPen(QPen(Qt::blue, 1.2));
    // Draws four ruled lines at y = 11, 15, 19 and 23.
    for (int y = 11; y <= 23; y += 4)
        painter.drawLine(QPointF(11, y), QPointF(21, y));
    painter.setPen(QPen(Qt::red, 1.2));
    painter.drawLine(QPointF(17, 7), QPointF(17, 25));
    return pixmap;
}
