// Synthetic frames of glasses for the tracking tests, and reading back the head-offset lines the
// viewer writes while it tracks them.
#include "tests/support/tracking_sequence.h"

#include <dirent.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <sstream>

#include "realcamera/pass/score/lens_score.h"
#include "realcamera/search/glasses_box.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kPatchSide = 40;
constexpr float kDefaultCalibration = 0.5f;

// Relative tolerance of a number printed with 6 significant digits.
constexpr float kPrintedPrecision = 1e-5f;

bool close(float a, float b) {
    return std::fabs(a - b) <= kPrintedPrecision * std::max(1.0f, std::fabs(b));
}

}  // namespace

bool parseOffsetLine(const std::string& line, float& x, float& y) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= line.size()) return false;
    const std::string left = line.substr(0, colon);
    const std::string right = line.substr(colon + 1);
    char* end = nullptr;
    x = std::strtof(left.c_str(), &end);
    if (end == left.c_str() || *end != '\0') return false;
    y = std::strtof(right.c_str(), &end);
    return end != right.c_str() && *end == '\0';
}

namespace {

// Normalised boxes and printed offsets come back to pixels a little off.
constexpr double kPixelSlack = 0.01;

// A box's top-left corner at (left, top) px, for a box that holds patch.
bool cornerHolds(double left, double top, const cv::Rect& patch, double margin) {
    return left <= patch.x + kPixelSlack && left >= patch.x - margin - kPixelSlack &&
           top <= patch.y + kPixelSlack && top >= patch.y - margin - kPixelSlack;
}

}  // namespace

std::vector<GlassesFrame> makeGlassesSequence(int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> level(50, 200);
    std::uniform_int_distribution<int> tint(-8, 8);
    cv::Mat background(kHeight, kWidth, CV_8UC3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const int v = level(rng);
            background.at<cv::Vec3b>(y, x) =
                cv::Vec3b(cv::saturate_cast<uchar>(v + tint(rng)), static_cast<uchar>(v),
                          cv::saturate_cast<uchar>(v + tint(rng)));
        }
    }
    std::vector<GlassesFrame> frames;
    for (int i = 0; i < count; ++i) {
        GlassesFrame frame;
        // The head moves right and down while it turns a little.
        frame.cyan = cv::Rect(50 + 7 * i, 80 + 4 * i, kPatchSide, kPatchSide);
        frame.red = cv::Rect(190 + 5 * i, 86 + 3 * i, kPatchSide, kPatchSide);
        frame.image = background.clone();
        cv::rectangle(frame.image, frame.cyan, cv::Scalar(255, 255, 0), cv::FILLED);
        cv::rectangle(frame.image, frame.red, cv::Scalar(0, 0, 255), cv::FILLED);
        frames.push_back(std::move(frame));
    }
    return frames;
}

bool boxHoldsPatch(const TrackBox& box, const cv::Rect& patch, cv::Size frame, double margin) {
    const double left = box.x * frame.width, top = box.y * frame.height;
    const double right = (box.x + box.w) * frame.width, bottom = (box.y + box.h) * frame.height;
    return cornerHolds(left, top, patch, margin) && right >= patch.br().x - kPixelSlack &&
           right <= patch.br().x + margin + kPixelSlack && bottom >= patch.br().y - kPixelSlack &&
           bottom <= patch.br().y + margin + kPixelSlack;
}

std::string inPixels(const TrackBox& box, cv::Size frame) {
    std::ostringstream out;
    out << box.x * frame.width << "," << box.y * frame.height << " " << box.w * frame.width << "x"
        << box.h * frame.height;
    return out.str();
}

SearchedLenses searchLenses(const cv::Mat& frame) {
    cv::Mat hls;
    cv::cvtColor(frame, hls, cv::COLOR_BGR2HLS);
    cv::Mat cyanScore(hls.size(), CV_8UC1), redScore(hls.size(), CV_8UC1), integral;
    lens::scoreLenses(hls, cyanScore, redScore);
    SearchedLenses found;
    found.cyanFound = lens::findBestSquare(cyanScore, 0, integral, found.cyan);
    found.redFound = lens::findBestSquare(redScore, 0, integral, found.red);
    found.cyanBox = lens::toTrackBox(found.cyan, frame.cols, frame.rows);
    found.redBox = lens::toTrackBox(found.red, frame.cols, frame.rows);
    return found;
}

bool writeSequence(const std::vector<GlassesFrame>& frames, const std::string& folder,
                   const std::string& pattern) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        char name[256];
        std::snprintf(name, sizeof name, pattern.c_str(), static_cast<int>(i));
        if (!cv::imwrite(folder + "/" + name, frames[i].image)) return false;
    }
    return true;
}

std::string makeTempFolder(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
    if (::mkdtemp(path.data()) == nullptr) return "";
    return path;
}

void removeFolder(const std::string& folder) {
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") ::unlink((folder + "/" + name).c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(folder.c_str());
}

std::vector<OffsetPair> parseOffsetPairs(const std::string& text) {
    std::vector<OffsetPair> pairs;
    std::istringstream lines(text);
    std::string line;
    bool haveRed = false;
    OffsetPair pair{};
    std::size_t consumed = 0;
    while (std::getline(lines, line)) {
        consumed += line.size() + 1;
        if (consumed > text.size()) break;  // the last line has no end yet
        float x = 0, y = 0;
        if (!parseOffsetLine(line, x, y)) continue;
        if (!haveRed) {
            pair.redX = x;
            pair.redY = y;
            haveRed = true;
        } else {
            pair.cyanX = x;
            pair.cyanY = y;
            pairs.push_back(pair);
            haveRed = false;
        }
    }
    return pairs;
}

bool nearlyEqual(const OffsetPair& a, const OffsetPair& b) {
    return close(a.redX, b.redX) && close(a.redY, b.redY) && close(a.cyanX, b.cyanX) &&
           close(a.cyanY, b.cyanY);
}

std::vector<OffsetPair> distinctPairs(const std::vector<OffsetPair>& pairs) {
    std::vector<OffsetPair> distinct;
    for (const OffsetPair& pair : pairs) {
        if (distinct.empty() || !nearlyEqual(distinct.back(), pair)) distinct.push_back(pair);
    }
    return distinct;
}

std::vector<OffsetPair> withoutUntrackedStart(std::vector<OffsetPair> pairs) {
    const OffsetPair untracked{-kDefaultCalibration, -kDefaultCalibration, -kDefaultCalibration,
                               -kDefaultCalibration};
    std::size_t first = 0;
    while (first < pairs.size() && nearlyEqual(pairs[first], untracked)) ++first;
    pairs.erase(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(first));
    return pairs;
}

std::string toString(const OffsetPair& pair) {
    std::ostringstream out;
    out << "red " << pair.redX << ":" << pair.redY << ", cyan " << pair.cyanX << ":" << pair.cyanY;
    return out.str();
}

bool offsetsOnPatches(const OffsetPair& pair, const GlassesFrame& frame, float calibrated,
                      double margin) {
    const double w = frame.image.cols, h = frame.image.rows;
    return cornerHolds((pair.redX + calibrated) * w, (pair.redY + calibrated) * h, frame.red,
                       margin) &&
           cornerHolds((pair.cyanX + calibrated) * w, (pair.cyanY + calibrated) * h, frame.cyan,
                       margin);
}
