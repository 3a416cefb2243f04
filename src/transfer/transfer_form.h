#pragma once
// 編集 → 振替: moves an amount from one place to another. The date is picked on a calendar
// that drops down from the date button, as the entry editor's does.

#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

class App;

class transfer_form : public QDialog {
    Q_OBJECT
public:
    // Made hidden, with its parent the main window; the place lists are filled and the
    // date is today.
    explicit transfer_form(App& app);
    ~transfer_form() override;

    QLabel* dateLabel;
    QPushButton* dateButton;
    QLabel* fromLabel;
    QComboBox* fromCombo;
    QLabel* toLabel;
    QComboBox* toCombo;
    QLabel* amountLabel;
    QLineEdit* amountBox;
    QLabel* noteLabel;
    QLineEdit* noteBox;
    QPushButton* okButton; // Ｏ．Ｋ．
    QPushButton* cancelButton; // キャンセル

    QDate date() const { return m_date; }
    void setDate(const QDate& date);
    // The places offered, in the main window's order; the second one is the first
    // destination, so that the two start apart.
    void fillPlaces(const QStringList& places);

    // The calendar dropped down from the date button, while it is open.
    QCalendarWidget* calendarPopup() const { return m_calendar.data(); }

    void dateButton_Click();
    void okButton_Click();

private:
    void buildControls();

    App& m_app;
    QDate m_date;
    QPointer<QCalendarWidget> m_calendar;
};
