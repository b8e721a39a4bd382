// The journal's folder on Windows: "Sortwick" in the user's local application data.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/file_system.h"
#include "platform/journal_file.h"

namespace sortwick::platform {
namespace {

TEST(JournalWin, DefaultFolderIsSortwickInTheLocalApplicationData) {
    const std::optional<std::string> folder = defaultJournalFolder();
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(folder->ends_with("\\Sortwick\\")) << *folder;
    EXPECT_TRUE(isAbsolutePath(*folder)) << *folder;
    EXPECT_TRUE(makeNativeFileSystem()->folderExists(*folder));
    EXPECT_EQ(defaultJournalFolder(), folder) << "made once, found again";
}

}  // namespace
}  // namespace sortwick::platform
