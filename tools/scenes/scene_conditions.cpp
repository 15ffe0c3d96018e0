// The webcam conditions beside the webcam effects, the photographs behind
// the viewer, and the glasses taken off.
#include "tools/scenes/scene_conditions.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "tools/scenes/webcam_effects.h"

namespace scenes::conditions {

const std::vector<Condition>& allConditions() {
    static const std::vector<Condition> all = {
        Condition::Clean,       Condition::WarmCast,      Condition::StrongWarmCast,
        Condition::CoolCast,    Condition::UnderExposed,  Condition::OverExposed,
        Condition::SensorNoise, Condition::Mjpeg,         Condition::Chroma420,
        Condition::MotionBlur,  Condition::Defocus,       Condition::DarkerFilters,
        Condition::PhotoBehind, Condition::EveningWebcam,
    };
    return all;
}

const char* conditionName(Condition condition) {
    switch (condition) {
        case Condition::Clean:
            return "clean";
        case Condition::WarmCast:
            return "warm cast";
        case Condition::StrongWarmCast:
            return "strong warm cast (blue x 0.5)";
        case Condition::CoolCast:
            return "cool cast";
        case Condition::UnderExposed:
            return "under-exposed";
        case Condition::OverExposed:
            return "over-exposed";
        case Condition::SensorNoise:
            return "sensor noise (sigma 8)";
        case Condition::Mjpeg:
            return "MJPEG q55";
        case Condition::Chroma420:
            return "4:2:0 chroma";
        case Condition::MotionBlur:
            return "motion blur";
        case Condition::Defocus:
            return "defocus";
        case Condition::DarkerFilters:
            return "darker real filters";
        case Condition::PhotoBehind:
            return "real photo behind";
        case Condition::EveningWebcam:
            return "evening webcam";
    }
    return "?";
}

std::vector<cv::Mat> loadPhotos(const std::string& folder) {
    // Rooms, streets, people and things with red, orange and blue in them
    // (smarties of every lens colour): what may stand behind a viewer.
    static const char* const kNames[] = {"fruits.jpg", "baboon.jpg",   "building.jpg", "home.jpg",
                                         "messi5.jpg", "smarties.png", "stuff.jpg",    "aloeL.jpg"};
    std::vector<cv::Mat> photos;
    for (const char* name : kNames) {
        cv::Mat photo = cv::imread(folder + "/" + name, cv::IMREAD_COLOR);
        if (!photo.empty()) photos.push_back(photo);
    }
    return photos;
}

namespace {

std::vector<cv::Point> corners(const cv::RotatedRect& rect) {
    cv::Point2f points[4];
    rect.points(points);
    std::vector<cv::Point> out;
    for (const cv::Point2f& p : points) out.emplace_back(cvRound(p.x), cvRound(p.y));
    return out;
}

cv::RotatedRect grown(const cv::RotatedRect& rect, double by) {
    return {rect.center, cv::Size2f(rect.size.width * by, rect.size.height * by), rect.angle};
}

// The skin of the face below the glasses: a patch under the lenses' midpoint.
cv::Scalar cheek(const DistanceScene& scene) {
    const cv::Point2f mid = (scene.cyanLens.center + scene.redLens.center) * 0.5f;
    const int h = std::max(2, static_cast<int>(scene.cyanLens.size.height));  // 2 once lens-less
    const cv::Rect patch =
        cv::Rect(cvRound(mid.x) - h / 2, cvRound(mid.y) + h * 3 / 2, h, h / 2 + 1) &
        cv::Rect(0, 0, scene.image.cols, scene.image.rows);
    return cv::mean(scene.image(patch));
}

// Lens pixels replaced by the skin behind them seen through each filter.
cv::Mat darkerFilters(const DistanceScene& scene, uint64_t seed) {
    cv::Mat out = scene.image.clone();
    const cv::Scalar skin = cheek(scene);
    cv::Scalar red, cyan;
    for (int c = 0; c < 3; ++c) {
        red[c] = skin[c] * kRedFilterTransmission[c];
        cyan[c] = skin[c] * kCyanFilterTransmission[c];
    }
    // A scene with the glasses off has no lenses to filter.
    if (scene.redLens.size.area() > 0) {
        cv::fillConvexPoly(out, corners(scene.redLens), red, cv::LINE_AA);
    }
    if (scene.cyanLens.size.area() > 0) {
        cv::fillConvexPoly(out, corners(scene.cyanLens), cyan, cv::LINE_AA);
    }
    return webcam::sensorNoise(out, webcam::kDaylightNoiseSigma, seed);
}

// The viewer (head and shoulders, from the lenses' size and place) kept,
// everything else a photograph.
cv::Mat photoBehind(const DistanceScene& scene, const cv::Mat& photo) {
    cv::Mat back;
    cv::resize(photo, back, scene.image.size(), 0, 0, cv::INTER_AREA);
    cv::Mat person(scene.image.size(), CV_8UC1, cv::Scalar(0));
    const cv::Point2f mid = (scene.cyanLens.center + scene.redLens.center) * 0.5f;
    const double mmPx = std::hypot(scene.redLens.center.x - scene.cyanLens.center.x,
                                   scene.redLens.center.y - scene.cyanLens.center.y) /
                        kLensPitchMm;
    // A head 170 x 240 mm around the eyes, shoulders 460 mm wide below it.
    const cv::Point centre(cvRound(mid.x), cvRound(mid.y + 20 * mmPx));
    cv::ellipse(person, centre, cv::Size(cvRound(85 * mmPx), cvRound(120 * mmPx)), 0, 0, 360,
                cv::Scalar(255), cv::FILLED);
    const int neck = cvRound(mid.y + 130 * mmPx);
    cv::rectangle(person,
                  cv::Rect(cvRound(mid.x - 230 * mmPx), neck, cvRound(460 * mmPx),
                           std::max(0, scene.image.rows - neck)),
                  cv::Scalar(255), cv::FILLED);
    cv::Mat out = back.clone();
    scene.image.copyTo(out, person);
    return out;
}

// Chroma kept at half resolution each way, as MJPEG and most USB formats do.
cv::Mat chroma420(const cv::Mat& in) {
    cv::Mat ycrcb;
    cv::cvtColor(in, ycrcb, cv::COLOR_BGR2YCrCb);
    std::vector<cv::Mat> planes;
    cv::split(ycrcb, planes);
    for (int c = 1; c < 3; ++c) {
        cv::Mat half;
        cv::resize(planes[c], half, cv::Size(in.cols / 2, in.rows / 2), 0, 0, cv::INTER_AREA);
        cv::resize(half, planes[c], in.size(), 0, 0, cv::INTER_LINEAR);
    }
    cv::merge(planes, ycrcb);
    cv::Mat out;
    cv::cvtColor(ycrcb, out, cv::COLOR_YCrCb2BGR);
    return out;
}

cv::Mat blurWith(const cv::Mat& in, const cv::Mat& kernel) {
    cv::Mat out;
    cv::filter2D(in, out, -1, kernel / cv::sum(kernel)[0], cv::Point(-1, -1), 0,
                 cv::BORDER_REPLICATE);
    return out;
}

}  // namespace

cv::Mat apply(Condition condition, const DistanceScene& scene, uint64_t seed,
              const std::vector<cv::Mat>& photos) {
    const cv::Mat& in = scene.image;
    switch (condition) {
        case Condition::Clean:
            return in.clone();
        case Condition::WarmCast:
            return webcam::colourCast(in, webcam::kTungstenCast);
        case Condition::StrongWarmCast:
            return webcam::colourCast(
                in, {kStrongWarmBlue, webcam::kTungstenCast.green, webcam::kTungstenCast.red});
        case Condition::CoolCast:
            return webcam::colourCast(in, {kCoolCastBlue, 1.0, kCoolCastRed});
        case Condition::UnderExposed:
            return webcam::exposure(in, kUnderExposure, 0);
        case Condition::OverExposed:
            return webcam::exposure(in, kOverExposure, 0);
        case Condition::SensorNoise:
            return webcam::sensorNoise(in, kNoiseSigma, seed);
        case Condition::Mjpeg:
            return webcam::mjpeg(in, webcam::kMjpegQuality);
        case Condition::Chroma420:
            return chroma420(in);
        case Condition::MotionBlur:
            return blurWith(in, cv::Mat::ones(1, kMotionBlurPx, CV_32F));
        case Condition::Defocus: {
            cv::Mat disc(2 * kDefocusRadiusPx + 1, 2 * kDefocusRadiusPx + 1, CV_32F, cv::Scalar(0));
            cv::circle(disc, {kDefocusRadiusPx, kDefocusRadiusPx}, kDefocusRadiusPx, cv::Scalar(1),
                       cv::FILLED);
            return blurWith(in, disc);
        }
        case Condition::DarkerFilters:
            return darkerFilters(scene, seed);
        case Condition::PhotoBehind:
            return photos.empty() ? in.clone() : photoBehind(scene, photos[seed % photos.size()]);
        case Condition::EveningWebcam:
            return webcam::eveningWebcam(in, seed);
    }
    return in.clone();
}

DistanceScene withoutLenses(const DistanceScene& scene, uint64_t seed) {
    DistanceScene out = scene;
    out.image = scene.image.clone();
    const cv::Scalar skin = cheek(scene);
    // Each lens with its card rim, and the card bridge between them.
    for (const cv::RotatedRect& lens : {scene.cyanLens, scene.redLens}) {
        cv::fillConvexPoly(out.image, corners(grown(lens, 1.5)), skin, cv::LINE_AA);
    }
    const cv::Point2f mid = (scene.cyanLens.center + scene.redLens.center) * 0.5f;
    const cv::RotatedRect bridge(
        mid, cv::Size2f(scene.cyanLens.size.width, scene.cyanLens.size.height * 1.2f),
        scene.cyanLens.angle);
    cv::fillConvexPoly(out.image, corners(bridge), skin, cv::LINE_AA);
    out.image = webcam::sensorNoise(out.image, webcam::kDaylightNoiseSigma, seed);
    // The lenses are gone: their places stay (where the face is), their sizes do not.
    out.cyanLens.size = out.redLens.size = cv::Size2f();
    out.cyan = out.red = cv::Rect();
    return out;
}

}  // namespace scenes::conditions
