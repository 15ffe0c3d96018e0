// Learning one lens's colour from its box and the ring around it, and the
// score of a pixel under it.
#include "realcamera/colours/lens_colour.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace colours {

// These are the outer limits for learning and scoring alike: inBounds gathers only pixels inside
// them, and learnedScore tests them again, so a wide learned window cannot accept a pixel beyond
// them.
const LensBounds& boundsOf(Lens lens) { return lens == Lens::Cyan ? kCyanBounds : kRedBounds; }

// LearnedColours compares through this, so a field left out here would let two different colours
// count as equal.
bool operator==(const LensColour& a, const LensColour& b) {
    return a.hueCentre == b.hueCentre && a.hueReach == b.hueReach &&
           a.minSaturation == b.minSaturation && a.lightLow == b.lightLow &&
           a.lightHigh == b.lightHigh;
}

// Only the centre of the hue window has to lie within the bounds. Centre plus or minus reach may
// pass them, because the scoring applies the bounds as well.
bool withinSafeBounds(const LensColour& colour, Lens lens) {
    constexpr int kMaxChannel = 255;
    const LensBounds& bounds = boundsOf(lens);
    return colour.hueCentre >= bounds.hueLowest && colour.hueCentre <= bounds.hueHighest &&
           colour.hueReach >= kMinHueReach && colour.hueReach <= kMaxHueReach &&
           colour.minSaturation >= bounds.saturationFloor && colour.minSaturation <= kMaxChannel &&
           colour.lightLow >= bounds.minLight && colour.lightLow <= colour.lightHigh &&
           colour.lightHigh <= bounds.maxLight;
}

// Gives hues a scale without a break inside either lens's range. Red straddles the wrap from 180
// to 0, so hue 175 becomes -5 and hue 5 stays 5, and percentiles and distances can be taken
// directly.
int hueOffset(int hue, Lens lens) {
    if (lens == Lens::Cyan) return hue - 90;
    return hue <= 90 ? hue : hue - 180;
}

namespace {

// The test for h <= 180 matters because a byte can hold more: for red, 185 would otherwise pass as
// offset 5.
bool withinBounds(int h, int l, int s, const LensBounds& bounds, Lens lens) {
    const int d = hueOffset(h, lens);
    return h <= 180 && d >= bounds.hueLowest && d <= bounds.hueHighest &&
           s >= bounds.saturationFloor && l >= bounds.minLight && l <= bounds.maxLight;
}

// The p-th share of sorted values (0 <= p <= 1).
int percentile(std::vector<int>& values, double p) {
    // Rounds to the nearest index: 10 values at p 0.9 give 8.1 + 0.5, so index 8. An empty vector
    // would wrap size() - 1 around, so callers need at least one value. The vector is left
    // reordered.
    const size_t at = static_cast<size_t>(p * (values.size() - 1) + 0.5);
    std::nth_element(values.begin(), values.begin() + at, values.end());
    return values[at];
}

// The three vectors run in parallel, one index for one pixel, until percentile reorders one of
// them. Hue is stored as the offset from hueOffset, not as the raw channel.
struct Pixels {
    std::vector<int> hue, light, saturation;
    int total = 0;
};

// The pixels of rect that lie within the lens's bounds; total counts them all.
Pixels inBounds(const cv::Mat& hls, const cv::Rect& rect, const cv::Rect& hole, Lens lens) {
    Pixels pixels;
    const LensBounds& bounds = boundsOf(lens);
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const uchar* row = hls.ptr<uchar>(y);
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            // Pixels in the hole count neither as found nor in the total. An empty Rect contains
            // no point, so passing one means no hole.
            if (hole.contains({x, y})) continue;
            ++pixels.total;
            const int h = row[3 * x], l = row[3 * x + 1], s = row[3 * x + 2];
            if (!withinBounds(h, l, s, bounds, lens)) continue;
            pixels.hue.push_back(hueOffset(h, lens));
            pixels.light.push_back(l);
            pixels.saturation.push_back(s);
        }
    }
    return pixels;
}

// Judges a finished colour by its real score, so a pixel inside the window whose costs bring it
// down to 0 is not accepted. With no pixels to count the share is 0.
double acceptedShare(const cv::Mat& hls, const cv::Rect& rect, const cv::Rect& hole,
                     const LensColour& colour, Lens lens) {
    int total = 0, accepted = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const uchar* row = hls.ptr<uchar>(y);
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            if (hole.contains({x, y})) continue;
            ++total;
            accepted += learnedScore(row[3 * x], row[3 * x + 1], row[3 * x + 2], colour, lens) > 0;
        }
    }
    return total ? static_cast<double>(accepted) / total : 0.0;
}

const char* nameOf(Lens lens) { return lens == Lens::Cyan ? "cyan" : "red"; }

}  // namespace

