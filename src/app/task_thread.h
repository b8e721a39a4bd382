#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace sortwick::app {

// One thread that runs tasks in the order given, for work that must neither hold up the UI
// thread nor wait behind a pass that waits for the user's answer (reading the journal for a
// window).
class TaskThread {
public:
    TaskThread();
    // Stops and joins.
    ~TaskThread();

    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;

    // Runs `task` on the thread in its turn. False, dropping it, once stop() was called.
    bool post(std::function<void()> task);

    // Drops the waiting tasks; the running one ends as it would. Takes no task after. Does
    // not wait.
    void stop();
    // Waits for the thread to end; call after stop().
    void join();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace sortwick::app
