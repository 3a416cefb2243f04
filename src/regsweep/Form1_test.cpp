/*
 * Tests the window against a preference store redirected into a temporary folder. It covers the
 * caption format, Cancel keeping every key, and Ok removing the store's file and folder while
 * another program's store and a foreign file survive. It also covers a repeated Ok and the close
 * button. Confirmations are answered by replacing ask, so no dialog opens, and endProgram only
 * counts.
 */
#include "Form1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct StoredKey {
    const char* group;
    const char* key;
    const char* text;
};

// Keys of both of Orlaby's groups, an empty value among them (a value all the same).
constexpr StoredKey kStoredKeys[] = {
    { "mainform", "sizeW", "9000" },     { "mainform", "sizeH", "6000" },
    { "mainform", "listsizeH", "4000" }, { "mainform", "listsizeW", "8000" },
    { "mainform", "framesizeW", "8000" }, { "setting", "operator", "" },
    { "setting", "tax", "8" },           { "setting", "startdate", "1/1" },
    { "setting", "autowms", "0" },       { "setting", "autosyk", "0" },
    { "setting", "list_form1H", "5415" }, { "setting", "list_form1W", "6975" },
};

QSettings orlabyStore()
{
    // IniFormat, user scope, organisation and application "ldg" put the file at ldg/ldg.ini under
    // the redirected path, which is what storeFile names.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ldg"), QStringLiteral("ldg"));
}

QString groupedKey(const StoredKey& row)
{
    return QString::fromLatin1(row.group) + QLatin1Char('/') + QString::fromLatin1(row.key);
}

struct Question {
    QString text;
    QString title;
};

// A window over a preference store of the test's own, its confirmation answered here.
class RegsweepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setPath affects QSettings objects created afterwards, so it comes first and every store
        // in the test lives in m_home.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_home.path());
        m_form = std::make_unique<Form1>();
        m_form->endProgram = [this] { ++m_endCount; };
        m_form->show();
        // Waiting for exposure lets the simulated clicks reach the buttons.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void answer(QMessageBox::StandardButton button)
    {
        m_form->ask = [this, button](QWidget*, const QString& text, const QString& title) {
            // Each question is recorded, so a test can check it was asked once with the expected
            // text and title.
            m_questions.push_back({ text, title });
            return button;
        };
    }

    static void storeAllKeys()
    {
        QSettings store = orlabyStore();
        for (const StoredKey& row : kStoredKeys)
            store.setValue(groupedKey(row), QString::fromLatin1(row.text));
        // sync writes the file now, so it exists before the erase.
        store.sync();
    }

    QString storeFile() const { return QDir(m_home.path()).filePath(QStringLiteral("ldg/ldg.ini")); }
    QString storeFolder() const { return QDir(m_home.path()).filePath(QStringLiteral("ldg")); }

    void pressErase() { QTest::mouseClick(m_form->Command1, Qt::LeftButton); }

    void expectAskedOnce()
    {
        ASSERT_EQ(m_questions.size(), 1u);
        EXPECT_EQ(m_questions[0].text, QStringLiteral("Orlabyに関してのレジストリ情報をすべて削除します。"));
        EXPECT_EQ(m_questions[0].title, QStringLiteral("確認"));
        // Cleared so a second press can be checked the same way.
        m_questions.clear();
    }

    QTemporaryDir m_home;
    std::unique_ptr<Form1> m_form;
    std::vector<Question> m_questions;
    int m_endCount = 0;
};

TEST(RegsweepCaption, CarriesTheVersionWithNothingBetweenMinorAndRevision)
{
    struct Row {
        const char* name;
        int major, minor, revision;
        const char* caption;
    };
    // A two-digit revision shows the effect of the missing separator: 2, 0, 12 reads "2.012".
    const Row rows[] = {
        { "1.6 revision 6", 1, 6, 6, "regsweep（Orlaby） ver,1.66" },
        { "2.0 revision 12", 2, 0, 12, "regsweep（Orlaby） ver,2.012" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Form1::captionText(row.major, row.minor, row.revision), QString::fromUtf8(row.caption));
    }
    // Built outside the fixture, so it carries the defaults 1, 6, 5.
    Form1 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("regsweep（Orlaby） ver,1.65"));
}

TEST_F(RegsweepTest, CancelLeavesEveryKey)
{
    storeAllKeys();
    answer(QMessageBox::Cancel);
    pressErase();
    expectAskedOnce();

    QSettings store = orlabyStore();
    for (const StoredKey& row : kStoredKeys) {
        SCOPED_TRACE(groupedKey(row).toStdString());
        ASSERT_TRUE(store.contains(groupedKey(row)));
        EXPECT_EQ(store.value(groupedKey(row)).toString(), QString::fromLatin1(row.text));
    }
    EXPECT_TRUE(QFileInfo::exists(storeFile()));
    EXPECT_TRUE(m_form->isVisible());
}

TEST_F(RegsweepTest, OkRemovesTheWholeStoreAndNothingElse)
{
    storeAllKeys();
    // Another program's store beside it must survive.
    QSettings neighbour(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ldgx"), QStringLiteral("ldgx"));
    neighbour.setValue(QStringLiteral("setting/tax"), QStringLiteral("8"));
    neighbour.sync();

    answer(QMessageBox::Ok);
    pressErase();
    expectAskedOnce();

    EXPECT_TRUE(orlabyStore().allKeys().isEmpty());
    // The store's file and its now empty folder are both gone.
    EXPECT_FALSE(QFileInfo::exists(storeFile()));
    EXPECT_FALSE(QFileInfo::exists(storeFolder()));
    EXPECT_TRUE(QFileInfo::exists(neighbour.fileName()));
    EXPECT_EQ(QSettings(neighbour.fileName(), QSettings::IniFormat).value(QStringLiteral("setting/tax")).toString(),
              QStringLiteral("8"));
    // No message follows and the window stays open.
    EXPECT_TRUE(m_form->isVisible());
    // Erasing neither closes the window nor calls endProgram.
    EXPECT_EQ(m_endCount, 0);
}

TEST_F(RegsweepTest, SecondOkWithNothingStoredAsksAgainAndEndsQuietly)
{
    storeAllKeys();
    answer(QMessageBox::Ok);
    pressErase();
    expectAskedOnce();

    pressErase();
    // The confirmation is asked even when nothing is stored, and erasing an absent store leaves
    // everything as it was.
    expectAskedOnce();
    EXPECT_TRUE(orlabyStore().allKeys().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(storeFile()));
    EXPECT_FALSE(QFileInfo::exists(storeFolder()));
    EXPECT_TRUE(m_form->isVisible());
}

TEST_F(RegsweepTest, OkKeepsAFolderThatHoldsSomethingElse)
{
    storeAllKeys();
    // A foreign file inside the store's folder, which the erase must keep.
    QFile other(QDir(storeFolder()).filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("kept");
    other.close();

    answer(QMessageBox::Ok);
    pressErase();

    EXPECT_FALSE(QFileInfo::exists(storeFile()));
    EXPECT_TRUE(QFileInfo::exists(other.fileName()));
}

TEST_F(RegsweepTest, CloseEndsTheProgram)
{
    QTest::mouseClick(m_form->Command2, Qt::LeftButton);
    // endProgram ran once; being a counter here, it leaves the test running.
    EXPECT_EQ(m_endCount, 1);
}

}
