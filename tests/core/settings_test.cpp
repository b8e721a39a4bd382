#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "faulty_file_system.h"
#include "settings/settings_file.h"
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

class SettingsTest : public ::testing::Test {
protected:
    struct Loaded {
        platform::Status status;
        GroupList groups;
        std::int32_t seconds = 0;
    };

    // Loads with a stale group in the list and the interval of a fresh start.
    Loaded load(platform::FileSystem& fs, const std::string& folder,
                std::int32_t seconds = 0) const {
        Loaded loaded{{}, {{"stale", "Stale"}}, seconds};
        loaded.status = LoadSettings(fs, folder, loaded.groups, loaded.seconds);
        return loaded;
    }
    Loaded load() const { return load(*m_fs, m_dir.folder()); }

    Loaded loadContent(const std::string& content) const {
        m_dir.write(kFileName, content);
        return load();
    }

    test::TempDir m_dir;
    std::unique_ptr<platform::FileSystem> m_fs = platform::makeNativeFileSystem();
};

TEST_F(SettingsTest, MissingFileIsCreatedEmpty) {
    Loaded loaded = load();
    ASSERT_TRUE(loaded.status.ok()) << loaded.status.message;
    EXPECT_TRUE(loaded.groups.empty());
    EXPECT_EQ(loaded.seconds, 30);
    ASSERT_TRUE(m_dir.exists(kFileName));
    EXPECT_EQ(m_dir.read(kFileName), "");
}

TEST_F(SettingsTest, IntervalKeepsItsValueWhenNoRecordGivesOne) {
    m_dir.write(kFileName, "pdf,Docs\r\n");
    Loaded loaded = load(*m_fs, m_dir.folder(), 12);
    EXPECT_EQ(loaded.seconds, 12);
    EXPECT_EQ(loaded.groups, (GroupList{{"pdf", "Docs"}}));
}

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

void PrintTo(const ReadCase& testCase, std::ostream* out) { *out << testCase.name; }

class SettingsReadTest : public SettingsTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsReadTest, ReadsGroupsAndInterval) {
    Loaded loaded = loadContent(GetParam().content);
    ASSERT_TRUE(loaded.status.ok()) << loaded.status.message;
    EXPECT_EQ(loaded.groups, GetParam().groups);
    EXPECT_EQ(loaded.seconds, GetParam().seconds);
}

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
                 30}),
    caseName<ReadCase>);

struct IntervalCase {
    const char* value;
    std::int32_t seconds;
};

class SettingsIntervalTest : public SettingsTest,
                             public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(SettingsIntervalTest, TakesTheRoundedLeadingNumber) {
    Loaded loaded = loadContent(std::string("Timer,") + GetParam().value + "\r\n");
    EXPECT_EQ(loaded.seconds, GetParam().seconds) << GetParam().value;
    EXPECT_TRUE(loaded.groups.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsIntervalTest,
                         ::testing::Values(IntervalCase{"0", 30}, IntervalCase{"", 30},
                                           IntervalCase{"abc", 30}, IntervalCase{"2.5", 2},
                                           IntervalCase{"3.5", 4}, IntervalCase{"-5", -5},
                                           IntervalCase{"45 seconds", 45},
                                           IntervalCase{"1e12", 2147483647}));

TEST_F(SettingsTest, SaveWritesExactBytes) {
    m_dir.write(kFileName, "an older and much longer file\r\nwith,more\r\nlines,here\r\n");
    platform::Status status =
        SaveSettings(*m_fs, m_dir.folder(), {{"txt", "Texts"}, {"jpg", "Pictures"}}, "30");
    ASSERT_TRUE(status.ok()) << status.message;
    EXPECT_EQ(m_dir.read(kFileName), "Timer,30\r\ntxt,Texts\r\njpg,Pictures\r\n");

    status = SaveSettings(*m_fs, m_dir.folder(), {}, "abc");
    ASSERT_TRUE(status.ok()) << status.message;
    EXPECT_EQ(m_dir.read(kFileName), "Timer,abc\r\n");
    EXPECT_EQ(m_dir.files(), std::vector<std::string>{kFileName});
}

struct RoundTripCase {
    const char* name;
    GroupList groups;
    std::string intervalText;
    std::int32_t seconds;
};

void PrintTo(const RoundTripCase& testCase, std::ostream* out) { *out << testCase.name; }

class SettingsRoundTripTest : public SettingsTest,
                              public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(SettingsRoundTripTest, LoadGivesBackWhatWasSaved) {
    platform::Status status =
        SaveSettings(*m_fs, m_dir.folder(), GetParam().groups, GetParam().intervalText);
    ASSERT_TRUE(status.ok()) << status.message;
    Loaded loaded = load();
    ASSERT_TRUE(loaded.status.ok()) << loaded.status.message;
    EXPECT_EQ(loaded.groups, GetParam().groups);
    EXPECT_EQ(loaded.seconds, GetParam().seconds);
    EXPECT_TRUE(m_dir.read(kFileName).starts_with("Timer," + GetParam().intervalText + "\r\n"));
}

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
                                    90},
                      RoundTripCase{"NoGroups", {}, "45 s", 45},
                      RoundTripCase{"UncheckedInterval", {{"a", "b"}}, "soon", 30}),
    caseName<RoundTripCase>);

