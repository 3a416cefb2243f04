/*
 * Tests version formatting and the help menu inside a running program. Shell's opener is replaced
 * so that the desktop is never called and every URL handed to it is recorded. Each test starts the
 * program on a temporary ledger, with its own scoped settings and a fixed date. It triggers menu
 * actions or mouse events, then checks the recorded URLs and the messages that MessageRecorder
 * captured. TearDown destroys the program before it restores the real opener.
 */
#include "about/AboutProcedures.h"
#include "about/Links.h"
#include "about/Shell.h"
#include "about/about.h"
#include "app/App.h"
#include "app/Main.h"
#include "core/Version.h"
#include "ledger/mainform.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace TestSupport;

namespace {

TEST(VersionText, JoinsMinorAndRevisionWithNothingBetween)
{
    struct Row {
        const char* name;
        int major, minor, revision;
        const char* text;
    };
    // The expected texts show minor and revision joined with nothing between them: 2, 0, 12 gives
    // "2.012", and 1, 6, 0 gives "1.60".
    const Row rows[] = {
        { "this build", Version::kMajor, Version::kMinor, Version::kRevision, "1.65" },
        { "2.0 revision 12", 2, 0, 12, "2.012" },
        { "1.6 revision 0", 1, 6, 0, "1.60" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Version::numberText(row.major, row.minor, row.revision), QString::fromLatin1(row.text));
    }
}

// A running program whose desktop calls are recorded instead of made.
class HelpMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Returning true means the desktop accepted the target, so ShowHelp never falls back to
        // telling the user where the page is.
        Shell::setOpener([this](const QUrl& target) {
            m_opened.append(target);
            return true;
        });
        m_app = Main(m_ledger.dir());
        m_app->endProgram = [] {};
    }

    // The program is torn down while the recording opener is still installed, and only then is the
    // real opener restored.
    void TearDown() override
    {
        m_app.reset();
        Shell::setOpener({});
    }

    about* openAboutBox()
    {
        // versionview runs ShowAboutBox. aboutBox becomes null again once the box is deleted, so
        // null here means no box was shown.
        m_app->main->versionview->trigger();
        about* box = m_app->aboutBox;
        if (box) {
            // Waits until the box is on screen, so that the simulated clicks reach it.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
        }
        return box;
    }

    void writeHelpPage()
    {
        // The help lookup is expected to find ldg.html in the ledger folder, as the tests that
        // open the page confirm.
        QFile page(QDir(m_ledger.dir()).filePath(QStringLiteral("ldg.html")));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body>ヘルプ</body></html>");
    }

    TempLedger m_ledger;
    ScopedSettings m_settings;
    ScopedToday m_today { QDate(2024, 5, 10) };
    std::unique_ptr<App> m_app;
    QList<QUrl> m_opened;
};

TEST_F(HelpMenuTest, HelpWithoutPageSaysSoAndLeavesTheDesktopAlone)
{
    MessageRecorder messages;
    m_app->main->helpfile->trigger();

    EXPECT_TRUE(m_opened.isEmpty());
    ASSERT_EQ(messages.requests().size(), 1);
    const Ui::MessageRequest& shown = messages.requests().first();
    EXPECT_EQ(shown.text, QStringLiteral("ﾍﾙﾌﾟの目次を表示できません。 このﾌﾟﾛｼﾞｪｸﾄに関連付けられたﾍﾙﾌﾟが存在しません。"));
    // The message takes the main window's caption as its title, and that caption is this text in
    // this build.
    EXPECT_EQ(shown.title, QStringLiteral("Orlaby ver,1.65"));
    EXPECT_EQ(shown.title, m_app->main->windowTitle());
    EXPECT_EQ(shown.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(shown.icon, QMessageBox::Information);
}

TEST_F(HelpMenuTest, HelpPageBesideTheProgramIsOpenedAsAFile)
{
    writeHelpPage();
    MessageRecorder messages;
    m_app->main->helpfile->trigger();

    EXPECT_TRUE(messages.requests().isEmpty());
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened.first(), QUrl::fromLocalFile(QDir(m_ledger.dir()).filePath(QStringLiteral("ldg.html"))));
}

