// The candidate squares of one lens colour: the coarse squares best first,
// passed over where they overlap a candidate taken already, each refined as
// the lens search refines its best square.
#include "realcamera/glasses/lens_candidates.h"

#include <algorithm>

#include "realcamera/search/plain_search.h"

namespace lens {

namespace {

// A few refinements that land on a blob taken already are normal (fringes
// of a large blob); past this many per candidate the rest would do the same.
constexpr int kRefinementsPerCandidate = 3;
// Mean score, over the mean score of a candidate it lies in, at which a
// square still counts as a blob of its own.
constexpr int64_t kDenserBlob = 2;
// Coarse squares scoring below the best one over this are not looked at: a
// lens in dim light still scores a fifth of a bright poster twice its size.
constexpr int64_t kWeakestShare = 8;

// Whether a and b share pixels: a square on the fringe of a candidate's blob
// would only refine onto that blob again.
bool overlap(const Square& a, const Square& b) {
    return std::min(a.x + a.side, b.x + b.side) > std::max(a.x, b.x) &&
           std::min(a.y + a.side, b.y + b.side) > std::max(a.y, b.y);
}

bool centreInside(const Square& a, const Square& b) {
    // Twice the centre, so odd sides stay exact.
    const int cx = 2 * a.x + a.side, cy = 2 * a.y + a.side;
    return cx >= 2 * b.x && cx < 2 * (b.x + b.side) && cy >= 2 * b.y && cy < 2 * (b.y + b.side);
}

// The coarse grid inside area: sides as the search tries them, corners on
// the search's own grid of each side.
template <typename Visit>
void forEachCoarseSquare(int width, int height, const cv::Rect& area, Visit visit) {
    const int right = std::min(area.x + area.width, width - 1);  // squares end before it
    const int bottom = std::min(area.y + area.height, height - 1);
    const int left = std::max(area.x, 0), top = std::max(area.y, 0);
    for (int s = kSmallestCoarseSide; s <= width / 3; s += kCoarseSideStep) {
        const int step = s / 3;
        const int x0 = (left + step - 1) / step * step;
        for (int y = (top + step - 1) / step * step; y + s <= bottom; y += step) {
            visit(x0, y, s, right);
        }
    }
}

// Best first, ties in scan order; each refined before the next is looked
// at, so that squares on the blob it settled on are passed over.
template <typename Refine>
void selectCandidates(const std::vector<Candidate>& coarse, std::vector<int>& order,
                      std::vector<Candidate>& scratch, int maxCount, Refine refine,
                      std::vector<Candidate>& found) {
    found.clear();
    order.clear();
    int64_t strongest = 0;
    for (const Candidate& c : coarse) strongest = std::max(strongest, c.score);
    // Only squares that can become candidates are put in order.
    const int64_t weakest = strongest / kWeakestShare;
    for (int i = 0; i < static_cast<int>(coarse.size()); ++i) {
        if (coarse[i].score >= weakest) order.push_back(i);
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return coarse[a].score != coarse[b].score ? coarse[a].score > coarse[b].score : a < b;
    });
    // Squares that refined onto a blob taken already cover their neighbours
    // too; and the refinements per search are bounded.
    std::vector<Candidate>& spent = scratch;
    spent.clear();
    int refinements = 0;
    for (const int i : order) {
        if (static_cast<int>(found.size()) >= maxCount ||
            refinements >= kRefinementsPerCandidate * maxCount)
            break;
        const Square& square = coarse[i].square;
        // A much denser square inside a weak large one (a lens inside a square
        // over the face around it) is a blob of its own.
        const auto denser = [&](const Candidate& other) {
            return coarse[i].score * other.square.side > kDenserBlob * other.score * square.side;
        };
        const auto onCandidate = [&](const Candidate& other) {
            return !denser(other) && overlap(square, other.square);
        };
        // A spent square may be large; only squares about its centre go with it.
        const auto onSpent = [&](const Candidate& other) {
            return !denser(other) &&
                   (centreInside(square, other.square) || centreInside(other.square, square));
        };
        if (std::any_of(found.begin(), found.end(), onCandidate) ||
            std::any_of(spent.begin(), spent.end(), onSpent)) {
            continue;
        }
        Candidate candidate = coarse[i];
        refine(candidate);
        ++refinements;
        const bool apart = std::none_of(found.begin(), found.end(), [&](const Candidate& c) {
            return sameBlob(candidate.square, c.square);
        });
        if (apart) {
            found.push_back(candidate);
        } else {
            spent.push_back(coarse[i]);
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
}

}  // namespace

bool sameBlob(const Square& a, const Square& b) { return centreInside(a, b) && centreInside(b, a); }

const std::vector<Candidate>& CandidateSearch::find(const IntegralView& view, const cv::Rect& area,
                                                    int maxCount, Kernels kernels) {
    m_coarse.clear();
    m_found.clear();
    if (view.width / 3 < kSmallestCoarseSide) return m_found;
    forEachCoarseSquare(view.width, view.height, area, [&](int x0, int y, int s, int right) {
        const int* top = view.row(y);
        const int* bottom = view.row(y + s);
        // Scores are not negative: a band that sums to 0 holds no candidate.
        const auto band = static_cast<uint32_t>(bottom[right]) - static_cast<uint32_t>(bottom[x0]) -
                          static_cast<uint32_t>(top[right]) + static_cast<uint32_t>(top[x0]);
        if (x0 + s > right || band == 0) return;
        const int step = s / 3;
        for (int x = x0; x + s <= right; x += step) {
            const uint32_t sum = static_cast<uint32_t>(bottom[x + s]) -
                                 static_cast<uint32_t>(bottom[x]) -
                                 static_cast<uint32_t>(top[x + s]) + static_cast<uint32_t>(top[x]);
            if (sum > 0) m_coarse.push_back({{x, y, s}, static_cast<int64_t>(sum) * 1000 / s});
        }
    });
    selectCandidates(
        m_coarse, m_order, m_spent, maxCount,
        [&](Candidate& c) { refineSquare(view, 0, c.square, c.score, kernels); }, m_found);
    return m_found;
}

std::vector<Candidate> findCandidatesReference(const cv::Mat& score, const cv::Rect& area,
                                               int maxCount) {
    std::vector<Candidate> coarse, found;
    if (score.empty() || score.type() != CV_8UC1 || score.cols / 3 < kSmallestCoarseSide) {
        return found;
    }
    const PlainIntegral sums = plainIntegral(score);
    forEachCoarseSquare(score.cols, score.rows, area, [&](int x0, int y, int s, int right) {
        for (int x = x0; x + s <= right; x += s / 3) {
            const int64_t value = sums.score(x, y, s);
            if (sums.sum(x, y, s) > 0) coarse.push_back({{x, y, s}, value});
        }
    });
    std::vector<int> order;
    std::vector<Candidate> spent;
    selectCandidates(
        coarse, order, spent, maxCount,
        [&](Candidate& c) { plainRefine(sums, 0, c.square, c.score); }, found);
    return found;
}

}  // namespace lens