TEST_F(SettingsTest, FailedWriteKeepsTheOldFile) {
    const std::string old = "Timer,45\r\npdf,Docs\r\n";
    m_dir.write(kFileName, old);
    test::FaultyFileSystem faulty(*m_fs);
    faulty.onWriteFileAtomic = [](const std::string&) {
        return platform::Status{28, "No space left on device"};
    };
    platform::Status status = SaveSettings(faulty, m_dir.folder(), {{"txt", "Texts"}}, "30");
    EXPECT_EQ(status.code, 28);
    EXPECT_EQ(status.message, "No space left on device");
    EXPECT_EQ(m_dir.read(kFileName), old);
}

TEST_F(SettingsTest, SaveIntoMissingFolderFails) {
    const std::string missing = m_dir.folder() + "missing" + platform::kSeparator;
    platform::Status status = SaveSettings(*m_fs, missing, {{"txt", "Texts"}}, "30");
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(status.message.empty());
    EXPECT_FALSE(m_dir.exists("missing"));
}

TEST_F(SettingsTest, FailedReadLeavesNoGroupsAndTheDefaultInterval) {
    m_dir.mkdir(kFileName);  // a folder in the file's place cannot be read as a file
    Loaded loaded = load();
    EXPECT_FALSE(loaded.status.ok());
    EXPECT_FALSE(loaded.status.message.empty());
    EXPECT_TRUE(loaded.groups.empty());
    EXPECT_EQ(loaded.seconds, 30);

    loaded = load(*m_fs, m_dir.folder(), 12);
    EXPECT_FALSE(loaded.status.ok());
    EXPECT_EQ(loaded.seconds, 12);
}

TEST_F(SettingsTest, FailedCreateIsReported) {
    const std::string missing = m_dir.folder() + "missing" + platform::kSeparator;
    Loaded loaded = load(*m_fs, missing);
    EXPECT_FALSE(loaded.status.ok());
    EXPECT_FALSE(loaded.status.message.empty());
    EXPECT_TRUE(loaded.groups.empty());
    EXPECT_EQ(loaded.seconds, 30);
}

TEST_F(SettingsTest, ReadFailureIsPassedOn) {
    m_dir.write(kFileName, "Timer,45\r\npdf,Docs\r\n");
    test::FaultyFileSystem faulty(*m_fs);
    faulty.onReadFile = [](const std::string&) {
        return platform::Status{5, "Input/output error"};
    };
    Loaded loaded = load(faulty, m_dir.folder());
    EXPECT_EQ(loaded.status.code, 5);
    EXPECT_EQ(loaded.status.message, "Input/output error");
    EXPECT_TRUE(loaded.groups.empty());
    EXPECT_EQ(loaded.seconds, 30);
}

struct CheckCase {
    const char* value;
    bool isExtension;
    ValueProblem problem;
};

class CheckValueTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckValueTest, NamesWhatTheFormatCannotHold) {
    EXPECT_EQ(checkValue(GetParam().value, GetParam().isExtension), GetParam().problem)
        << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckValueTest,
                         ::testing::Values(CheckCase{"pdf", true, ValueProblem::None},
                                           CheckCase{"", true, ValueProblem::None},
                                           CheckCase{"My \"Docs\"", false, ValueProblem::None},
                                           CheckCase{"a,b", true, ValueProblem::Comma},
                                           CheckCase{"a,b", false, ValueProblem::Comma},
                                           CheckCase{"a\rb", false, ValueProblem::LineBreak},
                                           CheckCase{"ab\n", true, ValueProblem::LineBreak},
                                           CheckCase{"a\n,b", false, ValueProblem::LineBreak},
                                           CheckCase{"\"pdf", true, ValueProblem::LeadingQuote},
                                           CheckCase{"\"a,b", false, ValueProblem::LeadingQuote},
                                           CheckCase{"Timer", true, ValueProblem::ReservedName},
                                           CheckCase{"Timer", false, ValueProblem::None},
                                           CheckCase{"timer", true, ValueProblem::None},
                                           CheckCase{"Timer ", true, ValueProblem::None}));

}  // namespace
}  // namespace sortwick::settings
