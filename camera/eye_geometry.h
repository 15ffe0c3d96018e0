#pragma once

#include "camera/vec3.h"

// The viewer's eyes in desk space (mm, origin at the screen's centre, x right,
// y up, z towards the viewer) from where the webcam sees the two lenses. The
// webcam is a pinhole at the middle of the screen's top edge (or offset from
// it) whose axis is square to the screen, looking at the viewer: so its image
// is the viewer's mirror, image right being desk left (-x), image down desk
// down. A camera whose driver mirrors the picture again gives image right as
// desk right.

struct WebcamModel {
    float screenHeightMm = 0.0f;
    float horizontalFovDeg = 60.0f;
    float imageAspect = 4.0f / 3.0f;  // image width / height; pixels are square
    bool mirrored = false;            // the picture comes flipped left to right
    // mm from the middle of the screen's top edge: x to the right, y up.
    float offsetXMm = 0.0f;
    float offsetYMm = 0.0f;
};

// A point of the webcam image in TrackBox units: x over the width, y over the
// height, origin at the top-left corner, y down.
struct ImagePoint {
    float x = 0.5f;
    float y = 0.5f;
};

Vec3 webcamPinhole(const WebcamModel& webcam);

// The desk point at distance depth (mm, along z) from the screen plane on the
// ray through the pinhole and this image point.
Vec3 pointOnRay(const WebcamModel& webcam, ImagePoint seen, float depth);

// Where the webcam sees a desk point in front of the screen (point.z > 0).
ImagePoint imagePointOf(const WebcamModel& webcam, Vec3 point);

// The depth at which the rays through the two lens centres are ipd apart, both
// eyes at the same depth (a head facing the screen, tilted or not); 0 when the
// two image points coincide.
float pairDepth(const WebcamModel& webcam, ImagePoint red, ImagePoint cyan, float ipdMm);
