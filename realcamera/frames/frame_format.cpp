// Converting captured frames of other layouts to 8-bit BGR, and naming the
// layouts that cannot be read as colour.
#include "realcamera/frames/frame_format.h"

#include <opencv2/imgproc.hpp>

namespace {

// 16-bit frames keep their high byte's worth of range in 8 bits.
constexpr double kSixteenToEightBit = 1.0 / 256.0;

std::string describe(const cv::Mat& m) {
    static const char* const kDepthNames[] = {"8U", "8S", "16U", "16S", "32S", "32F", "64F", "16F"};
    const int depth = m.depth();
    const std::string depthName =
        depth >= 0 && depth < 8 ? kDepthNames[depth] : "depth " + std::to_string(depth);
    return depthName + " with " + std::to_string(m.channels()) + " channel" +
           (m.channels() == 1 ? "" : "s");
}

}  // namespace

bool toBgr8(const cv::Mat& in, cv::Mat& out, std::string& why) {
    if (in.empty()) {
        why = "empty frame";
        return false;
    }
    if (in.dims != 2 || (in.depth() != CV_8U && in.depth() != CV_16U) ||
        (in.channels() != 1 && in.channels() != 3 && in.channels() != 4)) {
        why = "unsupported frame format " + describe(in);
        return false;
    }
    if (in.type() == CV_8UC3) {
        out = in;
        return true;
    }
    cv::Mat eight;
    if (in.depth() == CV_16U) {
        in.convertTo(eight, CV_8U, kSixteenToEightBit);
    } else {
        eight = in;
    }
    switch (eight.channels()) {
        case 1:
            cv::cvtColor(eight, out, cv::COLOR_GRAY2BGR);
            break;
        case 4:
            cv::cvtColor(eight, out, cv::COLOR_BGRA2BGR);
            break;
        default:
            out = eight;
            break;
    }
    return true;
}
