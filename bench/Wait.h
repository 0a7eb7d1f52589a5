#pragma once

#include <functional>

class QWidget;

namespace pg::bench {

// Lets the event loop run until `done` holds, as a window filled by a queued signal or a worker
// thread needs; false after `timeoutMs`. Wakes on every event, so it adds no polling delay.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

// Shows a window offscreen and paints it once, as opening it on a screen would; throws when the
// window system does not expose it.
void showAndPaint(QWidget* window);

} // namespace pg::bench
