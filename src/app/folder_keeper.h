#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "app/sorted_folders.h"
#include "app/undo_runner.h"
#include "engine/engine.h"
#include "engine/journal.h"
#include "platform/folder_watcher.h"
#include "sort_worker.h"

namespace sortwick::app {

// What the worker's jobs use of one sorted folder: its engine, its journal and its undo. The
// jobs hold it too, so that a folder removed while one of them waits lives until that job
// has run.
struct FolderWork {
    explicit FolderWork(SortWorker::FolderId folderId) : id(folderId) {}

    const SortWorker::FolderId id;
    std::unique_ptr<engine::Engine> engine;  // see Engine's threads
    // Made on the UI thread before the folder's first job reaches the worker and never
    // replaced, so the worker reads the pointers without a lock; the journal serialises its
    // calls itself. Nothing when no journal is kept.
    std::unique_ptr<engine::Journal> journal;
    std::string journalFolder;               // ends in a separator; empty when no journal is kept
    std::unique_ptr<UndoRunner> undoRunner;  // worker thread
    // Set on the UI thread when the folder is no longer sorted: its waiting passes end at
    // once.
    std::atomic<bool> removed{false};
};

// A sorted folder on the UI thread: the drop folder (the first) or one added beside it, with
// its watcher, its arrivals and what was told of it.
struct FolderKeeper {
    SortedFolder folder;   // the drop folder's path once start() has made it
    bool missing = false;  // not there at the last pass
    std::shared_ptr<FolderWork> work;
    std::unique_ptr<platform::FolderWatcher> watcher;  // nothing when arrivals are not watched
    bool watching = false;
    bool watchingRootOnly = false;  // the stray folders wait for a pass's scan
    bool watchLimitReached = false;
    bool settleTimerArmed = false;
    std::chrono::steady_clock::time_point lastArrival{};
    std::size_t passesOutstanding = 0;  // its passes and undos that run or wait
    // The folder too deep to enter that was told last: told once, not after every pass.
    std::string tooDeepTold;
    bool journalFailureTold = false;
};

}  // namespace sortwick::app
