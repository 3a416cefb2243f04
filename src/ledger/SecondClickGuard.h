#pragma once
// A click on the list brings the entry editor up at once, often right under the pointer.
// The second click of a double click then reaches the window system after the editor is
// there, and lands on whatever control sits under the pointer (the tax box, say). This
// guard holds such a click away from the window the first click brought up and hands it
// back to the list as the double click it was meant to be.
//
// Only presses stamped within the double-click interval of the list's press count, by the
// event's own time stamp, as the window system's double-click recognition counts them: no
// one can aim at a control that appeared less than that long ago, so nothing a user does
// on purpose is held back.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class SecondClickGuard : public QObject {
    Q_OBJECT
public:
    explicit SecondClickGuard(QObject* parent = nullptr);
    ~SecondClickGuard() override;

    // window has just been shown by a click on the list whose press was stamped pressTime.
    void arm(QWidget* window, quint64 pressTime);
    void disarm();
    bool isArmed() const { return !m_window.isNull(); }

    // Called once for a second click held back: the list's double click.
    std::function<void()> onSecondClick;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isInGuardedWindow(QObject* watched) const;

    QPointer<QWidget> m_window;
    quint64 m_pressTime = 0;
    // Between a held-back press and its release.
    bool m_holding = false;
};
