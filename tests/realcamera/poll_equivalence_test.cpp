// A RealCamera poll gives the images and boxes of the plain two-step poll:
// cv::cvtColor, blankBackground, the plain scorer and the plain search.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>
#include <random>
#include <sstream>

#include "realcamera/pass/background/background_filter.h"
#include "realcamera/pass/score/lens_score.h"
#include "realcamera/real_camera.h"
#include "realcamera/search/glasses_box.h"
#include "realcamera/search/lens_search.h"
#include "tests/support/artifacts.h"

namespace {

// The tracker's work written the plain way, with its own snapshot.
struct PlainTracker {
    // An empty background means no snapshot is active. The boxes follow the order of the
    // trackGlasses outputs: glasses at 0, cyan at 4, red at 8, each as x, y, w, h.
    cv::Mat frame, background, backgroundHls, cyan, red;
    float boxes[12] = {};

    void toggleBackground() {
        if (background.empty()) {
            background = frame.clone();
            cv::cvtColor(background, backgroundHls, cv::COLOR_BGR2HLS);
        } else {
            // backgroundHls keeps its old pixels, which does no harm as poll looks only at
            // background to decide, and switching on again converts a fresh snapshot.
            background.release();
        }
    }
    // The order matters: the full frame is converted first, then frame and hls are blanked
    // together, and the scorer reads the blanked hls.
    void poll(const cv::Mat& captured) {
        frame = captured.clone();
        cv::Mat hls;
        cv::cvtColor(frame, hls, cv::COLOR_BGR2HLS);
        if (!background.empty()) background::blankBackground(backgroundHls, frame, hls);
        cyan.create(frame.size(), CV_8UC1);
        red.create(frame.size(), CV_8UC1);
        lens::scoreLensesReference(hls, cyan, red);
        find(cyan, boxes + 4);
        find(red, boxes + 8);
        // The glasses box is computed from whatever the lens boxes hold now, including one kept
        // from an earlier poll because its lens was not found this time.
        const TrackBox glasses = lens::glassesBox({boxes[4], boxes[5], boxes[6], boxes[7]},
                                                  {boxes[8], boxes[9], boxes[10], boxes[11]});
        boxes[0] = glasses.x;
        boxes[1] = glasses.y;
        boxes[2] = glasses.w;
        boxes[3] = glasses.h;
    }
    static void find(const cv::Mat& score, float* box) {
        lens::Square square;
        // Returning without writing leaves the box of the last successful poll in place.
        if (!lens::findBestSquareReference(score, 0, square)) return;
        const TrackBox b = lens::toTrackBox(square, score.cols, score.rows);
        box[0] = b.x;
        box[1] = b.y;
        box[2] = b.w;
        box[3] = b.h;
    }
};

// Glasses in front of a noisy room that moves a little from frame to frame.
cv::Mat sceneFrame(std::mt19937& rng, cv::Size size, int shift) {
    cv::Mat frame(size, CV_8UC3);
    // The noise spans 40 to 119 and comes from OpenCV's own default generator; rng is used only to
    // place the disc further down.
    cv::randu(frame, 40, 120);
    // A lens is an eighth of the width, so 40 pixels at 320 and 11 at 95, and never under 4.
    const int side = std::max(4, size.width / 8);
    const cv::Point cyan(size.width / 4 + shift, size.height / 3);
    const cv::Point red(size.width / 2 + shift, size.height / 3 + shift / 2);
    cv::rectangle(frame, cv::Rect(cyan, cv::Size(side, side)), cv::Scalar(220, 200, 40),
                  cv::FILLED);
    cv::rectangle(frame, cv::Rect(red, cv::Size(side, side)), cv::Scalar(40, 50, 210), cv::FILLED);
    std::uniform_int_distribution<int> at(0, size.width - 1);
    // A second red shape at a random column competes with the red lens. It is drawn last, so it
    // may cover part of a lens, and the circle is clipped at the image edges.
    cv::circle(frame, cv::Point(at(rng), size.height / 2), side / 2, cv::Scalar(30, 30, 200),
               cv::FILLED);
    return frame;
}

TEST(PollEquivalence, ImagesAndBoxesMatchThePlainPollWithAndWithoutASnapshot) {
    std::mt19937 rng(77);
    // 333, 201 and 95 are odd, so rows do not end on a vector boundary and the leftover pixels are
    // compared as well.
    for (const cv::Size size : {cv::Size(320, 240), cv::Size(333, 201), cv::Size(95, 64)}) {
        SCOPED_TRACE(testing::Message() << size);
        RealCamera camera;
        std::ostringstream sink;
        camera.m_out = &sink;
        camera.m_err = &sink;
        PlainTracker plain;
        // The boxes live across polls because a lens that is not found keeps its old values, and
        // the plain tracker carries its own in the same way.
        float boxes[12] = {};
        for (int poll = 0; poll < 8; ++poll) {
            SCOPED_TRACE(testing::Message() << "poll " << poll);
            // The snapshot goes on after the second poll and off after the sixth.
            if (poll == 2 || poll == 6) {
                // Both trackers toggle before the new frame arrives, so each takes its snapshot
                // from the frame of the poll before.
                camera.killBackground();
                plain.toggleBackground();
            }
            const cv::Mat frame = sceneFrame(rng, size, 3 * poll);
            camera.processFrame(frame);
            camera.trackGlasses(boxes[0], boxes[1], boxes[2], boxes[3], boxes[4], boxes[5],
                                boxes[6], boxes[7], boxes[8], boxes[9], boxes[10], boxes[11]);
            plain.poll(frame);
            // The floats are compared exactly: equal squares must go through the same arithmetic.
            for (int i = 0; i < 12; ++i) EXPECT_EQ(boxes[i], plain.boxes[i]) << "output " << i;
            const cv::Mat* images[] = {camera.image(0), camera.image(1), camera.image(2)};
            const cv::Mat* expected[] = {&plain.frame, &plain.cyan, &plain.red};
            for (int i = 0; i < 3; ++i) {
                ASSERT_NE(images[i], nullptr);
                EXPECT_EQ(cv::norm(*images[i], *expected[i], cv::NORM_INF), 0) << "image " << i;
            }
            cv::Mat hls;
            // The blanked frame is converted again here. A blanked pixel is black, and black
            // converts to H, L and S of 0, so the result must equal the HLS image that was blanked
            // directly.
            cv::cvtColor(plain.frame, hls, cv::COLOR_BGR2HLS);
            EXPECT_EQ(cv::norm(camera.hls(), hls, cv::NORM_INF), 0);
            // A wrong poll would upset the ones after it, so the test saves this frame and ends,
            // leaving out the remaining sizes too.
            if (HasFailure()) {
                dumpImageIfFailed(frame);
                return;
            }
        }
        // Indices 6 and 10 are the widths of the cyan and red boxes. They start at 0, so a
        // positive value means a find was written.
        EXPECT_GT(boxes[6], 0.f);  // the lenses were found at all
        EXPECT_GT(boxes[10], 0.f);
    }
}

// The frame step's pass already has the new scores; the score images must
// still show the last poll's until trackGlasses runs.
TEST(PollEquivalence, ScoreImagesChangeOnlyWhenTracking) {
    std::mt19937 rng(78);
    RealCamera camera;
    std::ostringstream sink;
    camera.m_out = &sink;
    float boxes[12] = {};
    auto track = [&] {
        camera.trackGlasses(boxes[0], boxes[1], boxes[2], boxes[3], boxes[4], boxes[5], boxes[6],
                            boxes[7], boxes[8], boxes[9], boxes[10], boxes[11]);
    };
    camera.processFrame(sceneFrame(rng, {160, 120}, 0));
    track();
    camera.killBackground();
    for (const int shift : {20, 40}) {
        // image() returns a pointer to the live score image, so clones are needed to have
        // something to compare with later.
        const cv::Mat cyanBefore = camera.image(1)->clone(), redBefore = camera.image(2)->clone();
        camera.processFrame(sceneFrame(rng, {160, 120}, shift));
        EXPECT_EQ(cv::norm(*camera.image(1), cyanBefore, cv::NORM_INF), 0);
        EXPECT_EQ(cv::norm(*camera.image(2), redBefore, cv::NORM_INF), 0);
        track();
        // The lens has moved 20 pixels since the last tracked frame, so tracking must change the
        // cyan image. Without this, an image that never updates would pass.
        EXPECT_NE(cv::norm(*camera.image(1), cyanBefore, cv::NORM_INF), 0);
    }
}

}  // namespace
