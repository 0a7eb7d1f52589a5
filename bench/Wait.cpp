#include "Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <stdexcept>

namespace pg::bench {

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Only there to wake the loop for the deadline when nothing else happens.
    QTimer wake;
    wake.start(20);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void showAndPaint(QWidget* window)
{
    window->show();
    if (!waitUntil([window] { return window->windowHandle() && window->windowHandle()->isExposed(); }))
        throw std::runtime_error("the window was never exposed");
    window->repaint();
}

} // namespace pg::bench
