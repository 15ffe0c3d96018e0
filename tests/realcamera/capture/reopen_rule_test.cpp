// When a failed live source is opened again: at once after a run, then about once a second.
#include "realcamera/capture/reopen_rule.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

const CaptureClock::time_point kStart = CaptureClock::time_point{} + 1000h;

TEST(ReopenRule, FirstOpenAtOnceThenAboutOnceASecond) {
    ReopenRule rule;
    EXPECT_TRUE(rule.due(kStart));
    rule.attempted(kStart);
    EXPECT_FALSE(rule.due(kStart + 999ms));
    EXPECT_TRUE(rule.due(kStart + 1000ms));
    EXPECT_EQ(rule.nextAttempt(), kStart + ReopenRule::kInterval);
}

TEST(ReopenRule, ACameraThatRanForAWhileIsTriedAgainAtOnce) {
    ReopenRule rule(250ms);
    rule.attempted(kStart);  // opened, then ran for a minute before it failed
    EXPECT_TRUE(rule.due(kStart + 60s));
    rule.attempted(kStart + 60s);  // that open failed
    EXPECT_FALSE(rule.due(kStart + 60s + 249ms));
    EXPECT_TRUE(rule.due(kStart + 60s + 250ms));
}

}  // namespace
