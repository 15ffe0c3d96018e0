#pragma once

#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

#include "realcamera/search/lens_search.h"
#include "realcamera/search/square_scan.h"
#include "realcamera/simd/cpu_features.h"

// Several places where a lens may be, not only the best one: the strongest
// squares of the lens search's own coarse grid, one per blob, each refined as
// the search refines its best square.
namespace lens {

struct Candidate {
    Square square;
    int64_t score = 0;  // floor(sum * 1000 / side), as the search ranks squares
};

// Enough for a lens next to a few large distractors: a red top across the
// picture alone takes four or five places.
constexpr int kCandidatesPerLens = 8;

// Up to maxCount candidates among the coarse squares that lie wholly inside
// area (the coarse grid of the whole frame, so a window sees the squares the
// whole frame has there), best first. Each is refined before the next is
// chosen, and a coarse square is passed over when its centre lies in a
// candidate taken before, or that candidate's centre in it: it would refine
// onto the same blob, unless it is more than twice as dense (a lens inside a
// large square over the face around it). A large square over a lens and a
// mug below it refines onto the mug and leaves the lens's squares free.
class CandidateSearch {
  public:
    const std::vector<Candidate>& find(const IntegralView& view, const cv::Rect& area,
                                       int maxCount = kCandidatesPerLens,
                                       Kernels kernels = Kernels::Fastest);

  private:
    std::vector<Candidate> m_coarse, m_found;
    std::vector<int> m_order;
    std::vector<Candidate> m_spent;
};

// The same in plain loops over score (CV_8UC1); CandidateSearch must agree.
std::vector<Candidate> findCandidatesReference(const cv::Mat& score, const cv::Rect& area,
                                               int maxCount = kCandidatesPerLens);

// Whether each square's centre lies inside the other: the same blob.
bool sameBlob(const Square& a, const Square& b);

}  // namespace lens
