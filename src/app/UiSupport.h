#pragma once
// Small helpers every window uses: design places in twips, design colours, the design
// font, and message boxes that tests can answer.

#include <QColor>
#include <QFont>
#include <QMessageBox>
#include <QSizeF>
#include <QString>

#include <functional>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QTreeView;
class QWidget;

namespace Ui {
// Places a control at a design position given in twips.
void place(QWidget* widget, double left, double top, double width, double height);
void placeAt(QWidget* widget, double left, double top);
// A design colour written as &H00BBGGRR&.
QColor vbColor(unsigned int bgr);
// Background and text colours of a control.
void setBackground(QWidget* widget, const QColor& color);
void setForeground(QWidget* widget, const QColor& color);
// A push button of the design: named, captioned and placed in twips.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, double left, double top, double width, double height);
// A list view in report mode: plain rows selected whole, no editing in place.
void setUpReportView(QTreeView* view);
// "ＭＳ Ｐゴシック" of the design, which is IPAPGothic here.
QFont designFont(double pointSize = 9, bool bold = false);
// The room the window's screen leaves for windows, in twips; without a screen, no limit.
QSizeF availableTwips(const QWidget* window);
// Lifts the length limit of every line edit in the window, editable combo boxes' included:
// Qt's default of 32767 characters would cut a longer stored text when it is shown, and
// saving it unchanged would then store the cut text. Call once the controls are built.
void keepWholeTexts(QWidget* window);
// The month view every date picker shows: Japanese month and day names, weeks from Sunday,
// no week numbers (they would not fit the design's width).
void setUpJapaneseCalendar(QCalendarWidget* calendar);

// A figure that does not fit its label is shown whole in the label's tool tip, after the
// tip the label already has; the tip follows every later text and size of the label.
void showWholeFigureInTip(QLabel* label);

// A message box. Tests install an answerer, so that nothing waits for a click.
struct MessageRequest {
    QWidget* parent = nullptr;
    QString text;
    QString title;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};
using MessageAnswerer = std::function<QMessageBox::StandardButton(const MessageRequest&)>;
QMessageBox::StandardButton showMessage(const MessageRequest& request);
// Installs an answerer; an empty one goes back to real message boxes.
void setMessageAnswerer(MessageAnswerer answerer);
}
