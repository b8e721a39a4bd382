/*
 * Counts kDuration down from the latest shown(), which starts it afresh; before the first shown()
 * the whole duration remains, so holds() is true.
 */
#include "app/input_guard.h"

namespace sortwick::app {

InputGuard::InputGuard(Clock clock) : m_clock(std::move(clock)) {}

std::chrono::steady_clock::time_point InputGuard::now() const {
    return m_clock ? m_clock() : std::chrono::steady_clock::now();
}

void InputGuard::shown() { m_shown = now(); }

bool InputGuard::holds() const { return remaining() > std::chrono::milliseconds::zero(); }

std::chrono::milliseconds InputGuard::remaining() const {
    if (!m_shown) {
        return kDuration;
    }
    // The cast drops a started millisecond, so the hold never ends early.
    const auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(now() - *m_shown);
    return passed >= kDuration ? std::chrono::milliseconds::zero() : kDuration - passed;
}

}  // namespace sortwick::app
