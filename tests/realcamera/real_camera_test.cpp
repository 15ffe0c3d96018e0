// The tracker on scripted frames: its images sized by the frame and reused, the image selectors,
// background removal, lens boxes on coloured patches, outages and other frame formats.
#include "realcamera/real_camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <random>
#include <sstream>

#include "tests/support/artifacts.h"
#include "tests/support/scripted_source.h"

namespace {

// A textured grey-ish scene: noise, a few low-saturation shapes.
cv::Mat texturedScene(cv::Size size, unsigned seed) {
    // std::mt19937 gives the same sequence on every platform, so a seed always stands for the same
    // noise.
    std::mt19937 rng(seed);
    cv::Mat m(size, CV_8UC3);
    // Filling through data in one run works because a newly allocated Mat has no gaps between its
    // rows.
    for (size_t b = 0; b < m.total() * 3; ++b) m.data[b] = static_cast<uchar>(rng() % 256);
    cv::rectangle(m, cv::Rect(size.width / 4, size.height / 4, size.width / 3, size.height / 3),
                  cv::Scalar(90, 100, 110), cv::FILLED);
    cv::circle(m, cv::Point(size.width * 3 / 4, size.height / 2), size.height / 6,
               cv::Scalar(200, 190, 180), cv::FILLED);
    return m;
}

// Type and size are compared first because cv::norm throws when they differ. The && makes sure it
// is then not reached.
bool sameBytes(const cv::Mat& a, const cv::Mat& b) {
    return a.type() == b.type() && a.size() == b.size() && cv::norm(a, b, cv::NORM_INF) == 0;
}

// Each test starts with a new tracker that has no capture. m_script is shared with the source made
// in connect, so frames queued later by feed still reach it; call connect before feed.
class RealCameraTest : public ::testing::Test {
  protected:
    RealCameraTest() {
        m_camera.m_out = &m_out;
        m_camera.m_err = &m_err;
    }
    void connect() { m_camera.setCapture(scriptedSource(m_script)); }
    // One frame is queued and one poll takes it. Calling nextFrame without feed therefore finds
    // the script empty and counts as a missing frame.
    void feed(const cv::Mat& frame) {
        m_script->frames.push_back(frame);
        m_camera.nextFrame();
    }

    std::shared_ptr<SourceScript> m_script = std::make_shared<SourceScript>();
    RealCamera m_camera;
    std::ostringstream m_out;
    std::ostringstream m_err;
};

// The twelve trackGlasses outputs, filled with distinct values to spot writes.
struct Boxes {
    float v[12];
    Boxes() {
        // The values 0.5 to 11.5 are exact in a float, so an output left alone can be compared
        // with ==.
        for (int i = 0; i < 12; ++i) v[i] = 0.5f + i;
    }
    void track(RealCamera& camera) {
        camera.trackGlasses(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10],
                            v[11]);
    }
};

TEST_F(RealCameraTest, WithoutCaptureEveryPollSaysSoOnOneLine) {
    for (int i = 0; i < 3; ++i) m_camera.nextFrame();
    // The three literals join into one string without line breaks: the message ends without a
    // newline and is repeated on every poll.
    EXPECT_EQ(m_err.str(),
              "no capture in nextframe"
              "no capture in nextframe"
              "no capture in nextframe");
    EXPECT_EQ(m_out.str(), "");
    for (int which = 0; which < 3; ++which) EXPECT_EQ(m_camera.image(which), nullptr) << which;
    EXPECT_EQ(m_out.str(), "");
}

TEST_F(RealCameraTest, FirstFrameAllocatesAtItsSizeAndLaterFramesReuse) {
    connect();
    feed(texturedScene({320, 240}, 1));
    // The entries match types by index. The integral image holds sums, hence 32-bit integers where
    // the scores are bytes.
    const cv::Mat* images[] = {&m_camera.m_frame, &m_camera.m_hls, &m_camera.m_trackRed,
                               &m_camera.m_trackCyan, &m_camera.m_integral};
    const int types[] = {CV_8UC3, CV_8UC3, CV_8UC1, CV_8UC1, CV_32SC1};
    const uchar* data[5];
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(images[i]->type(), types[i]) << i;
        data[i] = images[i]->data;
    }
    feed(texturedScene({320, 240}, 2));
    // An unchanged data pointer shows that the second frame was written into the same buffer and
    // nothing was allocated again.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(images[i]->data, data[i]) << "image " << i;
    EXPECT_EQ(m_err.str(), "");
}

