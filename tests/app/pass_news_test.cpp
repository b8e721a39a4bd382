/*
 * Checks when the end of a pass is worth telling and what is then told. Each row fills a
 * PassSummary, and passNews must give either nothing or a PassNews with the same four counts, the
 * questions and the end time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/notice.h"

namespace sortwick::app {
namespace {

struct NewsCase {
    const char* name;
    std::size_t moved, renamed, toErr, overwritten, questions;
    bool news;  // whether the pass has news for the status line and the tip
};

class PassNewsOf : public ::testing::TestWithParam<NewsCase> {};

TEST_P(PassNewsOf, APassThatMovedOrAskedAnything) {
    const NewsCase& c = GetParam();
    engine::PassSummary summary;
    summary.moved = c.moved;
    summary.renamed = c.renamed;
    summary.movedToErr = c.toErr;
    summary.overwritten = c.overwritten;
    summary.found = 50;  // files looked at but left alone are no news
    summary.busy = 7;
    // A fixed time, so the news can be compared as a whole, its end time included.
    const auto ended = std::chrono::system_clock::time_point(std::chrono::hours(400000));
    const std::optional<PassNews> news = passNews(summary, c.questions, ended);
    if (!c.news) {
        EXPECT_FALSE(news);
        return;
    }
    // This has to be an ASSERT: the next line dereferences the optional, which needs a value.
    ASSERT_TRUE(news);
    EXPECT_EQ(*news, (PassNews{c.moved, c.renamed, c.toErr, c.overwritten, c.questions, ended}));
}

// NothingAtAll gives no news although the summary has 50 files found and 7 busy, while
// AskedButClosed is news through its 2 questions alone.
INSTANTIATE_TEST_SUITE_P(Cases, PassNewsOf,
                         ::testing::Values(NewsCase{"NothingAtAll", 0, 0, 0, 0, 0, false},
                                           NewsCase{"OneFile", 1, 0, 0, 0, 0, true},
                                           NewsCase{"SortedAndAsked", 12, 0, 0, 0, 1, true},
                                           NewsCase{"OneAnswerForAll", 0, 200, 0, 0, 1, true},
                                           NewsCase{"EveryKind", 3, 2, 1, 1, 4, true},
                                           NewsCase{"AskedButClosed", 0, 0, 0, 0, 2, true}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace sortwick::app
