/*
 * Checks the settings file from its bytes to the group list and back, and the choice of the folder
 * it lives in. Most tests write a file into a temporary folder, run loadSettings or saveSettings
 * on it, and compare the outcome, the groups, the interval and the bytes left on disk; some call
 * parseSettings, formatSettings or the value checks directly. A save that is refused or fails must
 * leave the old file as it was, so those tests read it again afterwards. FaultyFileSystem wraps
 * the native file system where an error has to be forced. The last suites cover leftovers of
 * cut-short saves, settingsFolder and the starter groups.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "faulty_file_system.h"
#include "platform/text_codec.h"
#include "settings/settings_codec.h"
#include "settings/settings_file.h"
#include "settings/settings_place.h"
#include "temp_dir.h"

namespace sortwick::common {

// Readable failure output for group lists.
static void PrintTo(const Group& group, std::ostream* out) {
    *out << "{\"" << group.extension << "\" -> \"" << group.folder << "\"}";
}

}  // namespace sortwick::common

namespace sortwick::settings {
namespace {

using common::GroupList;

// `text` as a UTF-16 file with its mark.
std::string utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // Units are split by value, so the result does not depend on the byte order of the machine:
    // U+00E9 becomes 00 E9 big-endian and E9 00 little-endian. They are not checked for pairing,
    // which lets a case hold the lone surrogate 0xD800 that the reader must turn into U+FFFD.
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

class SettingsTest : public ::testing::Test {
protected:
    // Keeps the result together with both output arguments of loadSettings, so a test can also see
    // what a failed load did to them.
    struct Loaded {
        LoadResult result;
        GroupList groups;
        std::int32_t seconds = 0;
    };

    // Loads with a stale group in the list and the interval of a fresh start.
    Loaded load(platform::FileSystem& fs, const std::string& folder,
                std::int32_t seconds = 0) const {
        // The stale group proves that a load replaces the list and does not add to it, on failure
        // too: a test that expects no groups would otherwise find this one. An interval of 0 means
        // none is in force yet; a load that finds no value then ends at 30.
        Loaded loaded{{}, {{"stale", "Stale"}}, seconds};
        loaded.result = loadSettings(fs, folder, loaded.groups, loaded.seconds);
        return loaded;
    }
    Loaded load() const { return load(*m_fs, m_dir.folder()); }

    // Replaces the whole file before loading, and starts from an interval of 0, so the seconds a
    // case expects include the fallback to 30.
    Loaded loadContent(const std::string& content) const {
        m_dir.write(kFileName, content);
        return load();
    }

    test::TempDir m_dir;
    std::unique_ptr<platform::FileSystem> m_fs = platform::makeNativeFileSystem();
};

TEST_F(SettingsTest, MissingFileIsCreatedEmpty) {
    // Loading can write: where no file exists, it creates one. By default that file is empty; the
    // FirstStart suite covers creation with starter groups.
    Loaded loaded = load();
    ASSERT_TRUE(loaded.result.complete()) << loaded.result.status.message;
    EXPECT_TRUE(loaded.groups.empty());
    EXPECT_EQ(loaded.seconds, 30);
    ASSERT_TRUE(m_dir.exists(kFileName));
    EXPECT_EQ(m_dir.read(kFileName), "");
}

TEST_F(SettingsTest, IntervalKeepsItsValueWhenNoRecordGivesOne) {
    m_dir.write(kFileName, "pdf,Docs\r\n");
    // The 12 stands for an interval already in force. Started from 0, the same content would give
    // 30.
    Loaded loaded = load(*m_fs, m_dir.folder(), 12);
    EXPECT_EQ(loaded.seconds, 12);
    EXPECT_EQ(loaded.groups, (GroupList{{"pdf", "Docs"}}));
}

// Names each parameterised test after its case. GoogleTest needs these names non-empty,
// alphanumeric and unique within the suite, so a new case must follow that too.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& testCase) {
    return testCase.param.name;
}

struct ReadCase {
    const char* name;
    std::string content;
    GroupList groups;
    std::int32_t seconds;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of a dump of its members. The other PrintTo overloads for case types do the same.
void PrintTo(const ReadCase& testCase, std::ostream* out) { *out << testCase.name; }

class SettingsReadTest : public SettingsTest, public ::testing::WithParamInterface<ReadCase> {};

// A quote has meaning only as the first character of a field. Left unclosed it takes the rest of
// its line, comma included, but not the next line; text between the closing quote and the comma is
// dropped, so `"pdf"x y,Docs` gives `pdf` and `Docs`. Within `p"df` the quote is an ordinary
// character.
TEST_P(SettingsReadTest, ReadsGroupsAndInterval) {
    Loaded loaded = loadContent(GetParam().content);
    ASSERT_TRUE(loaded.result.complete()) << loaded.result.status.message;
    // Compared as read: the reader trims no blanks, merges no duplicates and keeps a group whose
    // two fields are empty.
    EXPECT_EQ(loaded.groups, GetParam().groups);
    EXPECT_EQ(loaded.seconds, GetParam().seconds);
}

// Fields form one stream across lines: `a,b,c` and `d,e,f` pair up as a-b, c-d and e-f. Where an
// extension is due, `Timer` makes the next field the interval instead, and the last such record
// wins. A blank line holds no field, while a lone comma holds two empty ones. If the file ends
// after an extension, its folder is empty; if it ends after `Timer`, the interval stays at its
// fallback.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsReadTest,
    ::testing::Values(
        ReadCase{"EmptyFile", "", {}, 30}, ReadCase{"IntervalAlone", "Timer,45\r\n", {}, 45},
        ReadCase{"LowerCaseTimerIsAGroup", "timer,x\r\n", {{"timer", "x"}}, 30},
        ReadCase{"LastIntervalWins", "Timer,10\r\npdf,Docs\r\nTimer,20\r\n", {{"pdf", "Docs"}}, 20},
        ReadCase{"IntervalAfterGroups", "b,B\r\na,A\r\nTimer,45\r\n", {{"b", "B"}, {"a", "A"}}, 45},
        ReadCase{
            "RecordsCrossLines", "a,b,c\r\nd,e,f\r\n", {{"a", "b"}, {"c", "d"}, {"e", "f"}}, 30},
        ReadCase{"OneFieldTakesTheNextLine", "pdf\r\nDocs\r\n", {{"pdf", "Docs"}}, 30},
        ReadCase{"QuotedFieldKeepsComma", "\"a,b\",Docs\r\n", {{"a,b", "Docs"}}, 30},
        ReadCase{"ValuesKeptAsRead",
                 " pdf , My Docs \r\npdf,Docs\r\npdf,Docs\r\n,\r\n",
                 {{" pdf ", " My Docs "}, {"pdf", "Docs"}, {"pdf", "Docs"}, {"", ""}},
                 30},
        ReadCase{"LoneLineFeeds", "Timer,45\npdf,Docs\n", {{"pdf", "Docs"}}, 45},
        ReadCase{"LoneCarriageReturns", "Timer,45\rpdf,Docs\r", {{"pdf", "Docs"}}, 45},
        ReadCase{"MixedLineEnds",
                 "a,A\r\nb,B\nc,C\rd,D",
                 {{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"}},
                 30},
        ReadCase{"BlankLinesHoldNoField",
                 "\r\n\r\npdf\r\n\r\nDocs\n\n\r\rTimer,45\r\n\r\n",
                 {{"pdf", "Docs"}},
                 45},
        ReadCase{"LastLineWithoutLineEnd", "pdf,Docs", {{"pdf", "Docs"}}, 30},
        ReadCase{"IntervalCutShort", "Timer", {}, 30},
        ReadCase{"GroupCutShort", "a,b\r\npdf\r\n", {{"a", "b"}, {"pdf", ""}}, 30},
        ReadCase{"TrailingCommaIsAnEmptyField", "pdf,\r\nTimer,45\r\n", {{"pdf", ""}}, 45},
        ReadCase{"UnclosedQuoteRunsToLineEnd", "\"a,b\r\nDocs\"\r\n", {{"a,b", "Docs\""}}, 30},
        ReadCase{"TextAfterClosingQuoteDropped", "\"pdf\"x y,Docs\r\n", {{"pdf", "Docs"}}, 30},
        ReadCase{"QuoteInsideUnquotedField", "p\"df,Do\"cs\r\n", {{"p\"df", "Do\"cs"}}, 30},
        ReadCase{
            "ByteOrderMarkSkipped", "\xEF\xBB\xBFTimer,45\r\npdf,Docs\r\n", {{"pdf", "Docs"}}, 45},
        ReadCase{"Windows1252ReadAsUtf8",
                 "caf\xE9,R\xE9sum\xE9s\r\n",
                 {{"caf\xC3\xA9", "R\xC3\xA9sum\xC3\xA9s"}},
                 30},
        // How a file's text is told, in this order: UTF-16 by its mark, UTF-8 by its mark,
        // UTF-8 by well-formed bytes beyond ASCII, else the ANSI code page (above).
        ReadCase{"Utf16LittleEndianWithItsMark",
                 utf16(u"Timer,45\r\ncaf\u00e9,Caf\u00e9\r\njpg,\u6587\u66f8\r\n", false),
                 {{"caf\xC3\xA9", "Caf\xC3\xA9"}, {"jpg", "\xE6\x96\x87\xE6\x9B\xB8"}},
                 45},
        ReadCase{"Utf16BigEndianWithItsMark",
                 utf16(u"Timer,45\r\ncaf\u00e9,Caf\u00e9\r\n", true),
                 {{"caf\xC3\xA9", "Caf\xC3\xA9"}},
                 45},
        ReadCase{"Utf16PairAndUnpairedSurrogate",
                 utf16(std::u16string{u'x', u',', 0xD83D, 0xDE00, 0xD800, u'y'}, false),
                 {{"x", "\xF0\x9F\x98\x80\xEF\xBF\xBDy"}},
                 30},
        ReadCase{"Utf8WithItsMark",
                 "\xEF\xBB\xBFpdf,Caf\xC3\xA9\r\njpg,\xE6\x96\x87\xE6\x9B\xB8\r\n",
                 {{"pdf", "Caf\xC3\xA9"}, {"jpg", "\xE6\x96\x87\xE6\x9B\xB8"}},
                 30},
        ReadCase{"Utf8WithoutAMark", "pdf,Caf\xC3\xA9\r\n", {{"pdf", "Caf\xC3\xA9"}}, 30}),
    caseName<ReadCase>);

// A value the ANSI code page has no bytes for makes the file UTF-8 with its mark, which is
// read back as it was; where the page is UTF-8 the file stays as ever, without a mark.
TEST_F(SettingsTest, ValueOutsideTheCodePageIsWrittenAsUtf8WithItsMark) {
    // With Windows-1252 as the code page the first folder would fit and the second would not. The
    // encoding is chosen for the whole file, so one such value makes the é come out as two UTF-8
    // bytes as well.
    const GroupList groups{{"pdf", "Caf\xC3\xA9"}, {"jpg", "\xE6\x96\x87\xE6\x9B\xB8"}};
    std::string bytes;
    const SaveResult saved = formatSettings(groups, "30", bytes);
    ASSERT_TRUE(saved.ok()) << saved.status.message;
    const std::string text = "Timer,30\r\npdf,Caf\xC3\xA9\r\njpg,\xE6\x96\x87\xE6\x9B\xB8\r\n";
    EXPECT_EQ(bytes, platform::systemCodePageIsUtf8() ? text : std::string(kUtf8Mark) + text);
    GroupList read;
    std::int32_t seconds = 0;
    ASSERT_TRUE(parseSettings(bytes, read, seconds).complete());
    EXPECT_EQ(read, groups);
    EXPECT_EQ(seconds, 30);
}

struct IntervalCase {
    const char* name;
    const char* value;
    std::int32_t seconds;
};

void PrintTo(const IntervalCase& testCase, std::ostream* out) { *out << testCase.name; }

class SettingsIntervalTest : public SettingsTest,
                             public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(SettingsIntervalTest, TakesTheRoundedLeadingNumber) {
    Loaded loaded = loadContent(std::string("Timer,") + GetParam().value + "\r\n");
    EXPECT_EQ(loaded.seconds, GetParam().seconds) << GetParam().value;
    EXPECT_TRUE(loaded.groups.empty());
}

// Zero, no text and no number all end at 30, so an interval of 0 cannot be stored. Halves go to
// the even neighbour: 2.5 gives 2 and 3.5 gives 4. Reading stops at the first character that is
// not part of the number, an exponent is understood, and 1e12 is cut to the largest 32-bit value.
// A negative number passes through, so the reader does not promise a positive interval.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsIntervalTest,
                         ::testing::Values(IntervalCase{"ZeroIsTheDefault", "0", 30},
                                           IntervalCase{"EmptyIsTheDefault", "", 30},
                                           IntervalCase{"NoNumberIsTheDefault", "abc", 30},
                                           IntervalCase{"HalfRoundsDownToEven", "2.5", 2},
                                           IntervalCase{"HalfRoundsUpToEven", "3.5", 4},
                                           IntervalCase{"NegativeKept", "-5", -5},
                                           IntervalCase{"TextAfterTheNumber", "45 seconds", 45},
                                           IntervalCase{"HugeIsClamped", "1e12", 2147483647}),
                         caseName<IntervalCase>);

TEST_F(SettingsTest, SaveWritesExactBytes) {
    // Longer than what is saved next, so that any bytes left over from it would show in the
    // comparison.
    m_dir.write(kFileName, "an older and much longer file\r\nwith,more\r\nlines,here\r\n");
    SaveResult saved =
        saveSettings(*m_fs, m_dir.folder(), {{"txt", "Texts"}, {"jpg", "Pictures"}}, "30");
    ASSERT_TRUE(saved.ok()) << saved.status.message;
    EXPECT_EQ(m_dir.read(kFileName), "Timer,30\r\ntxt,Texts\r\njpg,Pictures\r\n");

    // The interval is written as the text given, not as a number. `abc` is accepted here, though a
    // later load makes 30 of it.
    saved = saveSettings(*m_fs, m_dir.folder(), {}, "abc");
    ASSERT_TRUE(saved.ok()) << saved.status.message;
    EXPECT_EQ(m_dir.read(kFileName), "Timer,abc\r\n");
    EXPECT_EQ(m_dir.files(), std::vector<std::string>{kFileName});
}

struct RoundTripCase {
    const char* name;
    GroupList groups;
    // Saved as it stands, while `seconds` is what the reader makes of it: `45 s` stays in the file
    // and loads as 45.
    std::string intervalText;
    std::int32_t seconds;
    std::string intervalRecord;  // the file's first line
};

void PrintTo(const RoundTripCase& testCase, std::ostream* out) { *out << testCase.name; }

class SettingsRoundTripTest : public SettingsTest,
                              public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(SettingsRoundTripTest, LoadGivesBackWhatWasSaved) {
    const SaveResult saved =
        saveSettings(*m_fs, m_dir.folder(), GetParam().groups, GetParam().intervalText);
    ASSERT_TRUE(saved.ok()) << saved.status.message;
    Loaded loaded = load();
    ASSERT_TRUE(loaded.result.complete()) << loaded.result.status.message;
    EXPECT_EQ(loaded.groups, GetParam().groups);
    EXPECT_EQ(loaded.seconds, GetParam().seconds);
    EXPECT_TRUE(m_dir.read(kFileName).starts_with(GetParam().intervalRecord));
}

// A comma makes the writer quote a field; without that, the 5 of `1,5` would be read as the next
// extension. It loads as 1, since the comma ends the number and is no decimal mark. `timer` and
// `Timer,` are ordinary extensions, as only the exact `Timer` starts an interval record. A quote
// that is not first in its value needs no quoting as long as the value has no comma.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRoundTripTest,
    ::testing::Values(RoundTripCase{"SeveralGroups",
                                    {{"pdf", "My Documents"},
                                     {"jpg", "Bilder \xC3\xA4\xC3\xB6\xC3\xBC"},
                                     {"r\xC3\xA9sum\xC3\xA9", "\xE2\x82\xAC Belege"},
                                     {" txt ", " Texts "},
                                     {"pdf", "Again"},
                                     {"", ""},
                                     {"timer", "Lower \"quoted\""}},
                                    "90",
                                    90,
                                    "Timer,90\r\n"},
                      RoundTripCase{"NoGroups", {}, "45 s", 45, "Timer,45 s\r\n"},
                      RoundTripCase{
                          "UncheckedInterval", {{"a", "b"}}, "soon", 30, "Timer,soon\r\n"},
                      RoundTripCase{"CommasInValues",
                                    {{"pdf,doc", "Documents"},
                                     {"a", "b,c"},
                                     {",", ",,"},
                                     {" x, ", "Do\"cs"},
                                     {"Timer,", "t"}},
                                    "1,5",
                                    1,
                                    "Timer,\"1,5\"\r\n"},
                      RoundTripCase{"PatternsAndDateTokens",
                                    {{"invoice*.pdf", "Invoices"},
                                     {"IMG_????.jpg", "Camera\\<year>\\<month>"},
                                     {"*", "Rest/<day>"},
                                     {"*_Signed_*,v?", "Signed <Year>"}},
                                    "30",
                                    30,
                                    "Timer,30\r\n"}),
    caseName<RoundTripCase>);

struct ByteCase {
    const char* name;
    // Must begin with an unquoted interval record ended by a carriage return, because the test
    // cuts the interval text out of that line.
    std::string bytes;  // a file as the writer writes it
};

class SettingsBytesTest : public ::testing::TestWithParam<ByteCase> {};

// What a file holds, patterns and date tokens or not, is written back byte for byte.
TEST_P(SettingsBytesTest, ReadAndWrittenAgainUnchanged) {
    GroupList groups;
    std::int32_t seconds = 0;
    ASSERT_TRUE(parseSettings(GetParam().bytes, groups, seconds).complete());
    std::string written;
    // parseSettings gives the interval only as a number, but formatSettings wants its text, so the
    // text comes from the raw bytes: `Timer,45` gives `45`.
    const std::string firstLine = GetParam().bytes.substr(0, GetParam().bytes.find('\r'));
    ASSERT_TRUE(formatSettings(groups, firstLine.substr(firstLine.find(',') + 1), written).ok());
    EXPECT_EQ(written, GetParam().bytes);
}

// Only quoting that the writer would choose itself can come back unchanged. `"Rest, <day>"` is
// quoted for its comma, whereas quotes around a plain `Documents` would be lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsBytesTest,
    ::testing::Values(
        ByteCase{"ExtensionsOnly", "Timer,45\r\npdf,Documents\r\njpg,Pictures\\Raw\r\n,\r\n"},
        ByteCase{"PatternsAndTokens",
                 "Timer,30\r\ninvoice*.pdf,Invoices\r\njpg,Pictures\\<year>\\<month>\r\n"
                 "*,\"Rest, <day>\"\r\n"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(SettingsTest, FailedWriteKeepsTheOldFile) {
    const std::string old = "Timer,45\r\npdf,Docs\r\n";
    m_dir.write(kFileName, old);
    test::FaultyFileSystem faulty(*m_fs);
    // Fails the write in place of the real file system. The code must reach the caller, but this
    // message must not: the one checked below is built from the code.
    faulty.onWriteFileAtomic = [](const std::string&) {
        return platform::Status{28, "No space left on device"};
    };
    const SaveResult saved = saveSettings(faulty, m_dir.folder(), {{"txt", "Texts"}}, "30");
    EXPECT_EQ(saved.outcome, SaveOutcome::WriteFailed);
    EXPECT_EQ(saved.status.code, 28);
    // The system's own text for the code, as the file system tells only the code.
    EXPECT_EQ(saved.status.message,
              platform::Status::of({28, platform::systemErrorCategory()}).message);
    // The old content must be whole, not emptied or half replaced, so a failed save loses nothing.
    EXPECT_EQ(m_dir.read(kFileName), old);
}

TEST_F(SettingsTest, ReadOnlyFileIsNotReplaced) {
    const std::string old = "Timer,45\r\npdf,Docs\r\n";
    m_dir.write(kFileName, old);
    const std::filesystem::path file = m_dir.path() / kFileName;
    // On POSIX systems, renaming over a file needs write access to its folder, not to the file.
    // Clearing the write bits would therefore not stop a replacement by itself; the save has to
    // look for them and refuse.
    std::filesystem::permissions(file,
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    const SaveResult saved = saveSettings(*m_fs, m_dir.folder(), {{"txt", "Texts"}}, "30");
    EXPECT_EQ(saved.outcome, SaveOutcome::ReadOnly);
    EXPECT_EQ(m_dir.read(kFileName), old);
    EXPECT_EQ(m_dir.files(), std::vector<std::string>{kFileName});  // no temporary left

    // Writable again, it is saved as usual.
    std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_TRUE(saveSettings(*m_fs, m_dir.folder(), {{"txt", "Texts"}}, "30").ok());
    EXPECT_EQ(m_dir.read(kFileName), "Timer,30\r\ntxt,Texts\r\n");
}

TEST_F(SettingsTest, SaveIntoMissingFolderFails) {
    // Ends in a separator, as m_dir.folder() does, because the file name is appended to the folder
    // directly.
    const std::string missing = m_dir.folder() + "missing" + platform::kSeparator;
    const SaveResult saved = saveSettings(*m_fs, missing, {{"txt", "Texts"}}, "30");
    EXPECT_EQ(saved.outcome, SaveOutcome::WriteFailed);
    EXPECT_FALSE(saved.status.message.empty());
    // A save does not create the folder; that is left to settingsFolder.
    EXPECT_FALSE(m_dir.exists("missing"));
}

TEST_F(SettingsTest, FailedReadLeavesNoGroupsAndTheDefaultInterval) {
    m_dir.mkdir(kFileName);  // a folder in the file's place cannot be read as a file
    Loaded loaded = load();
    EXPECT_EQ(loaded.result.outcome, LoadOutcome::Failed);
    EXPECT_FALSE(loaded.result.status.message.empty());
    EXPECT_TRUE(loaded.groups.empty());
    EXPECT_EQ(loaded.seconds, 30);

    // A failed read leaves an interval already in force alone. Only a start from 0 falls back to
    // 30, as in the first half of this test.
    loaded = load(*m_fs, m_dir.folder(), 12);
    EXPECT_EQ(loaded.result.outcome, LoadOutcome::Failed);
    EXPECT_EQ(loaded.seconds, 12);
}

TEST_F(SettingsTest, FailedCreateIsReported) {
    const std::string missing = m_dir.folder() + "missing" + platform::kSeparator;
    // No file can be found, so the load tries to create one, which fails without the folder. The
    // caller sees the same outcome as for a failed read.
    Loaded loaded = load(*m_fs, missing);
    EXPECT_EQ(loaded.result.outcome, LoadOutcome::Failed);
    EXPECT_FALSE(loaded.result.status.message.empty());
    EXPECT_TRUE(loaded.groups.empty());
    EXPECT_EQ(loaded.seconds, 30);
}

TEST_F(SettingsTest, ReadFailureIsPassedOn) {
    // A good file lies on disk, so an interval of 45 or a pdf group in the result would show that
    // the injected error had been passed over.
    m_dir.write(kFileName, "Timer,45\r\npdf,Docs\r\n");
    test::FaultyFileSystem faulty(*m_fs);
    faulty.onReadFile = [](const std::string&) {
        return platform::Status{5, "Input/output error"};
    };
    Loaded loaded = load(faulty, m_dir.folder());
    EXPECT_EQ(loaded.result.outcome, LoadOutcome::Failed);
    EXPECT_EQ(loaded.result.status.code, 5);
    EXPECT_EQ(loaded.result.status.message,
              platform::Status::of({5, platform::systemErrorCategory()}).message);
    EXPECT_TRUE(loaded.groups.empty());
    EXPECT_EQ(loaded.seconds, 30);
}

// A value with a comma, as the reader takes it from a quoted field, is written back as a
// quoted field; the records after it stay where they were.
TEST_F(SettingsTest, QuotedValueSurvivesALoadAndASave) {
    // The interval stands between the groups here. The save below moves it to the front, keeps the
    // order of the groups, and drops the quotes around `Documents`, which has no comma.
    m_dir.write(kFileName, "\"pdf,doc\",\"Documents\"\r\nTimer,45\r\njpg,Pictures\r\n");
    Loaded loaded = load();
    ASSERT_TRUE(loaded.result.complete());
    const GroupList expected{{"pdf,doc", "Documents"}, {"jpg", "Pictures"}};
    ASSERT_EQ(loaded.groups, expected);

    ASSERT_TRUE(saveSettings(*m_fs, m_dir.folder(), loaded.groups, "45").ok());
    EXPECT_EQ(m_dir.read(kFileName), "Timer,45\r\n\"pdf,doc\",Documents\r\njpg,Pictures\r\n");
    loaded = load();
    EXPECT_EQ(loaded.groups, expected);
    EXPECT_EQ(loaded.seconds, 45);
}

struct UnsavableCase {
    const char* name;
    GroupList groups;
    // Index into `groups`, counted from 0, of the first group that cannot be saved.
    std::size_t position;
    GroupField field;
    ValueProblem problem;
};

void PrintTo(const UnsavableCase& testCase, std::ostream* out) { *out << testCase.name; }

class SettingsUnsavableTest : public SettingsTest,
                              public ::testing::WithParamInterface<UnsavableCase> {};

TEST_P(SettingsUnsavableTest, SaveRefusesAndNamesTheGroup) {
    const std::string old = "Timer,45\r\npdf,Docs\r\n";
    m_dir.write(kFileName, old);
    // The separate check and the save must agree on group, field and problem, so a caller can ask
    // first and get the answer the save would give.
    const auto found = firstUnsavableGroup(GetParam().groups);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->position, GetParam().position);
    EXPECT_EQ(found->field, GetParam().field);
    EXPECT_EQ(found->problem, GetParam().problem);

    const SaveResult saved = saveSettings(*m_fs, m_dir.folder(), GetParam().groups, "30");
    EXPECT_EQ(saved.outcome, SaveOutcome::UnsavableGroup);
    ASSERT_TRUE(saved.group.has_value());
    EXPECT_EQ(saved.group->position, GetParam().position);
    EXPECT_EQ(saved.group->field, GetParam().field);
    EXPECT_EQ(saved.group->problem, GetParam().problem);
    // The refusal comes before the disk is touched: the old bytes are intact and there is no
    // temporary file.
    EXPECT_EQ(m_dir.read(kFileName), old);
    EXPECT_EQ(m_dir.files(), std::vector<std::string>{kFileName});
}

// Each refused value is one the reader would take differently: a line break ends the field, a
// leading quote opens a quoted one, and the extension `Timer` starts an interval record.
// FirstOfSeveral fixes the order of the search: the earliest group comes first, and within it the
// extension before the folder, so position 1 is reported with its extension although its folder is
// bad too.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsUnsavableTest,
    ::testing::Values(
        UnsavableCase{"LineBreakInFolder",
                      {{"a", "A"}, {"b", "B\r\nC"}},
                      1,
                      GroupField::Folder,
                      ValueProblem::LineBreak},
        UnsavableCase{"LineFeedInExtension",
                      {{"a\n", "A"}},
                      0,
                      GroupField::Extension,
                      ValueProblem::LineBreak},
        UnsavableCase{"CommaWithQuote",
                      {{"a", "A"}, {"b", "B"}, {"c", "x,\"y\""}},
                      2,
                      GroupField::Folder,
                      ValueProblem::CommaWithQuote},
        UnsavableCase{"QuoteBeforeComma",
                      {{"x\"y,z", "A"}},
                      0,
                      GroupField::Extension,
                      ValueProblem::CommaWithQuote},
        UnsavableCase{
            "LeadingQuote", {{"a", "\"A"}}, 0, GroupField::Folder, ValueProblem::LeadingQuote},
        UnsavableCase{"ExtensionTimer",
                      {{"a", "A"}, {"Timer", "T"}},
                      1,
                      GroupField::Extension,
                      ValueProblem::ReservedName},
        UnsavableCase{"FirstOfSeveral",
                      {{"ok", "Ok"}, {"\"a", "\"b"}, {"Timer", "x"}},
                      1,
                      GroupField::Extension,
                      ValueProblem::LeadingQuote}),
    caseName<UnsavableCase>);

TEST_F(SettingsTest, SavableGroupsHaveNoUnsavableOne) {
    EXPECT_FALSE(firstUnsavableGroup({}).has_value());
    // A comma or an inner quote can each be saved alone. Only both in one value are refused, and
    // here they stand in different fields.
    EXPECT_FALSE(
        firstUnsavableGroup({{"pdf,doc", "A,B"}, {"timer", "Do\"cs"}, {"", ""}}).has_value());
}

TEST_F(SettingsTest, UnsavableIntervalTextIsRefused) {
    const std::string old = "Timer,45\r\n";
    m_dir.write(kFileName, old);
    // These are the problems a folder value can have too. ReservedName is not among them, as it
    // concerns extensions only.
    for (const auto& [text, problem] : {std::pair{"3\r\n0", ValueProblem::LineBreak},
                                        std::pair{"\"30", ValueProblem::LeadingQuote},
                                        std::pair{"3,\"0", ValueProblem::CommaWithQuote}}) {
        // The group is savable, so the refusal can come only from the interval text. It has an
        // outcome of its own and leaves `group` empty.
        const SaveResult saved = saveSettings(*m_fs, m_dir.folder(), {{"a", "A"}}, text);
        EXPECT_EQ(saved.outcome, SaveOutcome::UnsavableInterval) << text;
        EXPECT_EQ(saved.intervalProblem, problem) << text;
        EXPECT_FALSE(saved.group.has_value());
    }
    EXPECT_EQ(m_dir.read(kFileName), old);
}

// The list holds at most kMaxGroups groups: the load keeps the first ones, says so, and
// still takes the interval from the last interval record.
TEST_F(SettingsTest, GroupsPastTheLimitAreCountedButNotKept) {
    std::string content;
    // Two groups over the limit, numbered so that the checks on front and back can tell which ones
    // were kept.
    for (std::size_t i = 0; i < kMaxGroups + 2; ++i) {
        content += "e" + std::to_string(i) + ",F\r\n";
    }
    // Placed after the surplus groups, so the reader has to go on through the file once the list
    // is full.
    content += "Timer,45\r\n";
    Loaded loaded = loadContent(content);
    EXPECT_EQ(loaded.result.outcome, LoadOutcome::TooManyGroups);
    EXPECT_FALSE(loaded.result.complete());
    // Counts the groups in the file, not those kept, so a caller can tell how many are missing
    // from the list: here 2.
    EXPECT_EQ(loaded.result.groupsInFile, kMaxGroups + 2);
    ASSERT_EQ(loaded.groups.size(), kMaxGroups);
    EXPECT_EQ(loaded.groups.front(), (common::Group{"e0", "F"}));
    EXPECT_EQ(loaded.groups.back(), (common::Group{"e" + std::to_string(kMaxGroups - 1), "F"}));
    EXPECT_EQ(loaded.seconds, 45);
}

TEST_F(SettingsTest, ExactlyTheLimitOfGroupsIsComplete) {
    std::string content;
    // The limit itself is still allowed. Identical groups will do, because the reader does not
    // merge duplicates.
    for (std::size_t i = 0; i < kMaxGroups; ++i) {
        content += "e,F\r\n";
    }
    Loaded loaded = loadContent(content);
    EXPECT_TRUE(loaded.result.complete());
    EXPECT_EQ(loaded.groups.size(), kMaxGroups);
}

TEST_F(SettingsTest, FileLargerThanTheLimitIsNotRead) {
    std::string content = "Timer,45\r\npdf,Docs\r\n";
    // One byte over the limit. The valid records at the start would give 45 and a pdf group if
    // only part of the file were read.
    content.resize(kMaxFileBytes + 1, ' ');
    Loaded loaded = loadContent(content);
    EXPECT_EQ(loaded.result.outcome, LoadOutcome::TooLarge);
    EXPECT_FALSE(loaded.result.complete());
    EXPECT_TRUE(loaded.groups.empty());
    EXPECT_EQ(loaded.seconds, 30);
    // The load leaves the file alone and does not put an empty one in its place, as it would for a
    // missing file.
    EXPECT_EQ(m_dir.read(kFileName).size(), kMaxFileBytes + 1);
}

TEST_F(SettingsTest, SaveRefusesWhatTheReaderWouldNotKeep) {
    const std::string old = "Timer,45\r\n";
    m_dir.write(kFileName, old);
    // The save keeps to the same limits as the load; otherwise it could write a file that the next
    // load cuts short or refuses.
    const GroupList tooMany(kMaxGroups + 1, common::Group{"a", "A"});
    EXPECT_EQ(saveSettings(*m_fs, m_dir.folder(), tooMany, "30").outcome,
              SaveOutcome::TooManyGroups);
    // The folder alone fills the whole allowance, so the interval record, the extension, the comma
    // and the line ends take the file over it.
    const GroupList tooLarge{{"a", std::string(kMaxFileBytes, 'x')}};
    EXPECT_EQ(saveSettings(*m_fs, m_dir.folder(), tooLarge, "30").outcome, SaveOutcome::TooLarge);
    EXPECT_EQ(m_dir.read(kFileName), old);
    EXPECT_EQ(m_dir.files(), std::vector<std::string>{kFileName});
}

TEST_F(SettingsTest, LeftoversOfCutShortSavesAreRemovedAndNothingElse) {
    m_dir.write(kFileName, "Timer,45\r\n");
    // This name and the next have the form that is removed: the file's name with a leading dot,
    // then `.tmp-` and two numbers. What they contain plays no part. Each later entry misses in
    // one way: a suffix after the numbers, another file's name, no leading dot, a place in a
    // subfolder, or being a folder.
    m_dir.write(".Settings.ini.tmp-123-0", "Timer,1");
    m_dir.write(".Settings.ini.tmp-99999-17", "");
    m_dir.write(".Settings.ini.tmp-1-2.bak");
    m_dir.write(".Other.ini.tmp-1-2");
    m_dir.write("Settings.ini.tmp-1-2");
    m_dir.write("sub/.Settings.ini.tmp-1-2");
    m_dir.mkdir(".Settings.ini.tmp-5-5");
    const LeftoverCleanup cleanup = removeSaveLeftovers(*m_fs, m_dir.folder());
    EXPECT_TRUE(cleanup.status.ok()) << cleanup.status.message;
    EXPECT_EQ(cleanup.removed, 2u);
    EXPECT_EQ(m_dir.files(), (std::vector<std::string>{
                                 ".Other.ini.tmp-1-2", ".Settings.ini.tmp-1-2.bak", kFileName,
                                 "Settings.ini.tmp-1-2", "sub/.Settings.ini.tmp-1-2"}));
    // Asked separately, since the list above names only files and would not show whether the
    // folder is still there.
    EXPECT_TRUE(m_dir.exists(".Settings.ini.tmp-5-5"));
    EXPECT_EQ(m_dir.read(kFileName), "Timer,45\r\n");
}

TEST_F(SettingsTest, LeftoverThatCannotBeRemovedIsReportedAndTheRestGo) {
    m_dir.write(".Settings.ini.tmp-1-0");
    m_dir.write(".Settings.ini.tmp-2-0");
    test::FaultyFileSystem faulty(*m_fs);
    // Only the first leftover is refused; nullopt passes the call on to the real file system,
    // which removes the second.
    faulty.onRemoveFile = [](const std::string& path) -> std::optional<platform::Status> {
        if (path.ends_with("tmp-1-0")) {
            return platform::Status{13, "Permission denied"};
        }
        return std::nullopt;
    };
    const LeftoverCleanup cleanup = removeSaveLeftovers(faulty, m_dir.folder());
    // The sweep goes on after a failure: the other leftover is removed and counted, while the
    // status keeps the error.
    EXPECT_EQ(cleanup.removed, 1u);
    EXPECT_EQ(cleanup.status.code, 13);
    EXPECT_EQ(m_dir.files(), std::vector<std::string>{".Settings.ini.tmp-1-0"});
}

TEST_F(SettingsTest, LeftoversOfAMissingFolderAreNothing) {
    const LeftoverCleanup cleanup =
        removeSaveLeftovers(*m_fs, m_dir.folder() + "missing" + platform::kSeparator);
    EXPECT_EQ(cleanup.removed, 0u);
    EXPECT_TRUE(cleanup.status.ok());
}

struct ProblemCase {
    const char* name;
    const char* value;
    // Decides whether `Timer` is reserved: it is as an extension, but not as a folder.
    bool isExtension;
    ValueProblem problem;
};

void PrintTo(const ProblemCase& testCase, std::ostream* out) { *out << testCase.name; }

class ValueProblemTest : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(ValueProblemTest, NamesWhatTheFormatCannotHold) {
    EXPECT_EQ(valueProblem(GetParam().value, GetParam().isExtension), GetParam().problem)
        << GetParam().value;
}

constexpr ValueProblem kNone = ValueProblem::None;

// A value with two problems still gets one answer. A leading quote is named before a comma with a
// quote, and in the case of `a,"b` with a line feed at the end, the comma with the quote is named,
// not the line break after it. The reserved name is compared whole and with its case, so `timer`
// and `Timer ` with a trailing blank are both allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueProblemTest,
    ::testing::Values(ProblemCase{"Plain", "pdf", true, kNone},
                      ProblemCase{"Empty", "", true, kNone},
                      ProblemCase{"QuotesAlone", "My \"Docs\"", false, kNone},
                      ProblemCase{"CommaAloneInExtension", "a,b", true, kNone},
                      ProblemCase{"CommaAloneInFolder", "a,b", false, kNone},
                      ProblemCase{"CommaThenQuote", "a,\"b", false, ValueProblem::CommaWithQuote},
                      ProblemCase{"QuoteThenComma", "a\"b,", true, ValueProblem::CommaWithQuote},
                      ProblemCase{"CarriageReturn", "a\rb", false, ValueProblem::LineBreak},
                      ProblemCase{"TrailingLineFeed", "ab\n", true, ValueProblem::LineBreak},
                      ProblemCase{"LineBreakBeforeComma", "a\n,b", false, ValueProblem::LineBreak},
                      ProblemCase{"CommaWithQuoteBeforeLineBreak", "a,\"b\n", false,
                                  ValueProblem::CommaWithQuote},
                      ProblemCase{"LeadingQuote", "\"pdf", true, ValueProblem::LeadingQuote},
                      ProblemCase{"LeadingQuoteBeforeComma", "\"a,b", false,
                                  ValueProblem::LeadingQuote},
                      ProblemCase{"TimerExtension", "Timer", true, ValueProblem::ReservedName},
                      ProblemCase{"TimerFolder", "Timer", false, kNone},
                      ProblemCase{"LowerCaseTimerExtension", "timer", true, kNone},
                      ProblemCase{"TimerWithSpaceExtension", "Timer ", true, kNone}),
    caseName<ProblemCase>);

// Where Settings.ini lives: what is beside the program, and whether the platform names a
// per-user folder.
struct PlaceCase {
    const char* name;
    const char* besideProgram;  // "file", "folder", "nothing" or "missing"
    bool userFolderNamed;
    bool programUsed;
};

class SettingsPlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(SettingsPlaces, ProgramFolderOnlyWithAFileAlreadyThere) {
    const PlaceCase& c = GetParam();
    const test::TempDir dir;
    // Held as std::string so that the comparisons below look at the characters, not at pointers.
    const std::string besideProgram = c.besideProgram;
    if (besideProgram == "file") {
        dir.write("program/Settings.ini", "txt,Texts\r\n");
    } else if (besideProgram == "folder") {
        dir.mkdir("program/Settings.ini");
    } else if (besideProgram == "nothing") {
        // For "missing" no branch applies, so the program folder itself does not exist.
        dir.mkdir("program");
    }
    const char sep = platform::kSeparator;
    const std::string program = dir.folder() + "program";
    // Neither this path nor `program` ends in a separator; settingsFolder has to add it, as the
    // expected value shows.
    const std::string user = dir.folder() + "home" + sep + ".config" + sep + "Sortwick";
    const std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
    const std::optional<std::string> named =
        c.userFolderNamed ? std::optional<std::string>(user) : std::nullopt;
    EXPECT_EQ(settingsFolder(*fs, program, named), (c.programUsed ? program : user) + sep);
    // Choosing the per-user folder also creates it with its parents, as nothing under `home`
    // exists before the call. When the program folder is used, it must not appear.
    EXPECT_EQ(std::filesystem::is_directory(dir.path() / "home" / ".config" / "Sortwick"),
              !c.programUsed);
    // Nothing is written beside the program.
    EXPECT_EQ(dir.exists("program/Settings.ini"),
              besideProgram == "file" || besideProgram == "folder");
}

// Without a named user folder the program folder is used whether or not a file is there. With one,
// only a real file beside the program outweighs it; a folder of the same name does not count.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsPlaces,
    ::testing::Values(PlaceCase{"FileBesideTheProgram", "file", true, true},
                      PlaceCase{"ProgramFolderWithoutOne", "nothing", true, false},
                      PlaceCase{"FolderNamedSettingsIni", "folder", true, false},
                      PlaceCase{"ProgramFolderMissing", "missing", true, false},
                      PlaceCase{"NoUserFolderNamed", "nothing", false, true},
                      PlaceCase{"NoUserFolderButAFileBeside", "file", false, true}),
    [](const auto& c) { return std::string(c.param.name); });

// A first start is one with no Settings.ini beside the program and none in the per-user
// folder: only then does the file begin with the starter groups.
struct FirstStartCase {
    const char* name;
    // nullopt means no file and an empty string means a file without content. The two differ: an
    // empty file is not a first start.
    std::optional<std::string> besideProgram;  // the file's content there, if any
    std::optional<std::string> inUserFolder;
    bool userFolderNamed;
    bool starter;
};

void PrintTo(const FirstStartCase& testCase, std::ostream* out) { *out << testCase.name; }

class FirstStart : public ::testing::TestWithParam<FirstStartCase> {};

TEST_P(FirstStart, StarterGroupsOnlyWhenNoFileIsAnywhere) {
    const FirstStartCase& c = GetParam();
    const test::TempDir dir;
    dir.mkdir("program");
    if (c.besideProgram) {
        dir.write("program/Settings.ini", *c.besideProgram);
    }
    if (c.inUserFolder) {
        dir.write("user/Settings.ini", *c.inUserFolder);
    }
    const std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
    const std::string folder = settingsFolder(
        *fs, dir.folder() + "program",
        c.userFolderNamed ? std::optional<std::string>(dir.folder() + "user") : std::nullopt);
    GroupList groups;
    std::int32_t seconds = 0;
    // StarterGroups matters only if the load has to create the file. An existing empty file still
    // gives an empty list, so groups that a user has removed do not return.
    const LoadResult loaded = loadSettings(*fs, folder, groups, seconds, NewFile::StarterGroups);
    ASSERT_TRUE(loaded.complete()) << loaded.status.message;
    EXPECT_EQ(loaded.created, c.starter);
    // Holds in both branches: the starter file records 30, and the cases with a file have no
    // interval record and start from 0.
    EXPECT_EQ(seconds, 30);
    if (c.starter) {
        EXPECT_EQ(groups, starterGroups());
        // Written as a save writes it, so the file reads back to the same list.
        std::string saved;
        ASSERT_TRUE(formatSettings(starterGroups(), "30", saved).ok());
        // The folder ends in a separator, so its path has an empty last part; parent_path() takes
        // that off before filename() can give the folder's own name.
        EXPECT_EQ(std::filesystem::path(folder).parent_path().filename(),
                  c.userFolderNamed ? "user" : "program");
        std::string onDisk;
        // The returned value tests true on an error, so ASSERT_FALSE asks for a successful read.
        ASSERT_FALSE(fs->readFileStart(folder + kFileName, kMaxFileBytes, onDisk));
        EXPECT_EQ(onDisk, saved);
        EXPECT_TRUE(onDisk.starts_with("Timer,30\r\npdf,Documents\r\n")) << onDisk;
    } else {
        // A file that is there is never written, not even an empty one.
        if (c.besideProgram) {
            EXPECT_EQ(dir.read("program/Settings.ini"), *c.besideProgram);
        } else {
            EXPECT_FALSE(dir.exists("program/Settings.ini"));
        }
        if (c.inUserFolder) {
            EXPECT_EQ(dir.read("user/Settings.ini"), *c.inUserFolder);
        }
    }
}

// In the last case both places have a file: the one beside the program is loaded, and neither is
// changed.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstStart,
    ::testing::Values(
        FirstStartCase{"NoFileAnywhere", std::nullopt, std::nullopt, true, true},
        FirstStartCase{"NoFileAndNoUserFolder", std::nullopt, std::nullopt, false, true},
        FirstStartCase{"EmptyFileInTheUserFolder", std::nullopt, "", true, false},
        FirstStartCase{"GroupsInTheUserFolder", std::nullopt, "raw,Raw\r\n", true, false},
        FirstStartCase{"EmptyFileBesideTheProgram", "", std::nullopt, true, false},
        FirstStartCase{"FileBesideTheProgramAndInTheUserFolder", "x,X\r\n", "", true, false}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(StarterGroups, EveryKindHasItsFolderAndTheFormatHoldsThem) {
    const GroupList& groups = starterGroups();
    // The starter list must pass the same check as any saved list, or the first start could not
    // write its file.
    EXPECT_FALSE(firstUnsavableGroup(groups));
    for (const char* folder : {"Documents", "Pictures", "Music", "Videos", "Archives"}) {
        EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [&](const common::Group& g) {
            return g.folder == folder;
        })) << folder;
    }
    // One group per extension: a second one for the same extension would never be used.
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Starting at i + 1 compares each pair once and no group with itself.
        for (std::size_t j = i + 1; j < groups.size(); ++j) {
            EXPECT_NE(groups[i].extension, groups[j].extension);
        }
    }
}

TEST(SettingsPlace, RelativeUserFolderIsNoPlace) {
    const test::TempDir dir;
    const std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
    // A relative name would depend on the working directory, so it counts as no user folder and
    // the program folder is used. That one already ends in a separator here, and no second one is
    // added.
    EXPECT_EQ(settingsFolder(*fs, dir.folder(), std::string("Sortwick")), dir.folder());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace sortwick::settings