TEST_F(HelpMenuTest, AnErrorRaisedWhileOpeningHelpIsShownAndStopsThere)
{
    writeHelpPage();
    // A throwing opener takes the std::exception branch: the message is the exception's text, with
    // the default Ok button and no icon.
    Shell::setOpener([](const QUrl&) -> bool { throw std::runtime_error("no desktop"); });
    MessageRecorder messages;
    m_app->main->helpfile->trigger();

    ASSERT_EQ(messages.requests().size(), 1);
    EXPECT_EQ(messages.requests().first().text, QStringLiteral("no desktop"));
    EXPECT_EQ(messages.requests().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(messages.requests().first().icon, QMessageBox::NoIcon);
}

TEST_F(HelpMenuTest, WithoutABrowserTheUserIsToldWhereThePageIs)
{
    writeHelpPage();
    // An opener that refuses at once makes ShowHelp call tellWhere immediately.
    Shell::setOpener([](const QUrl&) { return false; });
    MessageRecorder messages;
    m_app->main->helpfile->trigger();

    ASSERT_EQ(messages.requests().size(), 1);
    EXPECT_TRUE(messages.requests().first().text.contains(QDir(m_ledger.dir()).filePath(QStringLiteral("ldg.html"))))
        << messages.requests().first().text.toStdString();
}

TEST_F(HelpMenuTest, ADesktopThatFindsNoBrowserLaterIsToldToo)
{
    writeHelpPage();
    // The desktop's own opener, as on a machine without a browser: it starts, then says so.
    QTemporaryDir bin;
    QFile fake(QDir(bin.path()).filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    // Exit code 3 is the one Shell::open treats as "no program for the target".
    fake.write("#!/bin/sh\nexit 3\n");
    fake.close();
    fake.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // Putting the fake's folder first in PATH makes findExecutable pick the fake, and clearing the
    // opener sends Shell::open down its xdg-open branch.
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + oldPath);
    Shell::setOpener({});
    MessageRecorder messages;
    m_app->main->helpfile->trigger();
    // Waits at most 100 × 50 ms = 5 s for the child process to finish and the message to be shown.
    for (int wait = 0; wait < 100 && messages.requests().isEmpty(); ++wait)
        QTest::qWait(50);
    // PATH is restored before the assertions, so a failed assertion cannot leave it changed.
    qputenv("PATH", oldPath);
    ASSERT_EQ(messages.requests().size(), 1);
    EXPECT_TRUE(messages.requests().first().text.contains(QDir(m_ledger.dir()).filePath(QStringLiteral("ldg.html"))));
}

TEST_F(HelpMenuTest, HomePageItemsOpenTheirLinks)
{
    struct Row {
        const char* name;
        // A pointer to a mainform member, so that one loop can test each menu action.
        QAction* mainform::*item;
        QString target;
    };
    const Row rows[] = {
        { "kestohp", &mainform::kestohp, Links::kHomePage },
        { "vecsoft", &mainform::vecsoft, Links::kDownloadPage },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_opened.clear();
        QAction* item = (*m_app->main).*row.item;
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        ASSERT_EQ(m_opened.size(), 1);
        EXPECT_EQ(m_opened.first(), QUrl(row.target));
    }
}

TEST_F(HelpMenuTest, VersionItemShowsOneOwnerlessAboutBoxWithTheVersion)
{
    about* box = openAboutBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->parentWidget(), nullptr);
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("バージョン情報"));
    EXPECT_EQ(box->Label2->text(), QStringLiteral("version 1.65"));
    EXPECT_EQ(box->Label4->text(), Links::kMailAddress);
    EXPECT_EQ(box->Label5->text(), Links::kShortHomePage);
    EXPECT_EQ(box->Label6->text(), Links::kHomePage);

    // A second trigger shows the same box again instead of making a new one.
    EXPECT_EQ(openAboutBox(), box);
}

TEST_F(HelpMenuTest, ADoubleClickOnALinkOpensItOnce)
{
    about* box = openAboutBox();
    ASSERT_NE(box, nullptr);
    // What the window system delivers for a double-click: press, release, press, the
    // double-click itself, release.
    QLabel* link = box->Label6;
    const QPointF at = link->rect().center();
    const QPointF global = link->mapToGlobal(at);
    for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                                     QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease }) {
        // A release holds no button and every other event holds the left one, as real events from
        // the window system do.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(link, &event);
    }
    EXPECT_EQ(m_opened, QList<QUrl>({ QUrl(Links::kHomePage) }));
    // The next click after it opens again.
    QTest::mouseClick(box->Label6, Qt::LeftButton, {}, box->Label6->rect().center());
    EXPECT_EQ(m_opened.size(), 2);
}

TEST_F(HelpMenuTest, AboutBoxClosesOnItsSurfaceAndCloseButNotOnLinks)
{
    struct Row {
        const char* name;
        const char* control; // empty: the box's own surface
        QString opens;       // empty: nothing
        bool closes;
    };
    const Row rows[] = {
        { "surface", "", QString(), true },
        { "閉じる", "Label8", QString(), true },
        { "mail link", "Label4", Links::kMailLink, false },
        { "short home page", "Label5", Links::kShortHomePage, false },
        { "home page", "Label6", Links::kHomePage, false },
        { "notice", "Label3", QString(), false },
        { "picture", "Image1", QString(), false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_opened.clear();
        about* box = openAboutBox();
        ASSERT_NE(box, nullptr);
        if (*row.control) {
            auto* target = box->findChild<QWidget*>(QString::fromLatin1(row.control));
            ASSERT_NE(target, nullptr);
            QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        } else {
            // A spot of the background that no control covers.
            ASSERT_EQ(box->childAt(4, 4), nullptr);
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, 4));
        }
        // The box deletes itself on close through a deferred delete. Flushing those deletes lets
        // aboutBox read as null when the box has closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(m_app->aboutBox.isNull(), row.closes);
        if (row.opens.isEmpty()) {
            EXPECT_TRUE(m_opened.isEmpty());
        } else {
            ASSERT_EQ(m_opened.size(), 1);
            EXPECT_EQ(m_opened.first(), QUrl(row.opens));
        }
        // Closes any box still open, so that each row starts with a newly made box.
        if (m_app->aboutBox)
            m_app->aboutBox->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}
