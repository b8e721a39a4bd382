/*
 * Rations progress display by comparing the present time with two remembered points, the start of
 * the work and the last showing.
 */
#include "progress_throttle.h"

namespace sortwick::app {

ProgressThrottle::ProgressThrottle(Clock clock) : m_clock(std::move(clock)) {}

std::chrono::steady_clock::time_point ProgressThrottle::now() const {
    return m_clock ? m_clock() : std::chrono::steady_clock::now();
}

void ProgressThrottle::started() {
    m_started = now();
    m_lastShown.reset();
}

bool ProgressThrottle::due() {
    if (!m_started) {
        return false;
    }
    const auto at = now();
    // With a start at 0 ms, calls at 1999, 2000, 2100 and 2250 ms give false, true, false and
    // true.
    if (at - *m_started < kDelay || (m_lastShown && at - *m_lastShown < kEvery)) {
        return false;
    }
    m_lastShown = at;
    return true;
}

}  // namespace sortwick::app
