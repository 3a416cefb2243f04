// regsweep's tests run on their own: nothing of Orlaby's test support, which would link
// Orlaby, and never the real user's preference store.

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir isolatedHome;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, isolatedHome.path());
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
