#pragma once
// regsweep's one window: a warning, the button that erases every preference Orlaby has
// stored (after a confirmation), and "閉じる".

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <functional>

class Form1 : public QWidget {
    Q_OBJECT
public:
    // regsweep's own version, shown in its caption: 1.65.
    static constexpr int kMajor = 1;
    static constexpr int kMinor = 6;
    static constexpr int kRevision = 5;
    // "regsweep（Orlaby） ver," then major "." minor revision, nothing between the last two.
    static QString captionText(int major = kMajor, int minor = kMinor, int revision = kRevision);

    explicit Form1(QWidget* parent = nullptr);

    // Controls, named as designed.
    QLabel* Label1;
    QPushButton* Command1;
    QPushButton* Command2;

    // Asks the confirmation and returns the button chosen. Tests answer it themselves.
    using Asker = std::function<QMessageBox::StandardButton(QWidget* parent, const QString& text, const QString& title)>;
    Asker ask;
    // Ends the program at once. Tests put a recorder here.
    std::function<void()> endProgram;

    // Handlers, named as designed.
    void Form_Load();
    void Command1_Click();
    void Command2_Click();
};
