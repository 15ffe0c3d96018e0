#pragma once

// A rectangle normalised to the camera image: x and w divided by its width,
// y and h by its height, origin at the top-left corner, y growing downwards.
struct TrackBox {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

inline bool operator==(const TrackBox& a, const TrackBox& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
