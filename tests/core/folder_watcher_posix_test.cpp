/*
 * Checks that a file created and partly written in a watched folder gives no activity while its
 * descriptor is open, and gives it once closed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "platform/folder_watcher.h"
#include "temp_dir.h"
#include "wait_ready.h"

namespace sortwick::platform {
namespace {

using namespace std::chrono_literals;

TEST(FolderWatcherPosix, FileStillBeingWrittenIsNoArrivalUntilItIsClosed) {
    test::TempDir drop;
    const std::unique_ptr<FolderWatcher> watcher = makeFolderWatcher();
    ASSERT_TRUE(watcher->watch(drop.folder(), [](std::string_view) { return false; }));
    const std::string path = drop.folder() + "download.bin";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "half", 4), 4);
    bool early = false;
    // The handle may become ready with no activity to tell, so waking is no failure in itself: the
    // news decides, until 300 ms pass quietly.
    while (test::waitUntilReady(watcher->waitHandle(), 300ms)) {
        early = early || watcher->readNews().activity;
    }
    EXPECT_FALSE(early);
    ::close(fd);
    ASSERT_TRUE(test::waitUntilReady(watcher->waitHandle(), 10s));
    EXPECT_TRUE(watcher->readNews().activity);
}

}  // namespace
}  // namespace sortwick::platform
