/*
 * Checks the rule that decides, from how long the last grab took and how many were made, whether
 * to grab again. Lists of grab times are run through it in a loop and the grabs counted; a last
 * test asks the rule directly at its cap.
 */
#include "realcamera/capture/drain_rule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using std::chrono::microseconds;

// Grabs a camera would do under the rule when its grabs take `durations` in
// turn (the list stands for the back end's queue followed by a fresh frame).
int grabsUnderRule(const std::vector<microseconds>& durations) {
    int grabs = 0;
    for (microseconds took : durations) {
        ++grabs;
        // The count already includes the grab just made, so a grab that had to wait is counted
        // too.
        if (!drain::grabAgain(took, grabs)) break;
    }
    return grabs;
}

struct DrainCase {
    const char* what;
    std::vector<microseconds> durations;
    int expectedGrabs;
};

class DrainRule : public ::testing::TestWithParam<DrainCase> {};

TEST_P(DrainRule, StopsAtTheFirstFrameThatHadToBeWaitedFor) {
    const DrainCase& c = GetParam();
    EXPECT_EQ(grabsUnderRule(c.durations), c.expectedGrabs) << c.what;
}

// In the limit case 3999 microseconds drains on and 4000 stops, giving two grabs; the third time
// is not reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrainRule,
    ::testing::Values(DrainCase{"fresh frame at once", {microseconds(25000), microseconds(100)}, 1},
                      DrainCase{"three queued, then a wait",
                                {microseconds(300), microseconds(150), microseconds(900),
                                 microseconds(31000), microseconds(100)},
                                4},
                      DrainCase{"just under the queue limit drains on",
                                {microseconds(3999), microseconds(4000), microseconds(10)},
                                2},
                      DrainCase{"a back end that never blocks is capped",
                                std::vector<microseconds>(40, microseconds(50)),
                                drain::kMaxGrabs}));

TEST(DrainRuleLimits, CapHoldsEvenForInstantGrabs) {
    // Zero duration leaves the count as the only reason to stop.
    EXPECT_TRUE(drain::grabAgain(microseconds(0), drain::kMaxGrabs - 1));
    EXPECT_FALSE(drain::grabAgain(microseconds(0), drain::kMaxGrabs));
}

}  // namespace
