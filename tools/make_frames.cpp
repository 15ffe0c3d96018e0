// Writes a short replay for the viewer: COUNT frames DIR/frame%04d.png in which
// a red and a cyan patch (a pair of glasses) move round a small circle, so the
// sequence loops without a jump.
// Usage: make_frames DIR COUNT [WIDTH HEIGHT]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

namespace {

constexpr int kDefaultWidth = 320;  // what the viewer asks a webcam for
constexpr int kDefaultHeight = 240;
constexpr double kPi = 3.14159265358979323846;

cv::Mat glassesFrame(int width, int height, double phase) {
    cv::Mat frame(height, width, CV_8UC3, cv::Scalar(120, 110, 100));
    // A dim face-coloured oval behind the glasses, as a webcam would see it.
    const cv::Point centre(width / 2 + static_cast<int>(std::cos(phase) * width / 10),
                           height / 2 + static_cast<int>(std::sin(phase) * height / 12));
    cv::ellipse(frame, centre, cv::Size(width / 5, height / 3), 0, 0, 360,
                cv::Scalar(110, 140, 190), cv::FILLED);
    const int lens = std::max(2, width / 14);
    const cv::Point offset(width / 12, 0);
    const cv::Point up(0, -height / 16);
    cv::rectangle(frame, cv::Rect(centre - offset * 2 + up, cv::Size(lens, lens)),
                  cv::Scalar(40, 30, 210), cv::FILLED);  // red lens, BGR
    cv::rectangle(frame, cv::Rect(centre + offset + up, cv::Size(lens, lens)),
                  cv::Scalar(210, 200, 40), cv::FILLED);  // cyan lens
    return frame;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: %s DIR COUNT [WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const int count = std::atoi(argv[2]);
    const int width = argc == 5 ? std::atoi(argv[3]) : kDefaultWidth;
    const int height = argc == 5 ? std::atoi(argv[4]) : kDefaultHeight;
    if (count <= 0 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "%s: COUNT, WIDTH and HEIGHT must be positive\n", argv[0]);
        return 2;
    }
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame%04d.png", i);
        if (!cv::imwrite(dir + name, glassesFrame(width, height, 2 * kPi * i / count))) {
            std::fprintf(stderr, "%s: cannot write %s%s\n", argv[0], dir.c_str(), name);
            return 1;
        }
    }
    return 0;
}
