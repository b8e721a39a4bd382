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

// The one thread that runs the sort passes of every sorted folder and other work on them
// (an undo, a preview), one job at a time. A pass asked for while a job runs waits in a
// queue, in the order asked, where waiting passes of one folder and one kind collapse into
// one; other jobs never collapse.
class SortWorker {
public:
    // Names a sorted folder for the lifetime of the program (never used again for another).
    using FolderId = std::uint64_t;

    enum class Request : std::uint8_t {
        Started,    // nothing was running: this job starts now
        Queued,     // runs after the jobs before it
        Collapsed,  // a pass of its folder and kind already waits: nothing more is queued
        Refused,    // the worker is stopping
    };

    // `stopPasses` is called by stop() (on its caller's thread): it asks every engine to stop
    // its running pass and to run no later one. `onPassDone` is called on the worker's
    // thread after every pass with its folder and what it did.
    SortWorker(std::function<void()> stopPasses,
               std::function<void(FolderId, const engine::PassSummary&)> onPassDone);
    // Stops and joins.
    ~SortWorker();

    SortWorker(const SortWorker&) = delete;
    SortWorker& operator=(const SortWorker&) = delete;

    // Runs the pass `kind` of `folder` through `pass` (which holds what the pass needs) in its
    // turn.
    Request request(FolderId folder, engine::PassKind kind,
                    std::function<engine::PassSummary()> pass);

    // Runs `job` on the worker's thread in its turn; it tells of its own end.
    Request requestJob(std::function<void()> job);

    // Drops the waiting jobs, asks the running pass to stop before it touches another file,
    // and ends the thread once it has; no later request is taken. Does not wait.
    void stop();
    // Waits for the thread to end; call after stop().
    void join();

private:
    // A pass of a folder, or another job.
    struct Job {
        FolderId folder = 0;
        std::optional<engine::PassKind> pass;
        std::function<engine::PassSummary()> runPass;
        std::function<void()> work;
    };

    Request enqueue(Job job);
    void run();

    std::function<void()> m_stopPasses;
    std::function<void(FolderId, const engine::PassSummary&)> m_onPassDone;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_current;  // claimed by a request, running or about to
    std::deque<Job> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace sortwick::app
