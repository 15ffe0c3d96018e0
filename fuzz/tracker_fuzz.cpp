// Feeds the tracker arbitrary frames of arbitrary (bounded) sizes, switching
// background removal on and off between them, and checks that every lens it
// reports lies inside the image, and that the one-pass scoring (in the
// tracker, and on its own with each kernel set, with a snapshot and without)
// gives the bytes and boxes of cv::cvtColor, blankBackground, the plain
// scorer and the plain search; that the learned colours' one pass gives the
// bytes of cv::cvtColor and scoreWithColours; and that the glasses tracker's
// candidate search and the whole glasses tracker give what their plain
// versions give.
//
// Input: a sequence of records, each
//   2 bytes width, 2 bytes height (little endian, folded into the bounds),
//   1 byte of flags (bit 0 toggles background removal before the frame,
//   bit 1 runs the lens search after it, bits 2-3 pick the image to read back),
//   2 bytes pattern length n, then n bytes of BGR pixels, repeated to fill
//   the frame (so a short pattern can paint stripes over a large frame).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <ostream>
#include <streambuf>
#include <utility>
#include <vector>

#include "realcamera/colours/learned_pass.h"
#include "realcamera/colours/learned_scores.h"
#include "realcamera/glasses/glasses_tracker.h"
#include "realcamera/glasses/lens_candidates.h"
#include "realcamera/pass/background/background_filter.h"
#include "realcamera/pass/frame_pass.h"
#include "realcamera/pass/score/lens_score.h"
#include "realcamera/real_camera.h"
#include "realcamera/search/glasses_box.h"
#include "realcamera/search/lens_search.h"

namespace {

// Small enough that a run of thousands of inputs takes seconds.
constexpr int kMaxWidth = 400;
constexpr int kMaxHeight = 300;
constexpr int kMaxFrames = 6;
constexpr size_t kHeaderBytes = 7;
// A lens box is (column, width) over the image width in float; the two
// roundings may put its right edge a few ulps past 1.
constexpr float kEdgeSlack = 1e-5f;
// Outputs start here so an untouched one (a lens not found) is recognised.
constexpr float kUntouched = -1000.0f;

class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
};

void fail(const char* what, float x, float y, float w, float h) {
    std::fprintf(stderr, "lens box out of the image (%s): x=%g y=%g w=%g h=%g\n", what, x, y, w, h);
    std::abort();
}

void checkLens(const char* what, float x, float y, float w, float h) {
    const bool touched = x != kUntouched || y != kUntouched || w != kUntouched || h != kUntouched;
    if (!touched) return;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
        fail(what, x, y, w, h);
    if (x < 0 || y < 0 || w <= 0 || h <= 0) fail(what, x, y, w, h);
    if (x + w > 1 + kEdgeSlack || y + h > 1 + kEdgeSlack) fail(what, x, y, w, h);
}

void checkImage(const cv::Mat* image, int which) {
    if (image == nullptr) return;
    const int expected = which == 0 ? CV_8UC3 : CV_8UC1;
    if (image->empty() || image->type() != expected) {
        std::fprintf(stderr, "image(%d) has type %d, size %dx%d\n", which, image->type(),
                     image->cols, image->rows);
        std::abort();
    }
    // Touch every byte so an image smaller than it claims is caught.
    volatile unsigned sum = 0;
    for (int row = 0; row < image->rows; ++row) {
        const uint8_t* pixels = image->ptr<uint8_t>(row);
        for (size_t i = 0; i < image->cols * image->elemSize(); ++i) sum += pixels[i];
    }
    (void)sum;
}

void mismatch(const char* what) {
    std::fprintf(stderr, "one pass differs from the two-step way: %s\n", what);
    std::abort();
}

bool same(const cv::Mat& a, const cv::Mat& b) {
    return a.size() == b.size() && a.type() == b.type() && cv::norm(a, b, cv::NORM_INF) == 0;
}

