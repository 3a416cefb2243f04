/*
 * Lays out widgets from design sizes given in twips and turns colors packed as 0xBBGGRR into
 * QColor. It fills the palette roles a widget paints with, builds the design font, and shows
 * message boxes. One answerer, stored for the whole process, can take the place of the dialog:
 * once setMessageAnswerer stores a non-empty function, showMessage hands every request to it
 * instead of opening a box.
 */
#include "core/UiSupport.h"

#include "core/Twips.h"

#include <QPalette>
#include <QWidget>

namespace {
// A function-local static, so showMessage and setMessageAnswerer share one instance; it stays
// empty until an answerer is stored.
Ui::MessageAnswerer& answerer()
{
    static Ui::MessageAnswerer instance;
    return instance;
}
}

void Ui::place(QWidget* widget, double left, double top, double width, double height)
{
    // Each twip value is rounded separately to whole pixels, 15 twips each: 1440 twips gives 96
    // pixels, and 20 twips gives 1.33, which rounds to 1.
    widget->setGeometry(Twips::toPixels(left), Twips::toPixels(top), Twips::toPixels(width), Twips::toPixels(height));
}

void Ui::placeAt(QWidget* widget, double left, double top)
{
    widget->move(Twips::toPixels(left), Twips::toPixels(top));
}

QColor Ui::vbColor(unsigned int bgr)
{
    // The low byte is red, the next is green and the third is blue, so 0x0000FF gives pure red and
    // 0xFF0000 gives pure blue; the top byte is ignored.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

void Ui::setBackground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Button, color);
    widget->setPalette(palette);
    // Without auto-fill the Window color set above would not be painted behind the widget.
    widget->setAutoFillBackground(true);
}

void Ui::setForeground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

QFont Ui::designFont(double pointSize, bool bold)
{
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QMessageBox::StandardButton Ui::showMessage(const MessageRequest& request)
{
    if (answerer())
        return answerer()(request);
    QMessageBox box(request.icon, request.title, request.text, request.buttons, request.parent);
    // Ok becomes the default button only when the request offers it; otherwise the box's own
    // choice stands.
    if (request.buttons & QMessageBox::Ok)
        box.setDefaultButton(QMessageBox::Ok);
    return QMessageBox::StandardButton(box.exec());
}

void Ui::setMessageAnswerer(MessageAnswerer newAnswerer)
{
    answerer() = std::move(newAnswerer);
}
