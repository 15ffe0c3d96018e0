// The real faces the face tracker is measured on: photographs that Debian's
// sample-data packages install, each with its eyes measured once by hand.
#include <opencv2/imgcodecs.hpp>

#include "tools/scenes/face_scenes.h"

namespace scenes::faces {

namespace {

constexpr const char* kOpenCvFigures = "/usr/share/doc/opencv-doc/opencv4/html/";

}  // namespace

const std::vector<FacePhoto>& facePhotos() {
    // Eyes measured by hand, never by a detector: nearest-neighbour zooms of
    // 4x to 12x with a pixel ruler drawn over them, and where the iris is
    // dark or dim, the grey levels around the eye printed as numbers. The
    // point is the middle of the iris (of its visible part where a lid
    // covers it); good to about a pixel, 1-2 % of these eye distances.
    // Pictures of the same person are taken once: the first of the Yale
    // lighting series, the left of the spectacled man's three frames.
    static const std::string figures = kOpenCvFigures;
    static const std::vector<std::string> paths = {
        figures + "faceDetection.png",
        figures + "230501201_1.jpg",
        figures + "227943776_1.jpg",
        figures + "face_swapped.jpg",
        figures + "example.jpg",
        figures + "05.jpg",
        figures + "06.jpg",
        figures + "12.jpg",
        figures + "lbp_yale.jpg",
    };
    static const std::vector<FacePhoto> photos = {
        // Eye distances in the file: 42, 83, 70, 121, 63, 53, 147, 131, 170,
        // 129 and 94 px.
        {"astronaut",
         "/usr/lib/python3/dist-packages/skimage/data/astronaut.png",
         {203.0, 100.0},
         {245.5, 103.0}},
        {"grace_hopper",
         "/usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg",
         {222.8, 190.0},
         {305.8, 187.8}},
        // The face detection tutorial's result: a thin box drawn round the
        // face, clear of the eyes; warm studio light, a hat.
        {"hat_and_feather", paths[0].c_str(), {261.7, 270.5}, {331.5, 270.5}},
        // Facial landmark tutorial's photographs: outdoors, blue eyes.
        {"goatee_outdoors", paths[1].c_str(), {244.5, 363.3}, {365.0, 356.3}},
        // Smiling, turned a little, the eyes narrowed and dark.
        {"smiling_turned", paths[2].c_str(), {171.0, 165.0}, {234.2, 168.5}},
        // The face swap tutorial's result: another face blended in.
        {"face_swapped", paths[3].c_str(), {128.8, 119.0}, {181.5, 122.5}},
        // A webcam frame of a man in spectacles, the left of three panels.
        {"spectacles_webcam", paths[4].c_str(), {116.5, 286.5}, {263.5, 288.5}, {0, 0, 375, 580}},
        // The edge tutorial's film stills (the "Source" panels, their labels
        // and black bars left out): dark and warm; a close-up rolled 9
        // degrees, cut at the forehead and the chin; looking down, the lids
        // over the irises.
        {"dark_warm_still", paths[5].c_str(), {207.0, 221.5}, {338.0, 228.5}, {0, 0, 510, 460}},
        {"close_up_rolled",
         paths[6].c_str(),
         {226.0, 141.5},
         {393.5, 169.5},
         {0, 30, 510, 430},
         true},
        {"looking_down", paths[7].c_str(), {212.5, 163.5}, {341.0, 160.0}, {0, 20, 510, 440}},
        // Grey, cut tight round the face (no hair, no chin), even light.
        {"yale_grey_tight", paths[8].c_str(), {35.0, 49.3}, {129.0, 49.3}, {0, 0, 165, 188}, true},
    };
    return photos;
}

cv::Mat loadFacePhoto(const FacePhoto& photo) {
    cv::Mat pixels = cv::imread(photo.path, cv::IMREAD_COLOR);
    if (pixels.empty() || photo.region.empty()) return pixels;
    return pixels(photo.region & cv::Rect(0, 0, pixels.cols, pixels.rows)).clone();
}

cv::Point2d eyeOnLeftIn(const FacePhoto& photo) {
    return photo.eyeOnLeft - cv::Point2d(photo.region.tl());
}

cv::Point2d eyeOnRightIn(const FacePhoto& photo) {
    return photo.eyeOnRight - cv::Point2d(photo.region.tl());
}

}  // namespace scenes::faces