// What the tracker's frame step and scoring give, the plain way.
struct TwoSteps {
    cv::Mat frame, cyan, red;
    TwoSteps(const cv::Mat& captured, const cv::Mat* snapshotHls) : frame(captured.clone()) {
        cv::Mat hls;
        cv::cvtColor(frame, hls, cv::COLOR_BGR2HLS);
        if (snapshotHls) background::blankBackground(*snapshotHls, frame, hls);
        cyan.create(frame.size(), CV_8UC1);
        red.create(frame.size(), CV_8UC1);
        lens::scoreLensesReference(hls, cyan, red);
    }
};

// The pass on its own, with each kernel set, against the two steps.
void checkPass(const cv::Mat& captured, const cv::Mat* snapshotHls) {
    const TwoSteps expected(captured, snapshotHls);
    background::Bounds bounds;
    if (snapshotHls) bounds = background::toBounds(*snapshotHls);
    for (const lens::Kernels kernels : {lens::Kernels::Baseline, lens::Kernels::Fastest}) {
        cv::Mat frame = captured.clone(), cyan(frame.size(), CV_8UC1), red(frame.size(), CV_8UC1);
        cv::Mat cyanIntegral, redIntegral, integral;
        lens::FramePass pass;
        if (!pass.run(frame, snapshotHls ? &bounds : nullptr, cyan, red, &cyanIntegral,
                      &redIntegral, kernels)) {
            return;  // this OpenCV's conversion is not reproduced; the tracker keeps to it
        }
        if (!same(frame, expected.frame)) mismatch("blanked frame");
        if (!same(cyan, expected.cyan) || !same(red, expected.red)) mismatch("scores");
        cv::integral(expected.cyan, integral, CV_32S);
        if (!same(cyanIntegral, integral)) mismatch("cyan integral");
        cv::integral(expected.red, integral, CV_32S);
        if (!same(redIntegral, integral)) mismatch("red integral");

        // From the captured frame into another, with integrals sharing rows.
        cv::Mat copied;
        lens::SharedRowIntegral cyanRows, redRows;
        pass.run(captured, copied, snapshotHls ? &bounds : nullptr, cyan, red, cyanRows, redRows,
                 kernels);
        if (!same(copied, expected.frame)) mismatch("blanked copy");
        if (!same(cyan, expected.cyan) || !same(red, expected.red)) mismatch("scores, copying");
        for (const auto& [rows, score] :
             {std::pair{&cyanRows, &expected.cyan}, std::pair{&redRows, &expected.red}}) {
            cv::integral(*score, integral, CV_32S);
            if (!rows->complete()) mismatch("shared-row integral incomplete");
            for (int y = 0; y <= score->rows; ++y) {
                if (!std::equal(rows->row(y), rows->row(y) + score->cols + 1, integral.ptr<int>(y)))
                    mismatch("shared-row integral");
            }
        }
    }
}

// A colour within what learning can give the lens, from four bytes.
colours::LensColour colourFrom(const uint8_t* bytes, colours::Lens lens) {
    const colours::LensBounds& bounds = colours::boundsOf(lens);
    colours::LensColour c;
    c.hueCentre = bounds.hueLowest + bytes[0] % (bounds.hueHighest - bounds.hueLowest + 1);
    c.hueReach =
        colours::kMinHueReach + bytes[1] % (colours::kMaxHueReach - colours::kMinHueReach + 1);
    c.minSaturation = bounds.saturationFloor + bytes[2] % (256 - bounds.saturationFloor);
    c.lightLow = bounds.minLight + bytes[3] % (bounds.maxLight - bounds.minLight + 1);
    c.lightHigh = c.lightLow + bytes[3] / 2 % (bounds.maxLight - c.lightLow + 1);
    return c;
}