// Takes the colour from percentiles of the box's in-bounds pixels, then scores the box and a ring
// around it and rejects a colour that fits the surroundings too well. result.colour is set only at
// the end, so each early return carries just the reason.
Learned learnLensColour(const cv::Mat& hls, const cv::Rect& box, Lens lens) {
    Learned result;
    const cv::Rect image(0, 0, hls.cols, hls.rows);
    // Clipping first keeps the row reads below inside the image when the box hangs over an edge.
    const cv::Rect inside = box & image;
    if (hls.type() != CV_8UC3 || inside.area() == 0) {
        result.why = std::string("the ") + nameOf(lens) + " box lies outside the frame";
        return result;
    }
    Pixels lensPixels = inBounds(hls, inside, cv::Rect(), lens);
    if (lensPixels.hue.size() < kMinLensShare * lensPixels.total) {
        result.why =
            std::string("the ") + nameOf(lens) + " box holds too few " + nameOf(lens) + " pixels";
        return result;
    }
    const LensBounds& bounds = boundsOf(lens);
    LensColour colour;
    const int hueLow = percentile(lensPixels.hue, 0.1), hueHigh = percentile(lensPixels.hue, 0.9);
    colour.hueCentre = percentile(lensPixels.hue, 0.5);
    // The wider side of the median sets the reach: offsets -4, 2 and 12 give sides of 6 and 10, so
    // 10 plus the margin, before clamping.
    colour.hueReach =
        std::clamp(std::max(colour.hueCentre - hueLow, hueHigh - colour.hueCentre) + kHueMargin,
                   kMinHueReach, kMaxHueReach);
    // The tails beyond the 10th and 90th percentiles are dropped so that glare or shadow does not
    // stretch the band. Lightness outside it costs score in learnedScore but does not reject the
    // pixel.
    colour.lightLow = std::max(bounds.minLight, percentile(lensPixels.light, 0.1) - kLightMargin);
    colour.lightHigh = std::min(bounds.maxLight, percentile(lensPixels.light, 0.9) + kLightMargin);
    const int lensSaturation = percentile(lensPixels.saturation, 0.2);
    colour.minSaturation = std::max(bounds.saturationFloor, lensSaturation);

    // The ring: where the ring's pixels of the lens's hue are less saturated
    // than most of the lens (grey walls under a cast), the floor rises above
    // them, never above the lens's own 20th percentile.
    const int ring = std::max(2, static_cast<int>(kRingShare * std::max(box.width, box.height)));
    const cv::Rect around =
        cv::Rect(box.x - ring, box.y - ring, box.width + 2 * ring, box.height + 2 * ring) & image;
    Pixels ringPixels = inBounds(hls, around, box, lens);
    std::vector<int> ringInWindow;
    for (size_t i = 0; i < ringPixels.hue.size(); ++i) {
        if (std::abs(ringPixels.hue[i] - colour.hueCentre) <= colour.hueReach) {
            ringInWindow.push_back(ringPixels.saturation[i]);
        }
    }
    if (!ringInWindow.empty()) {
        const int ringSaturation = percentile(ringInWindow, 0.95) + 1;
        if (ringSaturation < lensSaturation) {
            colour.minSaturation = std::max(colour.minSaturation, ringSaturation);
        }
    }
    const double lensShare = acceptedShare(hls, inside, cv::Rect(), colour, lens);
    const double ringShare = acceptedShare(hls, around, box, colour, lens);
    // Comparing with a product instead of dividing keeps this valid when the lens share is 0.
    if (ringShare > kMaxRingToLensShare * lensShare) {
        result.why = std::string("the ") + nameOf(lens) + " lens does not stand out from around it";
        return result;
    }
    result.colour = colour;
    return result;
}

// RowScorer computes the same rule 16 pixels at a time and calls this one for the rest of a row,
// so a change here must be made there too.
int learnedScore(int h, int l, int s, const LensColour& colour, Lens lens) {
    const LensBounds& bounds = boundsOf(lens);
    if (!withinBounds(h, l, s, bounds, lens) || s < colour.minSaturation) return 0;
    const int off = std::abs(hueOffset(h, lens) - colour.hueCentre);
    if (off > colour.hueReach) return 0;
    const int light = std::max(colour.lightLow - l, 0) + std::max(l - colour.lightHigh, 0);
    // With s 200, the hue on the centre and lightness 10 below the band, this gives 255 - 27 - 0 -
    // 10 = 218.
    const int score = 255 - (255 - s) / 2 - bounds.hueWeight * off - kLightWeight * light;
    return std::clamp(score, 0, 255);
}

std::string describe(const LensColour& colour, Lens lens) {
    // Red counts from 180 rather than 0 to keep the sum positive before the remainder: offset -5
    // prints as 175 and 5 as 5, so a red window can read as running from a high hue to a low one.
    const int base = lens == Lens::Cyan ? 90 : 180;
    auto hue = [&](int offset) { return std::to_string((base + offset) % 180); };
    // The window as scored: within the bounds, where the reach may pass them.
    const LensBounds& bounds = boundsOf(lens);
    const int low = std::max(colour.hueCentre - colour.hueReach, bounds.hueLowest);
    const int high = std::min(colour.hueCentre + colour.hueReach, bounds.hueHighest);
    return "hue " + hue(low) + ".." + hue(high) + ", saturation from " +
           std::to_string(std::max(colour.minSaturation, bounds.saturationFloor)) + ", lightness " +
           std::to_string(colour.lightLow) + ".." + std::to_string(colour.lightHigh);
}

}  // namespace colours
