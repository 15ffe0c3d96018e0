#pragma once

#include <cstdint>
#include <opencv2/core.hpp>

// What a cheap webcam does to a picture, one pure transform each (an 8-bit
// BGR frame in, a new one out; the input is left alone), so a lighting
// condition is a chain of them. Noise is drawn from the seed given: the same
// seed, the same frame.
namespace scenes::webcam {

// Gains of the blue, green and red channels.
struct ChannelGains {
    double blue = 1.0, green = 1.0, red = 1.0;
};

// A tungsten lamp (about 2800 K) on a webcam balanced for daylight: blue is
// lost, red gained.
constexpr ChannelGains kTungstenCast{0.70, 0.90, 1.10};
// A dim evening room: the exposure is at its longest and the picture still
// comes out at under half its brightness...
constexpr double kEveningExposure = 0.45;
// ...and the gain turned up to make up for it lifts the black level.
constexpr double kEveningBlackLift = 10.0;
// Sensor noise at that high gain, per channel on 0..255.
constexpr double kEveningNoiseSigma = 8.0;
// The grain of the same webcam in good light.
constexpr double kDaylightNoiseSigma = 3.0;
// A USB webcam's MJPEG at 640 x 480 and 30 frames a second: about quality 55,
// chroma subsampled 4:2:0 (libjpeg's default, which cv::imencode keeps).
constexpr int kMjpegQuality = 55;

cv::Mat colourCast(const cv::Mat& in, ChannelGains gains);

// Each channel scaled by `scale`, then `lift` added: the exposure and the black level.
cv::Mat exposure(const cv::Mat& in, double scale, double lift);

// Gaussian noise of that sigma added to every channel, saturated to 0..255.
cv::Mat sensorNoise(const cv::Mat& in, double sigma, uint64_t seed);

// Through a JPEG encode and decode at that quality.
cv::Mat mjpeg(const cv::Mat& in, int quality);

// The chains: a webcam in good light, and in an evening room under a lamp
// (tungsten cast, under-exposed at high gain, its noise, MJPEG).
cv::Mat daylightWebcam(const cv::Mat& in, uint64_t seed);
cv::Mat eveningWebcam(const cv::Mat& in, uint64_t seed);

}  // namespace scenes::webcam
