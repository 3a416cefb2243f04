/*
 * Checks that installQtJapanese turns Qt's own texts from English into translated ones, both a
 * standard button and a file-dialog label.
 */
#include "core/QtTranslation.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

TEST(QtTranslation, StandardButtonsSpeakJapanese)
{
    QCoreApplication& application = *QCoreApplication::instance();
    ASSERT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    ASSERT_TRUE(installQtJapanese(application)) << "qt6-translations-l10n is installed by the setup script";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));

    // Each installed translator is then removed and deleted, so later tests in this process see
    // Qt's English texts again.
    for (QTranslator* translator : application.findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}
