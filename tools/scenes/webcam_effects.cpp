// The webcam effects, each a pure transform of an 8-bit BGR frame.
#include "tools/scenes/webcam_effects.h"

#include <opencv2/imgcodecs.hpp>
#include <stdexcept>
#include <vector>

namespace scenes::webcam {

cv::Mat colourCast(const cv::Mat& in, ChannelGains gains) {
    cv::Mat out;
    cv::multiply(in, cv::Scalar(gains.blue, gains.green, gains.red), out);
    return out;
}

cv::Mat exposure(const cv::Mat& in, double scale, double lift) {
    cv::Mat out;
    in.convertTo(out, CV_8UC3, scale, lift);
    return out;
}

cv::Mat sensorNoise(const cv::Mat& in, double sigma, uint64_t seed) {
    cv::Mat noise(in.size(), CV_32FC3);
    cv::RNG rng(seed);
    rng.fill(noise, cv::RNG::NORMAL, 0.0, sigma);
    cv::Mat wide;
    in.convertTo(wide, CV_32FC3);
    wide += noise;
    cv::Mat out;
    wide.convertTo(out, CV_8UC3);
    return out;
}

cv::Mat mjpeg(const cv::Mat& in, int quality) {
    std::vector<uchar> bytes;
    if (!cv::imencode(".jpg", in, bytes, {cv::IMWRITE_JPEG_QUALITY, quality})) {
        throw std::runtime_error("webcam::mjpeg: the JPEG encoder refused the frame");
    }
    return cv::imdecode(bytes, cv::IMREAD_COLOR);
}

cv::Mat daylightWebcam(const cv::Mat& in, uint64_t seed) {
    return sensorNoise(in, kDaylightNoiseSigma, seed);
}

cv::Mat eveningWebcam(const cv::Mat& in, uint64_t seed) {
    const cv::Mat dim =
        exposure(colourCast(in, kTungstenCast), kEveningExposure, kEveningBlackLift);
    return mjpeg(sensorNoise(dim, kEveningNoiseSigma, seed), kMjpegQuality);
}

}  // namespace scenes::webcam
