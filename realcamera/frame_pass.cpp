/*
 * Turns one BGR frame into a cyan and a red score image, and their integrals where asked for, in a
 * single sweep over the rows. Each row is split into H, L and S planes, blanked against the
 * background snapshot if there is one, then scored for both colours and summed. The planes are
 * overwritten row by row in a buffer the object keeps, so two threads must not run the same
 * FramePass at once.
 */
#include "realcamera/frame_pass.h"

#include "realcamera/hls_convert.h"
#include "realcamera/integral_rows.h"
#include "realcamera/score_kernels.h"

namespace lens {

bool FramePass::available() { return hls::libraryFlavour() != nullptr; }

// A flavour with fused multiply-add pays only where AVX2 and FMA are available; one without it
// pays on any processor.
bool FramePass::pays() {
    const hls::Flavour* flavour = hls::libraryFlavour();
    return flavour && (hls::detail::avx2FmaAvailable() || !flavour->fusedMultiplyAdd);
}

namespace {

bool fits(const cv::Mat& frame, const background::Bounds* snapshot, const cv::Mat& cyan,
          const cv::Mat& red) {
    if (frame.type() != CV_8UC3 || cyan.type() != CV_8UC1 || red.type() != CV_8UC1 ||
        cyan.size() != frame.size() || red.size() != frame.size()) {
        return false;
    }
    if (!snapshot) return true;
    for (int c = 0; c < 3; ++c) {
        for (const cv::Mat* plane : {&snapshot->low[c], &snapshot->high[c]}) {
            if (plane->type() != CV_8UC1 || plane->size() != frame.size()) return false;
        }
    }
    return true;
}

// Integral row y + 1 is built from row y, so row 0 must be zero before the sweep starts.
void zeroFirstRow(cv::Mat* integral, const cv::Size& size) {
    if (!integral) return;
    integral->create(size.height + 1, size.width + 1, CV_32SC1);
    integral->row(0).setTo(0);
}

}  // namespace

bool FramePass::run(cv::Mat& frame, const background::Bounds* snapshot, cv::Mat& cyan, cv::Mat& red,
                    cv::Mat* cyanIntegral, cv::Mat* redIntegral, Kernels kernels) {
    const hls::Flavour* flavour = hls::libraryFlavour();
    // Refusing here leaves the score images and integrals untouched.
    if (!flavour || !fits(frame, snapshot, cyan, red)) return false;
    const int width = frame.cols;
    zeroFirstRow(cyanIntegral, frame.size());
    zeroFirstRow(redIntegral, frame.size());
    // One buffer holds three planes: at width 320, l starts at 320 and s at 640.
    m_planes.resize(3 * static_cast<size_t>(width));
    uchar* h = m_planes.data();
    uchar* l = h + width;
    uchar* s = l + width;
    static const bool avx2 = detail::avx2Available();
    const auto score =
        avx2 && kernels == Kernels::Fastest ? detail::scorePlanesAvx2 : detail::scorePlanesBaseline;
    for (int y = 0; y < frame.rows; ++y) {
        uchar* bgr = frame.ptr<uchar>(y);
        hls::convertRow(bgr, h, l, s, width, *flavour, kernels);
        if (snapshot) {
            background::blankRow(*snapshot, y, h, l, s, bgr, width, kernels);
        }
        uchar* cyanRow = cyan.ptr<uchar>(y);
        uchar* redRow = red.ptr<uchar>(y);
        score(h, l, s, cyanRow, redRow, width);
        if (cyanIntegral) {
            integralRow(cyanRow, cyanIntegral->ptr<int>(y), cyanIntegral->ptr<int>(y + 1), width,
                        kernels);
        }
        if (redIntegral) {
            integralRow(redRow, redIntegral->ptr<int>(y), redIntegral->ptr<int>(y + 1), width,
                        kernels);
        }
    }
    return true;
}

}  // namespace lens