// The learned colours' one pass against cv::cvtColor, scoreWithColours and
// cv::integral: the seed colours, and colours (one lens or both) from the
// input's bytes.
void checkLearnedPass(const cv::Mat& frame, const uint8_t* bytes, size_t length) {
    if (!colours::LearnedPass::available()) return;
    cv::Mat hls;
    cv::cvtColor(frame, hls, cv::COLOR_BGR2HLS);
    std::vector<colours::LearnedColours> models = {colours::seedColours()};
    if (length >= 8) {
        colours::LearnedColours fromInput;
        if (bytes[0] & 1) fromInput.cyan = colourFrom(bytes, colours::Lens::Cyan);
        if (bytes[0] & 2 || !fromInput.cyan)
            fromInput.red = colourFrom(bytes + 4, colours::Lens::Red);
        models.push_back(fromInput);
    }
    colours::LearnedPass pass;
    cv::Mat cyan(frame.size(), CV_8UC1), red(frame.size(), CV_8UC1);
    cv::Mat expectedCyan(frame.size(), CV_8UC1), expectedRed(frame.size(), CV_8UC1), integral;
    lens::SharedRowIntegral cyanRows, redRows;
    for (const colours::LearnedColours& model : models) {
        colours::scoreWithColours(hls, model, expectedCyan, expectedRed, lens::Kernels::Baseline);
        if (!pass.run(frame, model, cyan, red, cyanRows, redRows)) mismatch("learned pass refused");
        if (!same(cyan, expectedCyan) || !same(red, expectedRed)) mismatch("learned scores");
        for (const auto& [rows, score] :
             {std::pair{&cyanRows, &expectedCyan}, std::pair{&redRows, &expectedRed}}) {
            cv::integral(*score, integral, CV_32S);
            if (!rows->complete()) mismatch("learned integral incomplete");
            for (int y = 0; y <= score->rows; ++y) {
                if (!std::equal(rows->row(y), rows->row(y) + score->cols + 1, integral.ptr<int>(y)))
                    mismatch("learned integral");
            }
        }
    }
}

void checkSearch(const cv::Mat& score, float x, float y, float w, float h) {
    lens::Square square;
    if (!lens::findBestSquareReference(score, 0, square)) {
        if (x != kUntouched) mismatch("a lens the plain search does not find");
        return;
    }
    const TrackBox box = lens::toTrackBox(square, score.cols, score.rows);
    if (box.x != x || box.y != y || box.w != w || box.h != h) mismatch("lens box");
}

// The candidates found over the integral against those found over the plain
// cell sums of the same score image: the same boxes and judgements, exactly.
void checkCandidates(const cv::Mat& score) {
    cv::Mat integral;
    cv::integral(score, integral, CV_32S);
    const lens::IntegralView view{integral.ptr<int>(0), integral.step1(), score.cols, score.rows};
    lens::CandidateSearch fastSearch, plainSearch;
    const std::vector<lens::Candidate>& fast = fastSearch.find(score, &view);
    const std::vector<lens::Candidate>& plain = plainSearch.find(score, nullptr);
    bool same = plain.size() == fast.size();
    for (size_t i = 0; same && i < plain.size(); ++i) {
        const lens::LensBox &a = plain[i].box, &b = fast[i].box;
        same = a.cx == b.cx && a.cy == b.cy && a.w == b.w && a.h == b.h &&
               plain[i].quality == fast[i].quality;
    }
    if (!same) mismatch("lens candidates");
}

// The glasses tracker in the viewer against the same tracker run the plain
// way on the plain scores; both have seen the same frames.
void checkGlasses(lens::GlassesTracker& plainTracker, const TwoSteps& expected, const float* box,
                  bool cyanFound, bool redFound) {
    cv::Mat cyanSums, redSums;
    cv::integral(expected.cyan, cyanSums, CV_32S);
    cv::integral(expected.red, redSums, CV_32S);
    lens::LensScores scores;
    scores.cyanScore = &expected.cyan;
    scores.redScore = &expected.red;
    const int w = expected.cyan.cols, h = expected.cyan.rows;
    scores.cyanSums = {cyanSums.ptr<int>(0), cyanSums.step1(), w, h};
    scores.redSums = {redSums.ptr<int>(0), redSums.step1(), w, h};
    scores.plain = true;
    const lens::GlassesResult plain = plainTracker.track(scores);
    if (plain.cyanFound != cyanFound || plain.redFound != redFound) mismatch("glasses: found");
    auto differs = [&](const lens::LensBox& square, const float* b) {
        const TrackBox t = lens::toTrackBox(square, w, h);
        return t.x != b[0] || t.y != b[1] || t.w != b[2] || t.h != b[3];
    };
    if ((cyanFound && differs(plain.cyan, box + 4)) || (redFound && differs(plain.red, box + 8)))
        mismatch("glasses: lens box");
}

