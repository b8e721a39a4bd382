#pragma once

#include <QSize>

class QWidget;

namespace sortwick::qt {

// `wanted`, made small enough that `window` with its frame fits the available part of its
// screen (unchanged when it is on none). The frame is known once the window has been shown;
// before that, room is left for a title bar and thin borders.
QSize boundedToScreen(const QWidget& window, QSize wanted);

}  // namespace sortwick::qt