TEST_F(RealCameraTest, ImagesFollowTheFrameSize) {
    // Each size gets its own tracker, so each is a first frame and not a size change. One by one
    // is the smallest image possible.
    for (cv::Size size : {cv::Size(640, 480), cv::Size(1, 1), cv::Size(80, 60)}) {
        RealCamera camera;
        camera.m_err = &m_err;
        auto script = std::make_shared<SourceScript>();
        script->frames.push_back(texturedScene(size, 3));
        camera.setCapture(scriptedSource(script));
        camera.nextFrame();
        for (const cv::Mat* m :
             {&camera.m_frame, &camera.m_hls, &camera.m_trackRed, &camera.m_trackCyan}) {
            EXPECT_EQ(m->size(), size);
        }
        // The integral image has an extra row and column, so 640 x 480 needs 641 x 481 and a
        // single pixel needs 2 x 2.
        EXPECT_EQ(camera.m_integral.size(), cv::Size(size.width + 1, size.height + 1));
        Boxes boxes;
        boxes.track(camera);  // too small or too plain to find a lens; must not fail
    }
    EXPECT_EQ(m_err.str(), "");
}

TEST_F(RealCameraTest, ImageSelectors) {
    EXPECT_EQ(m_camera.image(0), nullptr);
    EXPECT_EQ(m_out.str(), "");
    connect();
    feed(texturedScene({160, 120}, 4));
    // The pointers themselves are compared: image() hands out the tracker's own images, not
    // copies, so they change as tracking goes on.
    EXPECT_EQ(m_camera.image(0), &m_camera.m_frame);
    EXPECT_EQ(m_camera.image(1), &m_camera.m_trackCyan);
    EXPECT_EQ(m_camera.image(2), &m_camera.m_trackRed);
    EXPECT_EQ(m_out.str(), "");
    // 3 and -1 lie just outside the valid selectors 0 to 2. Each prints a line, unlike a valid
    // selector before the first frame, which returns null silently.
    EXPECT_EQ(m_camera.image(3), nullptr);
    EXPECT_EQ(m_camera.image(-1), nullptr);
    EXPECT_EQ(m_out.str(), "rc:image: ups\nrc:image: ups\n");
}

TEST_F(RealCameraTest, FrameIsCopiedAndConvertedToHls) {
    connect();
    cv::Mat frame = texturedScene({320, 240}, 5);
    // The clone is needed because queueing a Mat copies only its header. The setTo below changes
    // the pixels that the script holds too, and would show in m_frame if the tracker had kept a
    // reference.
    const cv::Mat original = frame.clone();
    feed(frame);
    frame.setTo(cv::Scalar::all(7));  // the source may reuse its buffer
    EXPECT_TRUE(sameBytes(m_camera.m_frame, original));
    cv::Mat hls;
    cv::cvtColor(original, hls, cv::COLOR_BGR2HLS);
    EXPECT_TRUE(sameBytes(m_camera.hls(), hls));
    dumpImageIfFailed(m_camera.m_frame);
}

