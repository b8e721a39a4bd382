#include "sort_worker.h"

#include <algorithm>

namespace sortwick::app {

SortWorker::SortWorker(engine::Engine& engine,
                       std::function<void(const engine::PassSummary&)> onPassDone)
    : m_engine(engine), m_onPassDone(std::move(onPassDone)), m_thread([this] { run(); }) {}

SortWorker::~SortWorker() {
    stop();
    join();
}

SortWorker::Request SortWorker::request(engine::PassKind kind) {
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping) {
            return Request::Refused;
        }
        if (m_current) {
            // Interleaved passes would meet each other's moved files as clashes with
            // themselves, so later ones wait; one of a kind is enough, as it scans afresh.
            if (std::find(m_queue.begin(), m_queue.end(), kind) != m_queue.end()) {
                return Request::Collapsed;
            }
            m_queue.push_back(kind);
            return Request::Queued;
        }
        // Claimed here rather than by the thread, so a request right after this one is
        // queued behind it and never collapses into it.
        m_current = kind;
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
    m_engine.requestStop();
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
        const engine::PassKind kind = *m_current;
        lock.unlock();
        const engine::PassSummary summary = m_engine.runPass(kind);
        lock.lock();
        // The next pass is claimed before this one's end is told, so that a request made in
        // answer to that news is never taken for one made while this pass ran.
        if (m_queue.empty()) {
            m_current.reset();
        } else {
            m_current = m_queue.front();
            m_queue.pop_front();
        }
        lock.unlock();
        m_onPassDone(summary);
        lock.lock();
    }
}

}  // namespace sortwick::app
