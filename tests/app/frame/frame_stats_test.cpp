// The "stats:" figures: nearest-rank percentiles, every key of one window's line, and each
// window starting empty.
#include "app/frame/frame_stats.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace {

// The key=value pairs of a stats line.
std::map<std::string, std::string> fields(const std::string& line) {
    std::map<std::string, std::string> result;
    std::istringstream words(line);
    std::string word;
    words >> word;
    EXPECT_EQ(word, "stats:");
    while (words >> word) {
        const auto eq = word.find('=');
        EXPECT_NE(eq, std::string::npos) << word;
        result[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return result;
}

TEST(Percentile, NearestRank) {
    struct Case {
        std::vector<double> values;
        double p, expected;
    } cases[] = {
        {{5}, 50, 5},
        {{1, 2}, 50, 1},
        {{1, 2, 3}, 50, 2},
        {{4, 1, 3, 2}, 50, 2},
        {{4, 1, 3, 2}, 100, 4},
        {{4, 1, 3, 2}, 99, 4},
        {std::vector<double>(100, 1.0), 99, 1.0},
    };
    for (Case& c : cases) EXPECT_EQ(percentile(c.values, c.p), c.expected);
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(i);
    EXPECT_EQ(percentile(hundred, 99), 99);
    EXPECT_EQ(percentile(hundred, 50), 50);
    std::vector<double> none;
    EXPECT_EQ(percentile(none, 50), 0);
}

TEST(FrameStats, ReportsEveryKeyFromOneWindow) {
    FrameStats stats;
    // Nine plain frames of 7 ms, three polling frames of 8 ms and one slow plain frame.
    for (int i = 0; i < 9; ++i) stats.addFrame(7.0, false);
    for (int i = 0; i < 3; ++i) stats.addFrame(8.0, true);
    stats.addFrame(20.0, false);
    stats.addPoll(0.3);
    stats.addPoll(0.5);
    stats.addPoll(0.25);
    stats.addNewFrame(18.0, 31);
    stats.addNewFrame(30.0, 62);  // the third poll found nothing newer
    stats.addLatency(41.0);
    stats.addLatency(25.5);
    stats.addLatency(33.0);
    const auto f = fields(stats.report(2.0));
    EXPECT_EQ(f.at("frames"), "13");
    EXPECT_EQ(f.at("frame_p50_ms"), "7.00");
    EXPECT_EQ(f.at("frame_p99_ms"), "20.00");
    EXPECT_EQ(f.at("frame_max_ms"), "20.00");
    EXPECT_EQ(f.at("frame_poll_p50_ms"), "8.00");
    EXPECT_EQ(f.at("frame_other_p50_ms"), "7.00");
    EXPECT_EQ(f.at("polls"), "3");
    EXPECT_EQ(f.at("poll_p50_ms"), "0.300");
    EXPECT_EQ(f.at("poll_max_ms"), "0.500");
    EXPECT_EQ(f.at("camera_fps"), "31.0") << "62 frames delivered in 2 s";
    EXPECT_EQ(f.at("age_p50_ms"), "18.0");
    EXPECT_EQ(f.at("age_max_ms"), "30.0");
    EXPECT_EQ(f.at("latency_p50_ms"), "33.0");
    EXPECT_EQ(f.at("latency_max_ms"), "41.0");
    EXPECT_EQ(f.size(), 14u);
}

// With two hundred samples 1 to 200 each tail key tells its percentile from
// the others: the median is 100, the 99th percentile 198, the largest 200.
TEST(FrameStats, EveryMaximumIsTheLargestSampleNotATailPercentile) {
    FrameStats stats;
    for (int i = 1; i <= 200; ++i) {
        const double ms = i;
        stats.addFrame(ms, false);
        stats.addPoll(ms);
        stats.addNewFrame(ms, std::uint64_t(i));
        stats.addLatency(ms);
    }
    const auto f = fields(stats.report(5.0));
    EXPECT_EQ(f.at("frame_p50_ms"), "100.00");
    EXPECT_EQ(f.at("frame_p99_ms"), "198.00");
    EXPECT_EQ(f.at("frame_max_ms"), "200.00");
    EXPECT_EQ(f.at("poll_p50_ms"), "100.000");
    EXPECT_EQ(f.at("poll_max_ms"), "200.000");
    EXPECT_EQ(f.at("age_p50_ms"), "100.0");
    EXPECT_EQ(f.at("age_max_ms"), "200.0");
    EXPECT_EQ(f.at("latency_p50_ms"), "100.0");
    EXPECT_EQ(f.at("latency_max_ms"), "200.0");
}

TEST(FrameStats, EachWindowStartsEmptyAndCountsCameraFramesSinceTheLast) {
    FrameStats stats;
    stats.addFrame(5.0, true);
    stats.addPoll(1.0);
    stats.addNewFrame(10.0, 150);
    stats.addLatency(20.0);
    stats.report(5.0);

    stats.addFrame(6.0, false);
    stats.addNewFrame(12.0, 188);
    auto f = fields(stats.report(5.0));
    EXPECT_EQ(f.at("frames"), "1");
    EXPECT_EQ(f.at("frame_max_ms"), "6.00");
    EXPECT_EQ(f.at("camera_fps"), "7.6") << "38 new frames in 5 s";
    EXPECT_EQ(f.at("frame_poll_p50_ms"), "-") << "no frame polled";
    EXPECT_EQ(f.at("polls"), "0");
    EXPECT_EQ(f.at("poll_max_ms"), "-");
    EXPECT_EQ(f.at("latency_max_ms"), "-") << "nothing newly shown in this window";

    // An outage: polls, but nothing new.
    stats.addFrame(6.0, true);
    stats.addPoll(0.1);
    f = fields(stats.report(5.0));
    EXPECT_EQ(f.at("camera_fps"), "0.0");
    EXPECT_EQ(f.at("age_p50_ms"), "-");
    EXPECT_EQ(f.at("age_max_ms"), "-");
}

// Only a viewer that receives poses has the key (the line above has 14 keys
// without it); each window counts its own drops.
TEST(FrameStats, PoseDropsPerWindowOnceReceiving) {
    FrameStats stats;
    stats.addFrame(5.0, true);
    stats.addPoseDropped(0);
    stats.addPoseDropped(3);
    stats.addPoseDropped(4);
    const std::string line = stats.report(5.0);
    EXPECT_EQ(fields(line).at("pose_dropped"), "7");
    EXPECT_EQ(line.substr(line.size() - 15), " pose_dropped=7");
    stats.addPoseDropped(0);
    EXPECT_EQ(fields(stats.report(5.0)).at("pose_dropped"), "0");
    // Once receiving, a window without a single drain still says 0.
    EXPECT_EQ(fields(stats.report(5.0)).at("pose_dropped"), "0");
}

// Poses arriving while the camera is not read: their rate in each window, from the count of
// good datagrams, and no such key without poses.
TEST(FrameStats, PoseRatePerWindowOnceReceiving) {
    FrameStats camera;
    camera.addFrame(5.0, true);
    EXPECT_EQ(fields(camera.report(5.0)).count("pose_fps"), 0u);

    FrameStats stats;
    stats.addFrame(5.0, true);
    stats.addPosesReceived(0);
    stats.addPosesReceived(90);
    stats.addPosesReceived(150);  // 150 in a window of 5 s
    std::map<std::string, std::string> first = fields(stats.report(5.0));
    EXPECT_EQ(first.at("pose_fps"), "30.0");
    EXPECT_EQ(first.at("camera_fps"), "0.0");
    stats.addPosesReceived(450);  // 300 more in the next 5 s
    EXPECT_EQ(fields(stats.report(5.0)).at("pose_fps"), "60.0");
    EXPECT_EQ(fields(stats.report(5.0)).at("pose_fps"), "0.0") << "a sender that stopped";
}

}  // namespace
