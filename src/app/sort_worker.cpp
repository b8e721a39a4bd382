#include "sort_worker.h"

#include <algorithm>

namespace sortwick::app {

SortWorker::SortWorker(std::function<void()> stopPasses,
                       std::function<void(FolderId, const engine::PassSummary&)> onPassDone)
    : m_stopPasses(std::move(stopPasses)),
      m_onPassDone(std::move(onPassDone)),
      m_thread([this] { run(); }) {}

SortWorker::~SortWorker() {
    stop();
    join();
}

SortWorker::Request SortWorker::request(FolderId folder, engine::PassKind kind,
                                        std::function<engine::PassSummary()> pass) {
    return enqueue(Job{folder, kind, std::move(pass), {}});
}

SortWorker::Request SortWorker::requestJob(std::function<void()> job) {
    return enqueue(Job{0, std::nullopt, {}, std::move(job)});
}

SortWorker::Request SortWorker::enqueue(Job job) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            return Request::Refused;
        }
        if (m_current) {
            // Interleaved passes would meet each other's moved files as clashes with
            // themselves, so later ones wait; one of a folder and kind is enough, as it scans
            // afresh. Another folder's pass keeps its place, so it never waits behind more
            // than the jobs asked for before it.
            if (job.pass && std::any_of(m_queue.begin(), m_queue.end(), [&job](const Job& waiting) {
                    return waiting.pass == job.pass && waiting.folder == job.folder;
                })) {
                return Request::Collapsed;
            }
            m_queue.push_back(std::move(job));
            return Request::Queued;
        }
        // Claimed here rather than by the thread, so a request right after this one is
        // queued behind it and never collapses into it.
        m_current = std::move(job);
    }
    m_wake.notify_one();
    return Request::Started;
}

void SortWorker::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_stopPasses();
    m_wake.notify_one();
}

void SortWorker::join() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void SortWorker::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || m_current.has_value(); });
        if (m_stopping) {
            return;
        }
        Job job = std::move(*m_current);
        lock.unlock();
        std::optional<engine::PassSummary> summary;
        if (job.pass) {
            summary = job.runPass();
        } else {
            job.work();
        }
        lock.lock();
        // The next job is claimed before this one's end is told, so that a request made in
        // answer to that news is never taken for one made while this job ran.
        if (m_queue.empty()) {
            m_current.reset();
        } else {
            m_current = std::move(m_queue.front());
            m_queue.pop_front();
        }
        lock.unlock();
        if (summary) {
            m_onPassDone(job.folder, *summary);
        }
        // What the job held (a folder removed meanwhile) goes here, outside the lock.
        job = Job{};
        lock.lock();
    }
}

}  // namespace sortwick::app
