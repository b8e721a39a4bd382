#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "settings/settings_file.h"
#include "temp_dir.h"

namespace sortwick::settings {
namespace {

// The file's code page is UTF-8 here, so every character a user can type survives a save
// and a load; the Windows cases check the refusal of what its ANSI page cannot hold.
TEST(SettingsPosix, AnyUnicodeTextSurvivesASaveAndALoad) {
    test::TempDir dir;
    auto fs = platform::makeNativeFileSystem();
    const common::GroupList groups = {
        {"\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE", "\xE5\x86\x99\xE7\x9C\x9F"},
        {"png", "\xF0\x9F\x93\xB7 Photos"}};
    ASSERT_TRUE(SaveSettings(*fs, dir.folder(), groups, "60").ok());
    EXPECT_EQ(dir.read(kFileName),
              "Timer,60\r\n\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE,\xE5\x86\x99\xE7\x9C\x9F\r\n"
              "png,\xF0\x9F\x93\xB7 Photos\r\n");

    common::GroupList loaded;
    std::int32_t seconds = 0;
    ASSERT_TRUE(LoadSettings(*fs, dir.folder(), loaded, seconds).ok());
    EXPECT_EQ(loaded, groups);
    EXPECT_EQ(seconds, 60);
}

}  // namespace
}  // namespace sortwick::settings
