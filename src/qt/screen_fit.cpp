/*
 * Caps a window's size, each side on its own: 640 x 320 with 600 x 800 available and a 10 x 30
 * frame gives 590 x 320.
 */
#include "screen_fit.h"

#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace sortwick::qt {

QSize boundedToScreen(const QWidget& window, QSize wanted) {
    const QScreen* place = window.screen();
    if (!place) {
        return wanted;
    }
    QSize frame = window.frameGeometry().size() - window.geometry().size();
    // Empty when either side is 0, as before the first show, when both geometries are equal.
    if (frame.isEmpty()) {
        const QStyle* style = window.style();
        const int border = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &window);
        const int titleBar = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
        frame = QSize(2 * border, titleBar + 2 * border);
    }
    return wanted.boundedTo(place->availableGeometry().size() - frame);
}

}  // namespace sortwick::qt
