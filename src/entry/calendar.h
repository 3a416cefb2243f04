#pragma once
// The editor's date picker: opens on the date of the editor's date button and closes as
// soon as a date is chosen, writing it onto that button.

#include <QCalendarWidget>
#include <QWidget>

class App;

class calendar : public QWidget {
    Q_OBJECT
public:
    // Loads the window hidden over the entry editor; Form_Load runs here.
    calendar(App& app, QWidget* owner);
    ~calendar() override;

    QCalendarWidget* Calendar1;

    // Handlers, named as designed. A single click on a day or Enter (or a double click)
    // chooses it.
    void Form_Load();
    void Calendar1_DateClick(const QDate& date);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    App& m_app;
};
