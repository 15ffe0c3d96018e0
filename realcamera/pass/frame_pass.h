#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "realcamera/integral/integral_rows.h"
#include "realcamera/pass/background/background_filter.h"
#include "realcamera/simd/cpu_features.h"

// From a BGR frame to both lens scores in one sweep over its rows: each row
// is converted to H, L and S, blanked where it looks like the background
// snapshot, scored, and added to the integral images, while it is in cache
// (with AVX2, a snapshot row never leaves the registers). The bytes are
// those of cv::cvtColor, background::blankBackground and lens::scoreLenses
// one after the other, and of cv::integral.
namespace lens {

class FramePass {
  public:
    // Whether this process's cv::cvtColor is reproduced (hls::libraryFlavour);
    // where it is not, run() writes nothing and returns false.
    static bool available();
    // Whether the pass is also the faster way here: not where, without AVX2
    // and FMA, it has to emulate the fused multiply-add of OpenCV's AVX2
    // conversion (a combination no processor has; tests force it).
    static bool pays();

    // frame: CV_8UC3, blanked in place where it matches a snapshot (none when
    // null). cyan, red: CV_8UC1 of the frame's size. Integrals, when given,
    // are (re-)created as CV_32SC1 (W + 1) x (H + 1).
    bool run(cv::Mat& frame, const background::Bounds* snapshot, cv::Mat& cyan, cv::Mat& red,
             cv::Mat* cyanIntegral, cv::Mat* redIntegral, Kernels kernels = Kernels::Fastest);
    // The same, taking the pixels from source and leaving them, blanked, in
    // frame ((re-)created to source's size): the copy rides along with the
    // pass instead of sweeping the frame once more. source may be frame.
    bool run(const cv::Mat& source, cv::Mat& frame, const background::Bounds* snapshot,
             cv::Mat& cyan, cv::Mat& red, cv::Mat* cyanIntegral, cv::Mat* redIntegral,
             Kernels kernels = Kernels::Fastest);
    // The same, building integrals that store only the rows that change.
    bool run(const cv::Mat& source, cv::Mat& frame, const background::Bounds* snapshot,
             cv::Mat& cyan, cv::Mat& red, SharedRowIntegral& cyanIntegral,
             SharedRowIntegral& redIntegral, Kernels kernels = Kernels::Fastest);

  private:
    // Where the integral rows go: a full image, a shared-row one, or nowhere.
    struct Integrals {
        cv::Mat* full;
        SharedRowIntegral* shared;
        void start(const cv::Size& size) const;
        void add(int y, const uchar* score, Kernels kernels,
                 SharedRowIntegral::Known known = SharedRowIntegral::Known::Nothing) const;
    };
    bool runRows(const cv::Mat& source, cv::Mat& frame, const background::Bounds* snapshot,
                 cv::Mat& cyan, cv::Mat& red, const Integrals& cyanIntegral,
                 const Integrals& redIntegral, Kernels kernels);

    std::vector<uchar> m_planes;  // H, L and S of one row
};

}  // namespace lens
