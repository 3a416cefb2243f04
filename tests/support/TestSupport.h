#pragma once
// Shared test fixtures: a fresh ledger from data/ldg.sql in a temporary folder, a settings
// store of the test's own, a fixed today, and recorded message boxes.

#include "core/Database.h"
#include "app/UiSupport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <ostream>

// Readable Qt texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace TestSupport {

QString schemaScript();

// A temporary program folder holding a fresh ldg.mdb.
class TempLedger {
public:
    TempLedger();
    QString dir() const { return m_dir.path(); }
    QString path() const;
    std::unique_ptr<Database> open() const;

private:
    QTemporaryDir m_dir;
};

// Points the settings store at an empty folder for the life of the object.
class ScopedSettings {
public:
    ScopedSettings();
    ~ScopedSettings();
    QString iniPath() const;

private:
    QTemporaryDir m_dir;
};

// Fixes today for the life of the object.
class ScopedToday {
public:
    explicit ScopedToday(const QDate& date);
    ~ScopedToday();
};

// Answers every message box with OK and keeps nothing: a test run never waits for a click.
void installDefaultAnswerer();

// Answers every message box with the given button and keeps what was asked.
class MessageRecorder {
public:
    explicit MessageRecorder(QMessageBox::StandardButton answer = QMessageBox::Ok);
    ~MessageRecorder();
    void setAnswer(QMessageBox::StandardButton answer) { *m_answer = answer; }
    const QList<Ui::MessageRequest>& requests() const { return *m_requests; }

private:
    std::shared_ptr<QMessageBox::StandardButton> m_answer;
    std::shared_ptr<QList<Ui::MessageRequest>> m_requests;
};

}
