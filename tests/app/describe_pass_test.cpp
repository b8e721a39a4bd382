/*
 * Checks the sentence describePass builds from the counts of a pass and a ready-made time text.
 * Each row fills a PassReport and gives the exact string, so wording, order, singular and plural
 * are all fixed here.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/view.h"

namespace sortwick::app {
namespace {

struct DescribeCase {
    const char* name;
    std::size_t moved, renamed, toErr, overwritten, questions;
    const char* says;
};

class DescribePass : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(DescribePass, SaysWhatThePassDid) {
    const DescribeCase& c = GetParam();
    PassReport report;
    report.summary.moved = c.moved;
    report.summary.renamed = c.renamed;
    report.summary.movedToErr = c.toErr;
    report.summary.overwritten = c.overwritten;
    report.questions = c.questions;
    EXPECT_EQ(describePass(report, "14:05"), c.says);
}

// Kinds with a count of 0 are left out, and only the first one named gets a capital. Questions
// alone still make a sentence, "Nothing sorted at 14:05; 2 questions", while all zeros give an
// empty string.
INSTANTIATE_TEST_SUITE_P(
    Cases, DescribePass,
    ::testing::Values(
        DescribeCase{"NothingAtAll", 0, 0, 0, 0, 0, ""},
        DescribeCase{"OneFile", 1, 0, 0, 0, 0, "Sorted 1 file at 14:05"},
        DescribeCase{"SortedAndAsked", 12, 0, 0, 0, 1, "Sorted 12 files at 14:05; 1 question"},
        DescribeCase{"OneAnswerForAll", 0, 200, 0, 0, 1, "Renamed 200 files at 14:05; 1 question"},
        DescribeCase{"EveryKind", 3, 2, 1, 1, 4,
                     "Sorted 3 files, renamed 2 files, moved 1 file to ERR, replaced 1 waiting "
                     "file at 14:05; 4 questions"},
        DescribeCase{"AskedButClosed", 0, 0, 0, 0, 2, "Nothing sorted at 14:05; 2 questions"}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace sortwick::app
