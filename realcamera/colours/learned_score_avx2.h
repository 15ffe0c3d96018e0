#pragma once
// The learned score of three planes 32 pixels a step in AVX2: the rule of
// RowScorer (learned_row_scorer.h), byte for byte, twice the pixels a step.
#include <opencv2/core.hpp>

#include "realcamera/colours/learned_row_scorer.h"

namespace colours {
namespace detail {

// Scores the first count pixels (a multiple of 32) into out under terms, and
// into secondOut under *second when it is given. Needs lens::detail::avx2Available().
void learnedPlanesAvx2(const uchar* h, const uchar* l, const uchar* s, int count,
                       const RowScorer::Terms& terms, uchar* out,
                       const RowScorer::Terms* second = nullptr, uchar* secondOut = nullptr);

}  // namespace detail
}  // namespace colours
