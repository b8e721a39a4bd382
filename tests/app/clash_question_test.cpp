/*
 * Checks how a clash reported by the engine becomes the question put to the user. Each row gives
 * two paths, the waiting file's size and time and the number of later clashes; the test body
 * builds an engine::Clash from them, calls clashQuestion once and compares the result field by
 * field. Rows are written with '/' and go through native() on both the input and the expected
 * side, so one table serves either separator.
 */
#include "app/clash_question.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace sortwick::app {
namespace {

using engine::ClashAnswer;

constexpr char kSep = platform::kSeparator;

std::string native(std::string path) {
    std::replace(path.begin(), path.end(), '/', kSep);
    return path;
}

struct QuestionCase {
    const char* name;
    std::string incoming;  // with '/' for the native separator
    std::string waiting;
    // Empty means unknown and must stay distinct from 0: SizeOnly has a size of 0 and
    // DeepDatedFolder a time of 0, and both must come through as values.
    std::optional<std::uint64_t> size;
    std::optional<std::int64_t> modified;
    std::size_t later;
    // What the question shows of the waiting file.
    std::string waitingFolder;
    std::string waitingName;
};

class ClashQuestionOf : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(ClashQuestionOf, ShowsBothFilesAndOffersTheThreeAnswers) {
    const QuestionCase& c = GetParam();
    engine::Clash clash;
    // The size and time differ from those of the waiting file in every row, so a question that
    // swapped the two files would fail.
    clash.incoming = {native(c.incoming), 2048, 1700000000};
    clash.waiting = {native(c.waiting), c.size, c.modified};
    clash.laterClashes = c.later;

    const ClashQuestion question = clashQuestion(clash);

    EXPECT_EQ(question.waiting, (ClashFile{native(c.waiting), native(c.waitingFolder),
                                           c.waitingName, c.size, c.modified}));
    // The folder keeps its trailing separator, so plain joining gives back the whole path; with no
    // folder, as in NoFolder, the name alone does.
    EXPECT_EQ(question.incoming.folder + question.incoming.name, native(c.incoming));
    EXPECT_EQ(question.incoming.size, 2048u);
    EXPECT_EQ(question.incoming.modified, 1700000000);
    EXPECT_EQ(question.laterClashes, c.later);
    EXPECT_EQ(question.answers,
              (std::array{ClashAnswer::Overwrite, ClashAnswer::Rename, ClashAnswer::MoveToErr}));
    // Enter keeps both files; a stray key on the focused button answers nothing in the guard.
    EXPECT_EQ(question.defaultAnswer, ClashAnswer::MoveToErr);
    EXPECT_EQ(question.firstFocus, ClashAnswer::Overwrite);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClashQuestionOf,
    ::testing::Values(
        QuestionCase{"SizeAndTime", "/d/Sortwick/Trip/report.txt", "/d/Sortwick/Misc/report.txt",
                     10, 1600000000, 0, "/d/Sortwick/Misc/", "report.txt"},
        QuestionCase{"NothingKnown", "/d/Sortwick/a.txt", "/d/Sortwick/Misc/a.txt", std::nullopt,
                     std::nullopt, 1, "/d/Sortwick/Misc/", "a.txt"},
        QuestionCase{"SizeOnly", "/d/Sortwick/a.txt", "/d/Sortwick/Misc/a.txt", 0, std::nullopt,
                     199, "/d/Sortwick/Misc/", "a.txt"},
        QuestionCase{"DeepDatedFolder", "/d/Sortwick/x.pdf", "/d/Sortwick/Docs/2026/12/x.pdf", 7, 0,
                     2, "/d/Sortwick/Docs/2026/12/", "x.pdf"},
        QuestionCase{"NameWithBlanksAndDots", "/d/S/my file.tar.gz", "/d/S/Misc/my file.tar.gz", 1,
                     1, 0, "/d/S/Misc/", "my file.tar.gz"},
        QuestionCase{"NoFolder", "a.txt", "a.txt", 1, 1, 0, "", "a.txt"}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace sortwick::app