TEST_F(RealCameraTest, BackgroundToggle) {
    // With no frame yet there is nothing to take a snapshot of, so the call must print nothing and
    // leave the background empty.
    m_camera.killBackground();
    EXPECT_EQ(m_out.str(), "");
    EXPECT_TRUE(m_camera.m_background.empty());

    connect();
    const cv::Mat frame = texturedScene({320, 240}, 6);
    feed(frame);
    m_camera.killBackground();
    EXPECT_EQ(m_out.str(), "kill background\nbackground created\n");
    EXPECT_TRUE(sameBytes(m_camera.m_background, frame));
    cv::Mat hls;
    cv::cvtColor(frame, hls, cv::COLOR_BGR2HLS);
    EXPECT_TRUE(sameBytes(m_camera.m_backgroundHls, hls));

    // Emptying the stream means the next comparison sees only what the second toggle prints.
    m_out.str("");
    // The second call switches the snapshot off: it prints just the first line and releases both
    // the BGR and the HLS image.
    m_camera.killBackground();
    EXPECT_EQ(m_out.str(), "kill background\n");
    EXPECT_TRUE(m_camera.m_background.empty());
    EXPECT_TRUE(m_camera.m_backgroundHls.empty());
}

TEST_F(RealCameraTest, UnchangedSceneIsBlankedEntirely) {
    connect();
    const cv::Mat frame = texturedScene({320, 240}, 7);
    feed(frame);
    m_camera.killBackground();
    // The clone has the same bytes in another buffer, so every pixel equals the snapshot and has
    // to be blanked.
    feed(frame.clone());
    // countNonZero accepts one channel only, so reshape(1) presents the three channels as a row
    // three times as wide.
    EXPECT_EQ(cv::countNonZero(m_camera.m_frame.reshape(1)), 0);
    EXPECT_EQ(cv::countNonZero(m_camera.hls().reshape(1)), 0);
    Boxes boxes;
    // A blanked pixel has lightness 0, below both lens gates, so both score images must come out
    // all zero.
    boxes.track(m_camera);
    EXPECT_EQ(cv::countNonZero(m_camera.m_trackCyan), 0);
    EXPECT_EQ(cv::countNonZero(m_camera.m_trackRed), 0);
    dumpImageIfFailed(m_camera.m_frame);
}

TEST_F(RealCameraTest, TrackingBeforeTheFirstFrameLeavesTheOutputs) {
    Boxes boxes;
    boxes.track(m_camera);
    // Without a frame nothing may be written, not even the glasses box that is otherwise derived
    // from the lens boxes.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(boxes.v[i], 0.5f + i) << "output " << i;
    EXPECT_EQ(m_out.str() + m_err.str(), "");
}

TEST_F(RealCameraTest, LensBoxesLieOnThePatches) {
    connect();
    const cv::Size size(320, 240);
    cv::Mat frame(size, CV_8UC3, cv::Scalar(128, 128, 128));
    // The boxes come back as image fractions. This patch starts at 60 / 320 = 0.1875 across, and
    // multiplying by the size below returns to pixels.
    const cv::Rect cyanPatch(60, 100, 50, 50);
    const cv::Rect redPatch(200, 96, 50, 50);
    cv::rectangle(frame, cyanPatch, cv::Scalar(255, 255, 0), cv::FILLED);
    cv::rectangle(frame, redPatch, cv::Scalar(0, 0, 255), cv::FILLED);
    feed(frame);
    Boxes boxes;
    boxes.track(m_camera);
    const float* cyan = boxes.v + 4;
    const float* red = boxes.v + 8;
    constexpr float kPixel = 3.0f;  // the refinement grid may shift a box by a pixel or two
    for (const auto& [box, patch] : {std::pair{cyan, cyanPatch}, std::pair{red, redPatch}}) {
        EXPECT_NEAR(box[0] * size.width, patch.x, kPixel);
        EXPECT_NEAR(box[1] * size.height, patch.y, kPixel);
        // The width gets twice the tolerance, as both edges of the box can be off.
        EXPECT_NEAR(box[2] * size.width, patch.width, 2 * kPixel);
        // The search finds squares, so the sides agree in pixels although the fractions differ: 50
        // pixels are 0.156 of the width but 0.208 of the height.
        EXPECT_FLOAT_EQ(box[2] * size.width, box[3] * size.height);  // one side for both
    }
    // The glasses box runs from the top left of the cyan box to the bottom right of the red one.
    // For the painted patches that is 250 - 60 = 190 pixels wide and 146 - 100 = 46 high.
    EXPECT_FLOAT_EQ(boxes.v[2], (red[0] + red[2]) - cyan[0]);
    EXPECT_FLOAT_EQ(boxes.v[3], (red[1] + red[3]) - cyan[1]);
    dumpImageIfFailed(frame);
}

