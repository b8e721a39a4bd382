#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/engine.h"
#include "environment.h"
#include "faulty_file_system.h"
#include "platform/file_system.h"
#include "scripted_observer.h"
#include "sorter.h"
#include "temp_dir.h"

namespace sortwick::test {

// `relative`, written with "/", as a native relative path.
inline std::string native(std::string relative) {
    std::replace(relative.begin(), relative.end(), '/', platform::kSeparator);
    return relative;
}

// Makes `link` a symbolic link to `target`; false where links cannot be made (a Windows
// machine may lack the right or Wine the support).
inline bool linkTo(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::error_code error;
    if (std::filesystem::is_directory(target)) {
        std::filesystem::create_directory_symlink(target, link, error);
    } else {
        std::filesystem::create_symlink(target, link, error);
    }
    return !error;
}

// A drop folder on a fresh temporary desktop, sorted by an engine over the real file
// system (behind a fault-injecting wrapper) with a scripted observer. `rules` reaches the
// engine's rules on the same drop folder; the desktop's trash is a temporary folder too.
class DropFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        setEnvironment("XDG_DATA_HOME", trashHome.folder());
        ASSERT_TRUE(engine.setDropFolder(desk.folder()).ready);
        ASSERT_TRUE(rules.setDropFolder(desk.folder()).ready);
        drop = engine.dropFolder();
    }

    // Hands the engine and the rules `groups` for their next lookups.
    void useGroups(common::GroupList groups) {
        auto shared = std::make_shared<const common::GroupList>(std::move(groups));
        engine.setGroups(shared);
        rules.setGroups(shared);
    }
    engine::PassSummary sort() { return engine.runPass(engine::PassKind::Normal); }
    engine::PassSummary recheck() { return engine.runPass(engine::PassKind::RecheckMisc); }

    // The full path of `relative` inside the drop folder.
    std::string at(const std::string& relative) const { return drop + native(relative); }
    void put(const std::string& relative, const std::string& content = "x") const {
        desk.write("Sortwick/" + relative, content);
    }
    bool has(const std::string& relative) const { return desk.exists("Sortwick/" + relative); }

    TempDir trashHome;
    TempDir desk;
    std::unique_ptr<platform::FileSystem> real = platform::makeNativeFileSystem();
    FaultyFileSystem fs{*real};
    std::unique_ptr<platform::FileServices> realServices = platform::makeNativeFileServices();
    FaultyFileServices services{*realServices};
    ScriptedObserver observer;
    engine::Engine engine{fs, services, observer, observer};
    engine::Sorter rules{fs, services, observer, observer};
    std::string drop;
};

}  // namespace sortwick::test
