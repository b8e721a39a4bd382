#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/engine.h"

namespace sortwick::app {

// The one thread that runs sort passes, one at a time. A pass asked for while one runs
// waits in a queue, where requests of one kind collapse into one.
class SortWorker {
public:
    enum class Request : std::uint8_t {
        Started,    // no pass was running: this one starts now
        Queued,     // runs after the passes before it
        Collapsed,  // one of its kind already waits: nothing more is queued
        Refused,    // the worker is stopping
    };

    // `onPassDone` is called on the worker's thread after every pass with what it did.
    SortWorker(engine::Engine& engine, std::function<void(const engine::PassSummary&)> onPassDone);
    // Stops and joins.
    ~SortWorker();

    SortWorker(const SortWorker&) = delete;
    SortWorker& operator=(const SortWorker&) = delete;

    Request request(engine::PassKind kind);

    // Drops the waiting passes, asks the running one to stop before it touches another file,
    // and ends the thread once it has; no later request is taken. Does not wait.
    void stop();
    // Waits for the thread to end; call after stop().
    void join();

private:
    void run();

    engine::Engine& m_engine;
    std::function<void(const engine::PassSummary&)> m_onPassDone;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<engine::PassKind> m_current;  // claimed by a request, running or about to
    std::deque<engine::PassKind> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace sortwick::app
