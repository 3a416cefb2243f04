#include "Form1.h"

#include <QApplication>
#include <QFont>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("regsweep"));
    // The proportional Japanese face, also for the confirmation box.
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPointSize(9);
    QApplication::setFont(font);
    Form1 window;
    window.show();
    return QApplication::exec();
}
