/*
 * Builds the fixed-size red window with a warning label and two buttons, placed from design
 * coordinates in twips. The erase button asks through the replaceable ask function and calls
 * StoreEraser::eraseWholeStore only on Ok. The close button calls endProgram, which by default
 * exits the event loop with code 0.
 */
#include "Form1.h"

#include "StoreEraser.h"

#include <QCoreApplication>
#include <QPalette>

#include <cmath>

namespace {
// Design places are in twips, 15 to the pixel at 96 dots per inch.
int toPixels(double twips)
{
    // Example: 4560 twips is 304 pixels and 1590 twips is 106.
    return int(std::lround(twips / 15.0));
}

void place(QWidget* widget, double left, double top, double width, double height)
{
    widget->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

QMessageBox::StandardButton askWithMessageBox(QWidget* parent, const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Ok);
    // exec returns the value of the standard button chosen, so the cast gives Ok or Cancel.
    return QMessageBox::StandardButton(box.exec());
}
}

QString Form1::captionText(int major, int minor, int revision)
{
    // Minor and revision sit side by side: 1, 6, 5 gives "ver,1.65".
    return QStringLiteral("regsweep（Orlaby） ver,%1.%2%3").arg(major).arg(minor).arg(revision);
}

Form1::Form1(QWidget* parent)
    : QWidget(parent)
    , ask(askWithMessageBox)
    , endProgram([] { QCoreApplication::exit(0); })
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("regsweep（Orlaby）"));
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPointSize(9);
    setFont(font);
    setFixedSize(toPixels(4560), toPixels(1590));
    // Only the window's own colour: the buttons keep their usual face on the red.
    QPalette surface = palette();
    // Only the window role turns red; the label's text is made white below.
    surface.setColor(QPalette::Window, QColor(255, 0, 0));
    setPalette(surface);
    setAutoFillBackground(true);

    Label1 = new QLabel(QStringLiteral("レジストリの意味がわからない人は、アンインストール時のみ実行してください。"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette white = Label1->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    Label1->setPalette(white);
    place(Label1, 240, 120, 4215, 375);

    Command1 = new QPushButton(QStringLiteral("書き込んだすべてのレジストリ情報を削除"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    place(Command1, 120, 600, 4335, 495);

    Command2 = new QPushButton(QStringLiteral("閉じる"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    place(Command2, 3120, 1200, 1215, 255);

    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    // Form_Load replaces the plain title set above with the versioned one.
    Form_Load();
}

void Form1::Form_Load()
{
    setWindowTitle(captionText());
}

void Form1::Command1_Click()
{
    // With no ask function set the answer is Cancel, so nothing is erased.
    const QMessageBox::StandardButton answer
        = ask ? ask(this, QStringLiteral("Orlabyに関してのレジストリ情報をすべて削除します。"), QStringLiteral("確認"))
              : QMessageBox::Cancel;
    if (answer != QMessageBox::Ok)
        return;
    StoreEraser::eraseWholeStore();
}

void Form1::Command2_Click()
{
    // An empty endProgram makes the button do nothing.
    if (endProgram)
        endProgram();
}
