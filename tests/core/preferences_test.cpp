/*
 * Checks how preferences text is parsed, edited and written back, first on strings in memory, then
 * through a temporary folder. The parameterised suites give a case's text to
 * PreferencesFile::parse, change the result with set or setFolders, compare format() byte for byte
 * and parse that output again, so the writer is held to what the reader takes. The fixture at the
 * end runs loadPreferences and savePreferences over the native file system, where writable() tells
 * whether a loaded result may be saved. Tests share no state: each builds its own PreferencesFile,
 * and each fixture test has its own folder.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "settings/preferences_file.h"
#include "temp_dir.h"

namespace sortwick::settings {
namespace {

struct ParseCase {
    const char* name;
    const char* text;
    bool notify;
    bool paused;
    // Expected refusals in file order: the line number counted from 1, the key, and the value
    // without the blanks around it.
    std::vector<BadPreference> bad;
};

class PreferencesParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PreferencesParseTest, ReadsValuesAndKeepsEveryLine) {
    const ParseCase& c = GetParam();
    const PreferencesFile file = PreferencesFile::parse(c.text);
    EXPECT_EQ(file.value(Preference::Notify), c.notify);
    EXPECT_EQ(file.value(Preference::Paused), c.paused);
    EXPECT_EQ(file.badValues(), c.bad);
    // Nothing set, nothing changed: the text comes back byte for byte.
    EXPECT_EQ(file.format(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreferencesParseTest,
    ::testing::Values(
        ParseCase{"Empty", "", true, false, {}},
        ParseCase{"Both", "notify = false\npaused = true\n", false, true, {}},
        ParseCase{"NoBlanksNoLastLineEnd", "paused=true", true, true, {}},
        ParseCase{"BlanksAndCrLf", "  paused\t=  true \r\nnotify = false\r\n", false, true, {}},
        ParseCase{"ByteOrderMark", "\xEF\xBB\xBFpaused = true\n", true, true, {}},
        ParseCase{"CommentsAndOthersKept",
                  "# mine\nfolder = /x/y\n\nnot a pair\nnotify = false\n# paused = true\n",
                  false,
                  false,
                  {}},
        ParseCase{"LastLineCounts", "paused = true\npaused = false\n", true, false, {}},
        ParseCase{"KeyCaseCounts", "Paused = true\n", true, false, {}},
        ParseCase{"BadValueKeepsDefault",
                  "notify = yes\npaused = 1\n",
                  true,
                  false,
                  {{1, "notify", "yes"}, {2, "paused", "1"}}},
        ParseCase{"BadValueAfterGoodKeepsGood",
                  "paused = true\npaused = TRUE\n",
                  true,
                  true,
                  {{2, "paused", "TRUE"}}}),
    [](const ::testing::TestParamInfo<ParseCase>& param) { return std::string(param.param.name); });

struct SetCase {
    const char* name;
    const char* before;
    Preference preference;
    bool value;
    const char* after;
};

class PreferencesSetTest : public ::testing::TestWithParam<SetCase> {};

TEST_P(PreferencesSetTest, ChangesOnlyTheLineOfThePreference) {
    const SetCase& c = GetParam();
    PreferencesFile file = PreferencesFile::parse(c.before);
    file.set(c.preference, c.value);
    EXPECT_EQ(file.format(), c.after);
    // Parsing the output again proves that the line written is the one the reader counts, which
    // matters where a key stands twice.
    const PreferencesFile again = PreferencesFile::parse(file.format());
    EXPECT_EQ(again.value(c.preference), c.value);
}

// A rewritten line gets the plain form `key = value`, so the blanks of `  notify=true  ` go. An
// added line takes the file's own line end. Of two `paused` lines the last is rewritten, because
// the reader lets the last one win; a line with a bad value stays, and the new line follows it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreferencesSetTest,
    ::testing::Values(SetCase{"NewFile", "", Preference::Paused, true, "paused = true\n"},
                      SetCase{"RewritesInPlace", "# mine\n  notify=true  \nfolder = a\n",
                              Preference::Notify, false, "# mine\nnotify = false\nfolder = a\n"},
                      SetCase{"AddsAfterUnterminatedLine", "folder = a", Preference::Paused, false,
                              "folder = a\npaused = false\n"},
                      SetCase{"KeepsCrLf", "x = 1\r\n", Preference::Notify, true,
                              "x = 1\r\nnotify = true\r\n"},
                      SetCase{"ReplacesTheLineThatCounts", "paused = true\npaused = false\n",
                              Preference::Paused, true, "paused = true\npaused = true\n"},
                      SetCase{"BadValueLineStaysAndNewOneCounts", "paused = maybe\n",
                              Preference::Paused, true, "paused = maybe\npaused = true\n"}),
    [](const ::testing::TestParamInfo<SetCase>& param) { return std::string(param.param.name); });

TEST(PreferencesFolders, AreReadInFileOrderOnceEach) {
    const PreferencesFile file = PreferencesFile::parse(
        "folder = /home/u/Downloads\n"
        "notify = false\n"
        "folder-tree =  /data/Inbox \n"
        "folder =\n"
        "folder = /home/u/Downloads\n");
    // Five lines give two folders: the empty value and the repeated path are dropped, and the
    // blanks around /data/Inbox are trimmed. The flag is true for a `folder-tree` line.
    EXPECT_EQ(file.folders(),
              (std::vector<FolderLine>{{"/home/u/Downloads", false}, {"/data/Inbox", true}}));
    EXPECT_TRUE(file.badValues().empty());
}

struct FoldersCase {
    const char* name;
    const char* before;
    std::vector<FolderLine> folders;
    const char* after;
};

class PreferencesFoldersTest : public ::testing::TestWithParam<FoldersCase> {};

TEST_P(PreferencesFoldersTest, StandWhereTheFirstFolderLineStood) {
    const FoldersCase& c = GetParam();
    PreferencesFile file = PreferencesFile::parse(c.before);
    // Read before the edit, so that setting the opposite below is a real change whatever the
    // case's text holds.
    const bool notify = file.value(Preference::Notify);
    file.setFolders(c.folders);
    EXPECT_EQ(file.format(), c.after);
    EXPECT_EQ(PreferencesFile::parse(file.format()).folders(), c.folders);
    // The other preferences' lines moved with the text and are still the ones set.
    file.set(Preference::Notify, !notify);
    // Fails if setFolders leaves old line positions behind: in AllRemoved the notify line moves
    // from second to first, and a stale position would miss it.
    EXPECT_EQ(PreferencesFile::parse(file.format()).value(Preference::Notify), !notify);
    EXPECT_EQ(PreferencesFile::parse(file.format()).folders(), c.folders);
}

// Old folder lines of both kinds go, and the new ones stand together where the first one was. With
// no old line they go to the end, after a line end is supplied if the last line lacks one.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreferencesFoldersTest,
    ::testing::Values(
        FoldersCase{
            "NewFile", "", {{"/d", false}, {"/t", true}}, "folder = /d\nfolder-tree = /t\n"},
        FoldersCase{"AfterUnterminatedLine",
                    "notify = true",
                    {{"/d", false}},
                    "notify = true\nfolder = /d\n"},
        FoldersCase{"ReplacesInPlace",
                    "# mine\nfolder = /old\nnotify = false\nfolder-tree = /gone\npaused = true\n",
                    {{"/new", true}},
                    "# mine\nfolder-tree = /new\nnotify = false\npaused = true\n"},
        FoldersCase{
            "AllRemoved", "folder = /a\nnotify = false\nfolder = /b\n", {}, "notify = false\n"},
        FoldersCase{"KeepsCrLf",
                    "paused = true\r\nfolder = /a\r\n",
                    {{"/a", false}, {"/b", false}},
                    "paused = true\r\nfolder = /a\r\nfolder = /b\r\n"}),
    [](const ::testing::TestParamInfo<FoldersCase>& param) {
        return std::string(param.param.name);
    });

class PreferencesFileTest : public ::testing::Test {
protected:
    test::TempDir m_dir;
    std::unique_ptr<platform::FileSystem> m_fs = platform::makeNativeFileSystem();
};

TEST_F(PreferencesFileTest, MissingFileGivesDefaultsAndIsNotCreated) {
    const PreferencesLoad load = loadPreferences(*m_fs, m_dir.folder());
    // A missing file counts as loaded, not as failed, so that a later save may create it.
    EXPECT_EQ(load.outcome, PreferencesLoadOutcome::Loaded);
    EXPECT_TRUE(load.writable());
    EXPECT_TRUE(load.file.value(Preference::Notify));
    EXPECT_FALSE(load.file.value(Preference::Paused));
    EXPECT_FALSE(m_dir.exists(kPreferencesFileName));
}

TEST_F(PreferencesFileTest, SaveAndLoadRoundTripKeepingOtherLines) {
    m_dir.write(kPreferencesFileName, "# by hand\nfolder = /data\n");
    PreferencesLoad load = loadPreferences(*m_fs, m_dir.folder());
    ASSERT_TRUE(load.writable());
    // The order of these two calls shows in the file: each adds a line at the end, so paused comes
    // before notify.
    load.file.set(Preference::Paused, true);
    load.file.set(Preference::Notify, false);
    ASSERT_TRUE(savePreferences(*m_fs, m_dir.folder(), load.file).ok());

    EXPECT_EQ(m_dir.read(kPreferencesFileName),
              "# by hand\nfolder = /data\npaused = true\nnotify = false\n");
    const PreferencesLoad again = loadPreferences(*m_fs, m_dir.folder());
    EXPECT_TRUE(again.file.value(Preference::Paused));
    EXPECT_FALSE(again.file.value(Preference::Notify));
    // Only the file itself is left in the folder: the temporary one was renamed over it.
    EXPECT_EQ(m_dir.files(), std::vector<std::string>{kPreferencesFileName});
}

TEST_F(PreferencesFileTest, OutsizedFileGivesDefaultsAndIsNotWrittenOver) {
    // The valid first line is 14 bytes, so the file is 14 bytes over the limit. Paused still
    // reading false below shows that no part of an outsized file is used.
    m_dir.write(kPreferencesFileName, "paused = true\n" + std::string(kMaxPreferencesBytes, '#'));
    const PreferencesLoad load = loadPreferences(*m_fs, m_dir.folder());
    EXPECT_EQ(load.outcome, PreferencesLoadOutcome::TooLarge);
    EXPECT_FALSE(load.writable());
    EXPECT_FALSE(load.file.value(Preference::Paused));
}

TEST_F(PreferencesFileTest, UnreadableFileGivesDefaults) {
    // A folder where the file should be cannot be read as one, even by root.
    m_dir.mkdir(kPreferencesFileName);
    const PreferencesLoad load = loadPreferences(*m_fs, m_dir.folder());
    // Unlike a missing file, one that is there but cannot be read must block saving, or the
    // defaults would replace its content.
    EXPECT_EQ(load.outcome, PreferencesLoadOutcome::Failed);
    EXPECT_FALSE(load.status.ok());
    EXPECT_FALSE(load.writable());
    EXPECT_TRUE(load.file.value(Preference::Notify));
}

}  // namespace
}  // namespace sortwick::settings
