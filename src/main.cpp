#include "app/App.h"
#include "app/Main.h"
#include "core/QtTranslation.h"
#include "app/UiSupport.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orlaby"));
    installQtJapanese(application);
    QApplication::setFont(Ui::designFont(9));
    std::unique_ptr<App> app = Main(QCoreApplication::applicationDirPath());
    if (!app)
        return 1; // another running Orlaby holds the ledger; the user has been told
    return QApplication::exec();
}
