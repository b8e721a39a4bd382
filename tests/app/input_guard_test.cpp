/*
 * Checks the half second for which InputGuard holds back input once a question is shown. The guard
 * reads the time through a callable, so the tests move a local variable instead of sleeping. The
 * table probes the edges of one showing, and the last test shows that a later shown() starts the
 * wait afresh.
 */
#include "app/input_guard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace sortwick::app {
namespace {

using std::chrono::milliseconds;

struct GuardCase {
    const char* name;
    bool shown;
    milliseconds since;  // the time since the question was shown
    bool holds;
    milliseconds remaining;
};

class Guard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(Guard, HoldsForHalfASecondAfterTheQuestionIsShown) {
    const GuardCase& c = GetParam();
    std::chrono::steady_clock::time_point now{std::chrono::hours(5)};
    InputGuard guard([&now] { return now; });
    if (c.shown) {
        guard.shown();
    }
    now += c.since;
    EXPECT_EQ(guard.holds(), c.holds);
    EXPECT_EQ(guard.remaining(), c.remaining);
}

// The limit itself is already outside: at 499 ms the guard holds with 1 ms left, at 500 ms it lets
// go. Without shown() it holds with the full 500 ms even after 900 ms, and long afterwards
// remaining() stays at 0 and does not go negative.
INSTANTIATE_TEST_SUITE_P(
    Cases, Guard,
    ::testing::Values(GuardCase{"NotShownYet", false, milliseconds(900), true, milliseconds(500)},
                      GuardCase{"JustShown", true, milliseconds(0), true, milliseconds(500)},
                      GuardCase{"LastMoment", true, milliseconds(499), true, milliseconds(1)},
                      GuardCase{"Over", true, milliseconds(500), false, milliseconds(0)},
                      GuardCase{"LongOver", true, milliseconds(60000), false, milliseconds(0)}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(GuardShownAgain, StartsAgainFromTheNewShowing) {
    std::chrono::steady_clock::time_point now{};
    InputGuard guard([&now] { return now; });
    guard.shown();
    now += milliseconds(600);
    ASSERT_FALSE(guard.holds());
    guard.shown();
    EXPECT_TRUE(guard.holds());
    now += milliseconds(500);
    EXPECT_FALSE(guard.holds());
}

}  // namespace
}  // namespace sortwick::app
