/*
 * Holds back the mouse presses that land in one window shortly after a list press brought that
 * window up, using an application-wide event filter. It turns the first held press into one call
 * to onSecondClick. arm installs the filter and stores the window and the press stamp. A press
 * that comes too late, the release of a held press, or disarm removes the filter again.
 */
#include "ledger/SecondClickGuard.h"

#include <QApplication>
#include <QMouseEvent>

SecondClickGuard::SecondClickGuard(QObject* parent)
    : QObject(parent)
{
}

SecondClickGuard::~SecondClickGuard()
{
    disarm();
}

void SecondClickGuard::arm(QWidget* window, quint64 pressTime)
{
    if (!window)
        return;
    // Arming while armed only moves the window and the stamp; the filter stays installed once.
    if (!isArmed())
        qApp->installEventFilter(this);
    m_window = window;
    m_pressTime = pressTime;
    m_holding = false;
}

void SecondClickGuard::disarm()
{
    // qApp may already be gone when the destructor runs.
    if (qApp)
        qApp->removeEventFilter(this);
    m_window.clear();
    m_holding = false;
}

bool SecondClickGuard::isInGuardedWindow(QObject* watched) const
{
    if (!watched->isWidgetType() || !m_window)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    return widget == m_window || m_window->isAncestorOf(widget);
}

bool SecondClickGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return false;
    if (!isInGuardedWindow(watched))
        return false;
    const quint64 time = static_cast<QMouseEvent*>(event)->timestamp();

    if (type == QEvent::MouseButtonRelease) {
        if (!m_holding)
            return false;
        disarm();
        return true;
    }
    const quint64 interval = quint64(std::max(0, QApplication::doubleClickInterval()));
    // With a 400 ms interval and a list press stamped 1000, a press stamped 1250 is held and one
    // stamped 1400 or later passes. A negative interval clamps to 0 and lets every press pass.
    if (time < m_pressTime || time - m_pressTime >= interval) {
        disarm(); // the user's own click on the window
        return false;
    }
    // The double-click event follows its press with the same time stamp: one call for both.
    if (!m_holding) {
        // Holding lasts until the release, which is swallowed and disarms the guard.
        m_holding = true;
        if (onSecondClick) {
            try {
                onSecondClick();
            } catch (...) {
                // The handler tells its own failures; nothing may leave an event filter.
            }
        }
    }
    return true;
}
