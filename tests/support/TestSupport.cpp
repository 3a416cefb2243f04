#include "TestSupport.h"

#include "core/Clock.h"
#include "core/Tables.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace TestSupport {

QString schemaScript()
{
    QFile file(QStringLiteral(ORLABY_SCHEMA));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read data/ldg.sql");
    return QString::fromUtf8(file.readAll());
}

TempLedger::TempLedger()
{
    createDatabaseFromScript(path(), schemaScript());
}

QString TempLedger::path() const { return QDir(m_dir.path()).filePath(QStringLiteral("ldg.mdb")); }

std::unique_ptr<Database> TempLedger::open() const { return std::make_unique<Database>(path()); }

ScopedSettings::ScopedSettings()
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
}

ScopedSettings::~ScopedSettings()
{
    // Back to a folder of the test run's own, never the user's store.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QDir::tempPath() + QStringLiteral("/orlaby-test-settings-none"));
}

QString ScopedSettings::iniPath() const { return QDir(m_dir.path()).filePath(QStringLiteral("ldg/ldg.ini")); }

ScopedToday::ScopedToday(const QDate& date) { Clock::setToday(date); }
ScopedToday::~ScopedToday() { Clock::setToday(QDate()); }

MessageRecorder::MessageRecorder(QMessageBox::StandardButton answer)
    : m_answer(std::make_shared<QMessageBox::StandardButton>(answer))
    , m_requests(std::make_shared<QList<Ui::MessageRequest>>())
{
    auto answerPtr = m_answer;
    auto requests = m_requests;
    Ui::setMessageAnswerer([answerPtr, requests](const Ui::MessageRequest& request) {
        requests->append(request);
        return *answerPtr;
    });
}

MessageRecorder::~MessageRecorder() { installDefaultAnswerer(); }

void installDefaultAnswerer()
{
    Ui::setMessageAnswerer([](const Ui::MessageRequest&) { return QMessageBox::Ok; });
}

}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test may reach the real user's store, even one that forgets ScopedSettings.
    QTemporaryDir isolatedHome;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, isolatedHome.path());
    // Nor the user's own ledger: a program run without a ledger beside it looks there.
    qputenv("XDG_DATA_HOME", QDir(isolatedHome.path()).filePath(QStringLiteral("data")).toLocal8Bit());
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Message boxes never wait for a click in a test run.
    TestSupport::installDefaultAnswerer();
    return RUN_ALL_TESTS();
}
