#pragma once

#include <chrono>
#include <functional>
#include <optional>

namespace sortwick::app {

// When the progress of long work (a pass, a preview, an undo) is shown: not before kDelay has
// passed since the work started, so short work never shows any, and then at most once every
// kEvery. Used on the thread that runs the work, which its clock is read on.
class ProgressThrottle {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::milliseconds kDelay{2000};
    static constexpr std::chrono::milliseconds kEvery{250};

    // `clock` gives the time; the steady clock when empty.
    explicit ProgressThrottle(Clock clock = {});

    void setClock(Clock clock) { m_clock = std::move(clock); }

    // The work starts now; nothing of it has been shown.
    void started();

    // True when the progress is to be shown now, which is then taken as shown: kDelay after
    // started() at the earliest, and kEvery after the last time it was. False before started().
    bool due();

    // True once due() has been true since started().
    bool shown() const { return m_lastShown.has_value(); }

private:
    std::chrono::steady_clock::time_point now() const;

    Clock m_clock;
    std::optional<std::chrono::steady_clock::time_point> m_started;
    std::optional<std::chrono::steady_clock::time_point> m_lastShown;
};

}  // namespace sortwick::app
