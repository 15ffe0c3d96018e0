// The pair rules: which cyan and red candidates can be one pair of glasses,
// how a pair ranks, and which pair continues the one held.
#include "realcamera/glasses/lens_pairing.h"

#include <algorithm>
#include <cmath>

namespace lens {

namespace {

double pairMove(const LensPair& pair, const LensPair& last) {
    return centreDistance(pair.cyan.box, last.cyan.box) +
           centreDistance(pair.red.box, last.red.box);
}

bool withinReach(const LensPair& pair, const LensPair& last, int frameWidth) {
    const double reach = kMaxJumpShare * frameWidth;
    return centreDistance(pair.cyan.box, last.cyan.box) <= reach &&
           centreDistance(pair.red.box, last.red.box) <= reach;
}

// Larger over smaller, the larger first shrunk by the colour blur allowed.
double ratio(double a, double b) {
    const double smaller = std::min(a, b);
    return std::max(smaller, std::max(a, b) - kBlurAllowancePx) / smaller;
}

}  // namespace

double centreDistance(const LensBox& a, const LensBox& b) {
    return std::hypot(a.cx - b.cx, a.cy - b.cy);
}

bool redOnExpectedSide(const LensBox& cyan, const LensBox& red, bool mirrored) {
    return mirrored ? red.cx < cyan.cx : red.cx > cyan.cx;
}

bool pairAllowed(const LensBox& cyan, const LensBox& red, bool mirrored) {
    if (cyan.w <= 0 || cyan.h <= 0 || red.w <= 0 || red.h <= 0) return false;
    if (!redOnExpectedSide(cyan, red, mirrored)) return false;
    if (ratio(cyan.w, red.w) > kMaxSizeRatio || ratio(cyan.h, red.h) > kMaxHeightRatio) {
        return false;
    }
    const double width = (cyan.w + red.w) / 2.0, height = (cyan.h + red.h) / 2.0;
    if (std::abs(red.cy - cyan.cy) > kMaxHeightGap * height) return false;
    const double gap = centreDistance(cyan, red);
    return gap >= kMinCentreGap * std::min(cyan.w, red.w) && gap <= kMaxCentreGap * width;
}

double pairScore(const LensPair& pair) {
    const LensBox &c = pair.cyan.box, &r = pair.red.box;
    const double alike = std::sqrt(1.0 / (ratio(c.w, r.w) * ratio(c.h, r.h)));
    return alike * (pair.cyan.quality + pair.red.quality);
}

std::optional<LensPair> choosePair(const std::vector<Candidate>& cyan,
                                   const std::vector<Candidate>& red,
                                   const std::optional<LensPair>& last, int frameWidth,
                                   bool mirrored) {
    std::vector<LensPair> allowed;
    for (const Candidate& c : cyan) {
        for (const Candidate& r : red) {
            // A lens cut by the frame may still be followed on its own
            // (trackLoneLenses), but no pair is made of it.
            if (!c.cut && !r.cut && pairAllowed(c.box, r.box, mirrored)) {
                allowed.push_back({c, r});
            }
        }
    }
    if (allowed.empty()) return std::nullopt;
    // Candidates come best first, so among equal scores the first stays.
    const LensPair* best = &allowed.front();
    for (const LensPair& pair : allowed) {
        if (pairScore(pair) > pairScore(*best)) best = &pair;
    }
    if (!last) return *best;
    // The floor is the best of the whole frame: a weak pair near the held one
    // (speckle where the glasses were) does not beat the glasses elsewhere.
    const double enough = kContinuityShare * pairScore(*best);
    const LensPair* nearest = nullptr;
    for (const LensPair& pair : allowed) {
        if (pairScore(pair) < enough || !withinReach(pair, *last, frameWidth)) continue;
        if (!nearest || pairMove(pair, *last) < pairMove(*nearest, *last)) nearest = &pair;
    }
    return nearest ? *nearest : *best;
}

}  // namespace lens