// Every kernel walks the score images row by row, so score images whose rows
// lie further apart than their width (views into wider buffers) must track
// exactly as contiguous ones, with and without a background snapshot.
TEST(RealCameraRowSteps, ScoreImagesWithLongerRowsTrackAsContiguousOnes) {
    const cv::Size size(100, 60);
    for (const bool withSnapshot : {false, true}) {
        SCOPED_TRACE(withSnapshot ? "with a background snapshot" : "without a snapshot");
        std::ostringstream sink;
        RealCamera plain, strided;
        plain.m_out = strided.m_out = &sink;
        const cv::Mat backdrop = texturedScene(size, 8);
        if (withSnapshot) {
            // Both trackers take the snapshot from the backdrop before the patches are painted, so
            // the patches differ from it and survive the blanking.
            for (RealCamera* camera : {&plain, &strided}) {
                camera->processFrame(backdrop);
                camera->killBackground();
            }
        }
        cv::Mat frame = backdrop.clone();
        cv::rectangle(frame, cv::Rect(10, 20, 20, 20), cv::Scalar(255, 255, 0), cv::FILLED);
        cv::rectangle(frame, cv::Rect(60, 18, 20, 20), cv::Scalar(0, 0, 255), cv::FILLED);
        // create() keeps an image of the right size and type, so the views stay.
        const cv::Mat wideCyan(size.height, 128, CV_8UC1, cv::Scalar::all(7));
        const cv::Mat wideRed(size.height, 160, CV_8UC1, cv::Scalar::all(9));
        // The views are 100 pixels wide but their rows lie 128 and 160 bytes apart. The two
        // distances differ, so a kernel that used one image's step for the other would be caught.
        strided.m_trackCyan = wideCyan(cv::Rect({0, 0}, size));
        strided.m_trackRed = wideRed(cv::Rect({0, 0}, size));
        ASSERT_TRUE(plain.processFrame(frame));
        ASSERT_TRUE(strided.processFrame(frame));
        Boxes expected, seen;
        expected.track(plain);
        seen.track(strided);
        // Both lenses have to be found, or the comparisons below could succeed on boxes that
        // nobody wrote.
        ASSERT_TRUE(plain.m_cyanFound && plain.m_redFound);
        EXPECT_EQ(strided.m_cyanFound, plain.m_cyanFound);
        EXPECT_EQ(strided.m_redFound, plain.m_redFound);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(seen.v[i], expected.v[i]) << "output " << i;
        EXPECT_TRUE(sameBytes(strided.m_trackCyan, plain.m_trackCyan));
        EXPECT_TRUE(sameBytes(strided.m_trackRed, plain.m_trackRed));
    }
}

TEST_F(RealCameraTest, MissingFramesAreReportedOncePerOutage) {
    connect();
    const cv::Mat frame = texturedScene({160, 120}, 10);
    feed(frame);
    const uchar* data = m_camera.m_frame.data;
    // The script is empty now, so these two polls get no frame. With the empty one fed next, three
    // misses in a row must give a single line.
    m_camera.nextFrame();
    m_camera.nextFrame();
    feed(cv::Mat());  // an empty frame counts as none
    const std::string line = "Camera delivered no frame; tracking paused\n";
    EXPECT_EQ(m_err.str(), line);
    // An outage keeps the last good frame, in the same buffer and with the same pixels.
    EXPECT_EQ(m_camera.m_frame.data, data);
    EXPECT_TRUE(sameBytes(m_camera.m_frame, frame));

    // A good frame ends the outage, so the next miss is reported again: five misses in all, but
    // two lines.
    feed(texturedScene({160, 120}, 11));
    m_camera.nextFrame();
    m_camera.nextFrame();
    EXPECT_EQ(m_err.str(), line + line);
    EXPECT_EQ(m_out.str(), "");
}

