#pragma once

#include <opencv2/core.hpp>
#include <vector>

// Synthetic 320 x 240 webcam scenes of a viewer in red/cyan glasses in a
// room, with the things that look like a lens to a colour tracker (red and
// cyan clothes, mugs, posters, skin, lips, a second person) and with the
// true lens rectangles, for the tracking bench and the tracker tests.
namespace scenes {

enum class Kind {
    PlainRoom,
    RedLips,
    RedTop,
    RedMug,
    CyanPoster,
    CyanTop,
    Skin,
    SecondPerson,
    TurnedHead,
    DimLight,
    BrightLight,
};

struct Scene {
    cv::Mat image;  // CV_8UC3 BGR, 320 x 240
    cv::Rect cyan;  // the cyan lens (the image's left)
    cv::Rect red;   // the red lens (the image's right)
};

const std::vector<Kind>& allKinds();
const char* kindName(Kind kind);

// Scene `seed` of a kind: the room, the head, the lenses (30 to 45 pixels)
// and the distractor are drawn from a std::mt19937 with that seed. Frame
// `frame` of it has the head moved along a path that seed also fixes, a few
// pixels a frame, while the room and the distractor stay; frame 0 is the
// scene itself.
Scene makeScene(Kind kind, unsigned seed, int frame = 0);

// Whether a found square (pixels) lies on the lens: each one's centre inside
// the other.
bool onLens(const cv::Rect& lens, int x, int y, int side);

}  // namespace scenes
