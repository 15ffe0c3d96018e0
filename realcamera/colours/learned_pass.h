#pragma once
// The learned colours' scores of a frame in one sweep over its rows: each row
// goes to H, L and S, is scored with the learned colours and added to both
// integrals while it is in cache, as the fixed gates' frame pass does. Blocks
// of 32 pixels that no gate of the colours can let through are neither
// converted nor scored. The bytes are those of cv::cvtColor, then
// scoreWithColours, then cv::integral.
#include <opencv2/core.hpp>
#include <vector>

#include "realcamera/colours/learned_scores.h"
#include "realcamera/integral/integral_rows.h"
#include "realcamera/simd/cpu_features.h"

namespace colours {

class LearnedPass {
  public:
    // Whether run() works in this process: this OpenCV's conversion is
    // reproduced and the processor has AVX2 and FMA.
    static bool available();

    // frame: CV_8UC3; cyan, red: CV_8UC1 of its size. Returns false and
    // writes nothing where it is not available, for other types or sizes, and
    // for the baseline kernels, which keep to the steps one after the other.
    bool run(const cv::Mat& frame, const LearnedColours& colours, cv::Mat& cyan, cv::Mat& red,
             lens::SharedRowIntegral& cyanSums, lens::SharedRowIntegral& redSums,
             lens::Kernels kernels = lens::Kernels::Fastest);

  private:
    std::vector<uchar> m_planes;  // H, L and S of one row
};

}  // namespace colours