TEST_F(RealCameraTest, SizeChangeRebuildsImagesAndDropsTheSnapshot) {
    connect();
    feed(texturedScene({320, 240}, 12));
    m_camera.killBackground();
    // This drops the messages of killBackground, so the check after the resize sees only what the
    // new size causes.
    m_out.str("");
    const cv::Mat smaller = texturedScene({160, 120}, 13);
    feed(smaller);
    EXPECT_EQ(m_out.str(), "background dropped: frame size changed\n");
    EXPECT_TRUE(m_camera.m_background.empty());
    EXPECT_TRUE(m_camera.m_backgroundHls.empty());
    EXPECT_TRUE(sameBytes(m_camera.m_frame, smaller));  // not blanked by the old snapshot
    dumpImageIfFailed(m_camera.m_frame, "-smaller");
    // All working images must follow the new size, since the kernels walk them together with the
    // frame.
    for (const cv::Mat* m : {&m_camera.m_hls, &m_camera.m_trackRed, &m_camera.m_trackCyan}) {
        EXPECT_EQ(m->size(), smaller.size());
    }
    EXPECT_EQ(m_camera.m_integral.size(), cv::Size(161, 121));
    Boxes boxes;
    // Tracking after a resize must not fail on leftovers of the old size; where the boxes land in
    // this noise is not checked.
    boxes.track(m_camera);

    m_out.str("");
    feed(texturedScene({400, 300}, 14));  // growing again, with no snapshot: no message
    EXPECT_EQ(m_out.str(), "");
    EXPECT_EQ(m_camera.m_trackCyan.size(), cv::Size(400, 300));
    boxes.track(m_camera);
}

TEST_F(RealCameraTest, OtherFrameFormatsAreConvertedOrSkipped) {
    connect();
    cv::Mat grey(120, 160, CV_8UC1, cv::Scalar(77));
    cv::circle(grey, {80, 60}, 20, cv::Scalar(200), cv::FILLED);
    feed(grey);
    ASSERT_EQ(m_camera.m_frame.type(), CV_8UC3);
    // at() takes the row first, so (60, 80) is the centre of the circle drawn at x 80, y 60. The
    // grey value is repeated in all three channels.
    EXPECT_EQ(m_camera.m_frame.at<cv::Vec3b>(60, 80), cv::Vec3b(200, 200, 200));
    EXPECT_EQ(m_camera.m_frame.at<cv::Vec3b>(5, 5), cv::Vec3b(77, 77, 77));
    EXPECT_EQ(m_err.str(), "");

    const cv::Mat kept = m_camera.m_frame.clone();
    feed(cv::Mat(120, 160, CV_8UC2, cv::Scalar::all(1)));
    // The second frame of the same unusable format must not add a message; the newline count below
    // stays at 1.
    feed(cv::Mat(120, 160, CV_8UC2, cv::Scalar::all(2)));
    const std::string afterTwoChannel = m_err.str();
    EXPECT_NE(afterTwoChannel, "");
    EXPECT_EQ(std::count(afterTwoChannel.begin(), afterTwoChannel.end(), '\n'), 1);
    // Another unusable format is news and gets its own line, which brings the total to 2.
    feed(cv::Mat(120, 160, CV_32FC3, cv::Scalar::all(0.5)));
    const std::string afterFloat = m_err.str();
    EXPECT_EQ(std::count(afterFloat.begin(), afterFloat.end(), '\n'), 2) << afterFloat;
    // Skipped frames leave the last usable one untouched, here the converted grey image.
    EXPECT_TRUE(sameBytes(m_camera.m_frame, kept));

    // 16-bit values are scaled down, not clipped: 2560, 5120 and 7680 become 10, 20 and 30, where
    // clipping would give 255 three times. It also shows that usable frames are taken again after
    // skipped ones.
    feed(cv::Mat(120, 160, CV_16UC3, cv::Scalar(256 * 10, 256 * 20, 256 * 30)));
    EXPECT_EQ(m_camera.m_frame.at<cv::Vec3b>(0, 0), cv::Vec3b(10, 20, 30));
    dumpImageIfFailed(m_camera.m_frame);
}

}  // namespace
