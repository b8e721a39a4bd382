#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "settings/settings_codec.h"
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
    ASSERT_TRUE(saveSettings(*fs, dir.folder(), groups, "60").ok());
    EXPECT_EQ(dir.read(kFileName),
              "Timer,60\r\n\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE,\xE5\x86\x99\xE7\x9C\x9F\r\n"
              "png,\xF0\x9F\x93\xB7 Photos\r\n");

    common::GroupList loaded;
    std::int32_t seconds = 0;
    ASSERT_TRUE(loadSettings(*fs, dir.folder(), loaded, seconds).complete());
    EXPECT_EQ(loaded, groups);
    EXPECT_EQ(seconds, 60);
}

TEST(SettingsPosix, TextThatIsNotUtf8IsRefusedAndNamed) {
    common::GroupList groups = {{"pdf", "Docs"}, {"txt", "caf\xE9"}};
    std::string bytes = "untouched";
    SaveResult saved = formatSettings(groups, "30", bytes);
    EXPECT_EQ(saved.outcome, SaveOutcome::NotInCodePage);
    ASSERT_TRUE(saved.group.has_value());
    EXPECT_EQ(saved.group->position, 1u);
    EXPECT_EQ(saved.group->field, GroupField::Folder);
    EXPECT_FALSE(saved.status.message.empty());
    EXPECT_EQ(bytes, "untouched");

    saved = formatSettings({}, "3\xFF", bytes);
    EXPECT_EQ(saved.outcome, SaveOutcome::NotInCodePage);
    EXPECT_FALSE(saved.group.has_value());
}

struct CodecCase {
    const char* name;
    std::string disk;
    FileEncoding encoding;
    std::string text;
};

class SettingsCodec : public ::testing::TestWithParam<CodecCase> {};

TEST_P(SettingsCodec, ReadsUtf8AsIsAndOtherBytesAsWindows1252) {
    std::string text;
    const FileEncoding encoding = fileText(GetParam().disk, text);
    EXPECT_EQ(encoding, GetParam().encoding);
    EXPECT_EQ(decodeValue(text, encoding), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsCodec,
    ::testing::Values(
        CodecCase{"Ascii", "Timer,30\r\npdf,Documents\r\n", FileEncoding::Utf8,
                  "Timer,30\r\npdf,Documents\r\n"},
        CodecCase{"ValidUtf8", "jpg,Bilder \xC3\xA4\xE2\x82\xAC", FileEncoding::Utf8,
                  "jpg,Bilder \xC3\xA4\xE2\x82\xAC"},
        CodecCase{"Latin1Range", "caf\xE9,\xC4rger", FileEncoding::Windows1252,
                  "caf\xC3\xA9,\xC3\x84rger"},
        CodecCase{"HighControlRange", "\x80\x85\x8A\x99\x9F", FileEncoding::Windows1252,
                  "\xE2\x82\xAC\xE2\x80\xA6\xC5\xA0\xE2\x84\xA2\xC5\xB8"},
        CodecCase{"UndefinedBytes", "\x81\x8D\x8F\x90\x9D", FileEncoding::Windows1252,
                  "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        // One invalid byte makes the whole text Windows-1252, valid-looking pairs too.
        CodecCase{"MixedIsWindows1252", "\xC3\xA9 \xE9", FileEncoding::Windows1252,
                  "\xC3\x83\xC2\xA9 \xC3\xA9"}),
    [](const auto& param) { return std::string(param.param.name); });

// The decision is the file's: a valid pair in one field and a stray byte in another are
// both read as Windows-1252.
TEST(SettingsPosix, OneStrayByteMakesTheWholeFileWindows1252) {
    common::GroupList groups;
    std::int32_t seconds = 0;
    ASSERT_TRUE(parseSettings("\xC3\xA9,x\r\ny,\xE9\r\n", groups, seconds).complete());
    EXPECT_EQ(groups, (common::GroupList{{"\xC3\x83\xC2\xA9", "x"}, {"y", "\xC3\xA9"}}));
}

}  // namespace
}  // namespace sortwick::settings
