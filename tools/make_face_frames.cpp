// Writes a replay of a real face for the viewer and its measurements: COUNT
// frames DIR/frame%04d.png of 640 x 480 in which a photograph of a person
// (from the system's sample data), wearing painted red/cyan lenses, sways
// round a small ellipse, so the sequence loops without a jump; the face
// tracker and the lens trackers can both follow it.
// Usage: make_face_frames DIR COUNT
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "tools/scenes/face_scenes.h"

namespace {

namespace faces = scenes::faces;

constexpr double kPi = 3.14159265358979323846;
constexpr double kEyeDistancePx = 64.0;  // a head about 55 cm from a 60 degree webcam
const cv::Point2d kMiddle(320.0, 210.0);
const cv::Point2d kSway(60.0, 20.0);  // px either way

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DIR COUNT\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int count = std::atoi(argv[2]);
    if (count <= 0) {
        std::fprintf(stderr, "%s: COUNT must be a positive number\n", argv[0]);
        return 2;
    }
    const faces::FacePhoto& truth = faces::facePhotos().front();
    const cv::Mat photo = faces::loadFacePhoto(truth);
    if (photo.empty()) {
        std::fprintf(stderr, "%s: no photograph at %s (python3-skimage)\n", argv[0], truth.path);
        return 1;
    }
    const cv::Mat room(480, 640, CV_8UC3, cv::Scalar(96, 112, 104));
    for (int k = 0; k < count; ++k) {
        const double phase = 2.0 * kPi * k / count;
        const faces::Placement placement{
            kEyeDistancePx,
            0.0,
            {kMiddle.x + kSway.x * std::cos(phase), kMiddle.y + kSway.y * std::sin(phase)}};
        const faces::FaceFrame frame =
            faces::placeFace(photo, truth, room, placement, faces::Glasses::Lenses);
        char name[32];
        std::snprintf(name, sizeof name, "/frame%04d.png", k);
        if (!cv::imwrite(folder + name, frame.image)) {
            std::fprintf(stderr, "%s: cannot write %s%s\n", argv[0], folder.c_str(), name);
            return 1;
        }
    }
    return 0;
}
