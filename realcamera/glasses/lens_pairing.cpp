// The pair rules: which cyan and red candidates can be one pair of glasses,
// how a pair ranks, and which pair continues the one held.
#include "realcamera/glasses/lens_pairing.h"

#include <algorithm>
#include <cmath>

namespace lens {

namespace {

double centreX(const Square& s) { return s.x + s.side / 2.0; }
double centreY(const Square& s) { return s.y + s.side / 2.0; }

// How far the pair lies from the last one: both lenses' moves added.
double pairMove(const LensPair& pair, const LensPair& last) {
    return centreDistance(pair.cyan.square, last.cyan.square) +
           centreDistance(pair.red.square, last.red.square);
}

bool withinReach(const LensPair& pair, const LensPair& last, int frameWidth) {
    const double reach = kMaxJumpShare * frameWidth;
    return centreDistance(pair.cyan.square, last.cyan.square) <= reach &&
           centreDistance(pair.red.square, last.red.square) <= reach;
}

// The mean scores of both squares added (the per-side measure over the side
// once more): a large square that takes in a lens and the skin around it
// ranks below the lens itself, however well it scores by the side.
// Two lenses of one pair of glasses have about the same size, so the sum is
// weighed by how alike the sizes are: a corner of a poster as dense as a
// lens but smaller than its partner ranks below the true lens.
double combined(const LensPair& pair) {
    const int c = pair.cyan.square.side, r = pair.red.square.side;
    const double alike = std::sqrt(static_cast<double>(std::min(c, r)) / std::max(c, r));
    return alike *
           (static_cast<double>(pair.cyan.score) / c + static_cast<double>(pair.red.score) / r);
}

}  // namespace

double centreDistance(const Square& a, const Square& b) {
    return std::hypot(centreX(a) - centreX(b), centreY(a) - centreY(b));
}

bool pairAllowed(const Square& cyan, const Square& red, bool mirrored) {
    if (cyan.side <= 0 || red.side <= 0) return false;
    // The side rule: red on the image's right of cyan, or left when mirrored.
    const double redRightOfCyan = centreX(red) - centreX(cyan);
    if ((mirrored ? -redRightOfCyan : redRightOfCyan) <= 0.0) return false;
    const double larger = std::max(cyan.side, red.side), smaller = std::min(cyan.side, red.side);
    if (larger > kMaxSizeRatio * smaller) return false;
    const double side = (cyan.side + red.side) / 2.0;
    if (std::abs(centreY(red) - centreY(cyan)) > kMaxHeightGap * side) return false;
    const double gap = centreDistance(cyan, red);
    return gap >= kMinCentreGap * side && gap <= kMaxCentreGap * side;
}

std::optional<LensPair> choosePair(const std::vector<Candidate>& cyan,
                                   const std::vector<Candidate>& red,
                                   const std::optional<LensPair>& last, int frameWidth,
                                   bool mirrored) {
    std::vector<LensPair> allowed;
    for (const Candidate& c : cyan) {
        for (const Candidate& r : red) {
            if (pairAllowed(c.square, r.square, mirrored)) allowed.push_back({c, r});
        }
    }
    if (last) {
        const auto beyond = [&](const LensPair& p) { return !withinReach(p, *last, frameWidth); };
        std::vector<LensPair> near = allowed;
        near.erase(std::remove_if(near.begin(), near.end(), beyond), near.end());
        // Far pairs count only when none is near: the glasses came back elsewhere.
        if (!near.empty()) allowed.swap(near);
    }
    if (allowed.empty()) return std::nullopt;
    // Candidates come best first, so among equal scores the first stays.
    const LensPair* best = &allowed.front();
    for (const LensPair& pair : allowed) {
        if (combined(pair) > combined(*best)) best = &pair;
    }
    if (!last) return *best;
    const double enough = kContinuityShare * combined(*best);
    const LensPair* nearest = best;
    for (const LensPair& pair : allowed) {
        if (combined(pair) >= enough && pairMove(pair, *last) < pairMove(*nearest, *last)) {
            nearest = &pair;
        }
    }
    return *nearest;
}

}  // namespace lens