cv::Mat frameFrom(const uint8_t* pattern, size_t length, int width, int height) {
    cv::Mat frame(height, width, CV_8UC3, cv::Scalar::all(0));
    if (length > 0) {
        uint8_t* pixels = frame.ptr<uint8_t>();
        const size_t bytes = frame.total() * frame.elemSize();
        for (size_t i = 0; i < bytes; ++i) pixels[i] = pattern[i % length];
    }
    return frame;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static NullBuffer nullBuffer;
    static std::ostream quiet(&nullBuffer);

    RealCamera tracker, glasses;
    for (RealCamera* camera : {&tracker, &glasses}) {
        camera->m_out = &quiet;
        camera->m_err = &quiet;
    }
    glasses.setTracker(TrackerKind::Glasses);
    lens::GlassesTracker plainGlasses;

    size_t offset = 0;
    for (int frames = 0; frames < kMaxFrames && size - offset >= kHeaderBytes; ++frames) {
        const int width = 1 + (data[offset] | data[offset + 1] << 8) % kMaxWidth;
        const int height = 1 + (data[offset + 2] | data[offset + 3] << 8) % kMaxHeight;
        const uint8_t flags = data[offset + 4];
        const size_t wanted = data[offset + 5] | data[offset + 6] << 8;
        offset += kHeaderBytes;
        const size_t length = std::min(wanted, size - offset);
        const cv::Mat frame = frameFrom(data + offset, length, width, height);
        offset += length;

        if (flags & 1) {
            tracker.killBackground();
            glasses.killBackground();
        }
        const bool snapshotKept =
            !tracker.m_background.empty() && tracker.m_background.size() == frame.size();
        const cv::Mat snapshotHls = snapshotKept ? tracker.m_backgroundHls.clone() : cv::Mat();
        tracker.processFrame(frame);
        glasses.processFrame(frame);
        const TwoSteps expected(frame, snapshotKept ? &snapshotHls : nullptr);
        if (!same(tracker.m_frame, expected.frame)) mismatch("tracker frame");
        checkPass(frame, snapshotKept ? &snapshotHls : nullptr);
        checkLearnedPass(frame, data + offset - length, length);

        if (flags & 2) {
            float box[12];
            for (float& value : box) value = kUntouched;
            tracker.trackGlasses(box[0], box[1], box[2], box[3], box[4], box[5], box[6], box[7],
                                 box[8], box[9], box[10], box[11]);
            checkLens("cyan", box[4], box[5], box[6], box[7]);
            checkLens("red", box[8], box[9], box[10], box[11]);
            if (!same(tracker.m_trackCyan, expected.cyan) ||
                !same(tracker.m_trackRed, expected.red)) {
                mismatch("tracker scores");
            }
            checkSearch(expected.cyan, box[4], box[5], box[6], box[7]);
            checkSearch(expected.red, box[8], box[9], box[10], box[11]);

            const uint8_t choice = length > 0 ? data[offset - 1] : 0;
            checkCandidates((choice & 0x80) ? expected.red : expected.cyan);
            float pair[12];
            for (float& value : pair) value = kUntouched;
            glasses.trackGlasses(pair[0], pair[1], pair[2], pair[3], pair[4], pair[5], pair[6],
                                 pair[7], pair[8], pair[9], pair[10], pair[11]);
            checkLens("glasses tracker, cyan", pair[4], pair[5], pair[6], pair[7]);
            checkLens("glasses tracker, red", pair[8], pair[9], pair[10], pair[11]);
            checkGlasses(plainGlasses, expected, pair, glasses.m_cyanFound, glasses.m_redFound);
        }
        const int which = (flags >> 2) & 3;
        checkImage(tracker.image(which), which);
    }
    return 0;
}
