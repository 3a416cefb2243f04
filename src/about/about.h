#pragma once
// The about box: the program's name, its version, the author's notices and links. A click
// on a link opens it and leaves the box up; "閉じる" or a click on the box's own surface
// unloads it.

#include <QLabel>
#include <QPixmap>
#include <QWidget>

class about : public QWidget {
    Q_OBJECT
public:
    explicit about(QWidget* parent = nullptr);

    // Controls, named as designed.
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2; // the version text
    QLabel* Label3;
    QLabel* Label4; // the mail address
    QLabel* Label5; // the short home-page address
    QLabel* Label6; // the home page
    QLabel* Label7;
    QLabel* Label8; // "閉じる"

    // Handlers, named as designed.
    void Form_Load();
    void Form_Click();
    void Label4_Click();
    void Label5_Click();
    void Label6_Click();
    void Label8_Click();

    // The drawn picture of Image1: 32 × 32 pixels.
    static QPixmap picture();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The labels take their own clicks, so that a click on a label never reaches the
    // surface below it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* makeLabel(const char* name, const QString& text);

    bool m_surfacePressed = false;
    // The release that ends a double-click on a link: its first click has opened the link.
    bool m_linkDoubleClicked = false;
};
