#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/engine.h"

namespace sortwick::app {

// The one thread that runs sort passes and other work on the drop folder (an undo), one job
// at a time. A pass asked for while a job runs waits in a queue, where waiting passes of one
// kind collapse into one; other jobs never collapse.
class SortWorker {
public:
    enum class Request : std::uint8_t {
        Started,    // nothing was running: this job starts now
        Queued,     // runs after the jobs before it
        Collapsed,  // a pass of its kind already waits: nothing more is queued
        Refused,    // the worker is stopping
    };

    // `onPassDone` is called on the worker's thread after every pass with what it did.
    SortWorker(engine::Engine& engine, std::function<void(const engine::PassSummary&)> onPassDone);
    // Stops and joins.
    ~SortWorker();

    SortWorker(const SortWorker&) = delete;
    SortWorker& operator=(const SortWorker&) = delete;

    Request request(engine::PassKind kind);

    // Runs `job` on the worker's thread in its turn; it tells of its own end.
    Request requestJob(std::function<void()> job);

    // Drops the waiting jobs, asks the running pass to stop before it touches another file,
    // and ends the thread once it has; no later request is taken. Does not wait.
    void stop();
    // Waits for the thread to end; call after stop().
    void join();

private:
    // A pass, or another job.
    struct Job {
        std::optional<engine::PassKind> pass;
        std::function<void()> work;
    };

    Request enqueue(Job job);
    void run();

    engine::Engine& m_engine;
    std::function<void(const engine::PassSummary&)> m_onPassDone;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_current;  // claimed by a request, running or about to
    std::deque<Job> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace sortwick::app
