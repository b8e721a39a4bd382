#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace sortwick::app {

// The guard over a question's answers (the clash question): for kDuration after it is shown
// they take no click, key or access key, so input meant for another window is never taken
// for an answer. Both front ends ask it; tests drive its clock.
class InputGuard {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::milliseconds kDuration{500};

    // `clock` gives the time; the steady clock when empty.
    explicit InputGuard(Clock clock = {});

    // The question is on screen from now; the guard starts again from here.
    void shown();

    // True while input must be ignored: before shown(), and until kDuration after it.
    bool holds() const;

    // How long input is still ignored after shown(); zero once the guard is over, kDuration
    // before shown().
    std::chrono::milliseconds remaining() const;

private:
    std::chrono::steady_clock::time_point now() const;

    Clock m_clock;
    std::optional<std::chrono::steady_clock::time_point> m_shown;
};

}  // namespace sortwick::app
