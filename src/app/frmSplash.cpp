/*
 * Builds the frameless splash window at a fixed design size and puts one label in it at a 120-twip
 * margin. The label shows a picture painted in code, not loaded from a file. picture draws on a
 * white 371 × 171 pixmap: a colour band over the top 64 pixels, a small book mark, the program
 * name and a version line, a two-line note, the home page text and a one-pixel frame.
 */
#include "app/frmSplash.h"

#include "about/Links.h"
#include "core/Twips.h"
#include "app/UiSupport.h"
#include "core/Version.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
    , Image1(new QLabel(this))
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(Twips::toPixels(5775), Twips::toPixels(2790));
    Ui::setBackground(this, Qt::white);
    Image1->setObjectName(QStringLiteral("Image1"));
    Ui::place(Image1, 120, 120, 5565, 2565);
    Image1->setPixmap(picture());
    // Centred on the primary screen's available area; without a primary screen the window stays
    // where it was placed.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QPixmap frmSplash::picture()
{
    QPixmap pixmap(371, 171);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient band(0, 0, 371, 0);
    band.setColorAt(0, Ui::vbColor(0x00FFC0C0));
    band.setColorAt(1, Ui::vbColor(0x00C0C0FF));
    // The gradient runs left to right across the pixmap's whole width, and the band fills only its
    // top 64 pixels.
    painter.fillRect(0, 0, 371, 64, band);

    // A small ledger book: the program's mark.
    painter.setPen(QPen(Ui::vbColor(0x00004000), 2));
    painter.setBrush(QColor(255, 128, 0));
    painter.drawRoundedRect(14, 10, 36, 44, 4, 4);
    painter.setPen(QPen(Qt::white, 2));
    // Draws three white lines across the book, at y = 22, 32 and 42.
    for (int y = 22; y <= 42; y += 10)
        painter.drawLine(22, y, 42, y);

    painter.setFont(Ui::designFont(26, true));
    painter.setPen(Ui::vbColor(0x00004000));
    painter.drawText(QRect(62, 6, 300, 44), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orlaby"));
    painter.setFont(Ui::designFont(10));
    painter.setPen(Qt::blue);
    painter.drawText(QRect(62, 44, 300, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("家計簿ソフト  version %1").arg(Version::numberText()));

    painter.setFont(Ui::designFont(9));
    painter.setPen(Qt::black);
    // The explicit newline always splits the note in two, and TextWordWrap also wraps any line
    // wider than 345 pixels.
    painter.drawText(QRect(14, 76, 345, 56), Qt::AlignLeft | Qt::TextWordWrap,
                     QStringLiteral("このソフトはフリーソフトです。自由にお使いください。\n"
                                    "再配布の際は作者までご連絡ください。"));
    painter.setPen(Qt::red);
    painter.drawText(QRect(14, 138, 345, 20), Qt::AlignLeft | Qt::AlignVCenter, Links::kHomePage);
    painter.setPen(QPen(Ui::vbColor(0x00C0C0FF), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, 370, 170);
    return pixmap;
}
