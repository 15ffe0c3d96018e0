// When the face tracker searches the whole frame and when it follows: a
// table of frame times and what each must do.
#include "realcamera/face/face_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using face::Step;

struct Frame {
    double ms;
    bool haveFace;
    Step expected;
};

// Runs the frames through a schedule that records a search whenever it
// asks for one.
void run(const std::vector<Frame>& frames, const char* what) {
    face::FaceSchedule schedule;
    for (const Frame& f : frames) {
        const Step step = schedule.next(f.ms, f.haveFace);
        EXPECT_EQ(static_cast<int>(step), static_cast<int>(f.expected))
            << what << " at " << f.ms << " ms";
        if (step == Step::Search) schedule.searched(f.ms);
    }
}

TEST(FaceSchedule, WithoutAFaceAtMostTenSearchesASecond) {
    // 30 frames a second: a search every 100 ms at most, so every third or
    // fourth frame.
    run({{0, false, Step::Search},
         {33, false, Step::Wait},
         {66, false, Step::Wait},
         {99.9, false, Step::Wait},
         {100, false, Step::Search},
         {133, false, Step::Wait},
         {250, false, Step::Search}},
        "no face");
}

TEST(FaceSchedule, FollowingForASecondThenSearchingAgain) {
    run({{0, false, Step::Search},
         {33, true, Step::Follow},
         {500, true, Step::Follow},
         {999, true, Step::Follow},
         {1000, true, Step::Search},
         {1033, true, Step::Follow}},
        "face held");
    // A face held from the start (never searched) is searched first.
    run({{0, true, Step::Search}, {10, true, Step::Follow}}, "held before any search");
    // A clock that went back (a new source) is a search, not a follow.
    run({{5000, true, Step::Search}, {100, true, Step::Search}}, "clock back");
}

TEST(FaceSchedule, ALostFaceIsSearchedForAtOnceUnlessASearchJustRan) {
    face::FaceSchedule schedule;
    EXPECT_TRUE(schedule.maySearchAfterLoss(0));
    schedule.searched(1000);
    EXPECT_FALSE(schedule.maySearchAfterLoss(1033));
    EXPECT_TRUE(schedule.maySearchAfterLoss(1100));
    schedule.reset();
    EXPECT_TRUE(schedule.maySearchAfterLoss(1033));
}

}  // namespace
