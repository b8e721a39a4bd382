#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/folder_watcher.h"

namespace sortwick::test {

// A folder watcher whose news the test decides: the next readNews reports `next` (and then
// nothing more until the test sets it again), together with `everyLook`, which every
// readNews reports. It records what it was asked to watch.
class ScriptedWatcher : public platform::FolderWatcher {
public:
    // A watcher that reports an arrival whenever asked.
    static std::unique_ptr<ScriptedWatcher> reportingArrivals() {
        auto watcher = std::make_unique<ScriptedWatcher>();
        watcher->everyLook.activity = true;
        return watcher;
    }

    platform::WatchNews next;
    platform::WatchNews everyLook;
    int watches = 0;
    int rootWatches = 0;  // of the watches, those of the root alone
    std::vector<std::string> listed;
    bool listedHoldsFile = false;  // what watchListed answers
    bool watchSucceeds = true;
    std::string root;

    bool watch(const std::string& folder, KeptTest) override {
        ++watches;
        root = folder;
        m_watching = watchSucceeds;
        return watchSucceeds;
    }
    bool watchRoot(const std::string& folder, KeptTest isKept) override {
        ++rootWatches;
        return watch(folder, std::move(isKept));
    }
    bool watchListed(const std::vector<std::string>& relatives) override {
        listed.insert(listed.end(), relatives.begin(), relatives.end());
        return listedHoldsFile;
    }
    void stop() override { m_watching = false; }
    std::intptr_t waitHandle() const override { return m_watching ? 7 : -1; }
    platform::WatchNews readNews() override {
        platform::WatchNews news = next;
        next = {};
        news.activity = news.activity || everyLook.activity;
        news.overflow = news.overflow || everyLook.overflow;
        news.limitReached = news.limitReached || everyLook.limitReached;
        return news;
    }
    void beforePass() override {}
    void afterPass() override {}

private:
    bool m_watching = false;
};

}  // namespace sortwick::test
