// The per-row pass over a frame: gate screen, HLS, background test, scores
// and integral rows, one row at a time while it is in cache, with the plain
// row steps where no vector kernel runs.
#include "realcamera/pass/frame_pass.h"

#include <cstring>

#include "realcamera/pass/gate/gate_screen.h"
#include "realcamera/pass/hls/hls_convert.h"
#include "realcamera/pass/score/score_kernels.h"
#include "realcamera/pass/snapshot_row.h"

namespace lens {

bool FramePass::available() { return hls::libraryFlavour() != nullptr; }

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

using ScoreRow = void (*)(const uchar*, const uchar*, const uchar*, uchar*, uchar*, int);

// Converts and scores one row, but blocks of 32 pixels the gate screen rules
// out score 0 without being converted, and in the others only the groups of
// 8 with a pixel it lets through are converted, the rest reading as H = L =
// S = 0, which scores 0 as they would. Only a background test would read the
// H, L, S left out. Runs of blocks are scored in one call.
void convertAndScoreScreened(const uchar* bgr, uchar* h, uchar* l, uchar* s, uchar* cyan,
                             uchar* red, int width, const hls::Flavour& flavour) {
    constexpr int kBlock = 32;
    // Whole blocks within the vector part; the rest goes through convertRow,
    // which splits it the same way since the blocks end on a lane boundary.
    const int blocksEnd = (width - width % flavour.lanes) / kBlock * kBlock;
    auto score = [&](int from, int to) {
        detail::scorePlanesAvx2(h + from, l + from, s + from, cyan + from, red + from, to - from);
    };
    int runStart = -1;
    for (int x = 0; x < blocksEnd; x += kBlock) {
        const uint32_t mask = detail::mayScoreMaskAvx2(bgr + 3 * x);
        if (mask) {
            hls::detail::vectorBlockMaskedAvx2(bgr + 3 * x, h + x, l + x, s + x, mask,
                                               flavour.fusedMultiplyAdd);
            if (runStart < 0) runStart = x;
            continue;
        }
        if (runStart >= 0) score(runStart, x);
        runStart = -1;
        std::memset(cyan + x, 0, kBlock);
        std::memset(red + x, 0, kBlock);
    }
    if (runStart >= 0) score(runStart, blocksEnd);
    if (blocksEnd < width) {
        hls::convertRow(bgr + 3 * blocksEnd, h + blocksEnd, l + blocksEnd, s + blocksEnd,
                        width - blocksEnd, flavour);
        score(blocksEnd, width);
    }
}

}  // namespace

bool FramePass::run(cv::Mat& frame, const background::Bounds* snapshot, cv::Mat& cyan, cv::Mat& red,
                    cv::Mat* cyanIntegral, cv::Mat* redIntegral, Kernels kernels) {
    return run(frame, frame, snapshot, cyan, red, cyanIntegral, redIntegral, kernels);
}

bool FramePass::run(const cv::Mat& source, cv::Mat& frame, const background::Bounds* snapshot,
                    cv::Mat& cyan, cv::Mat& red, cv::Mat* cyanIntegral, cv::Mat* redIntegral,
                    Kernels kernels) {
    return runRows(source, frame, snapshot, cyan, red, {cyanIntegral, nullptr},
                   {redIntegral, nullptr}, kernels);
}

bool FramePass::run(const cv::Mat& source, cv::Mat& frame, const background::Bounds* snapshot,
                    cv::Mat& cyan, cv::Mat& red, SharedRowIntegral& cyanIntegral,
                    SharedRowIntegral& redIntegral, Kernels kernels) {
    return runRows(source, frame, snapshot, cyan, red, {nullptr, &cyanIntegral},
                   {nullptr, &redIntegral}, kernels);
}

void FramePass::Integrals::start(const cv::Size& size) const {
    if (full) {
        full->create(size.height + 1, size.width + 1, CV_32SC1);
        full->row(0).setTo(0);
    }
    if (shared) shared->start(size.width, size.height);
}

void FramePass::Integrals::add(int y, const uchar* score, Kernels kernels,
                               SharedRowIntegral::Known known) const {
    if (full) integralRow(score, full->ptr<int>(y), full->ptr<int>(y + 1), full->cols - 1, kernels);
    if (shared) shared->addRow(score, kernels, known);
}

bool FramePass::runRows(const cv::Mat& source, cv::Mat& frame, const background::Bounds* snapshot,
                        cv::Mat& cyan, cv::Mat& red, const Integrals& cyanIntegral,
                        const Integrals& redIntegral, Kernels kernels) {
    const hls::Flavour* flavour = hls::libraryFlavour();
    if (!flavour || !fits(source, snapshot, cyan, red)) return false;
    if (frame.data != source.data) frame.create(source.size(), CV_8UC3);
    const int width = source.cols;
    cyanIntegral.start(source.size());
    redIntegral.start(source.size());
    m_planes.resize(3 * static_cast<size_t>(width));
    uchar* h = m_planes.data();
    uchar* l = h + width;
    uchar* s = l + width;
    static const bool avx2 = detail::avx2Available();
    const bool fastest = avx2 && kernels == Kernels::Fastest;
    const ScoreRow score = fastest ? detail::scorePlanesAvx2 : detail::scorePlanesBaseline;
    static const bool avx2Fma = avx2 && hls::detail::avx2FmaAvailable();
    const bool fused = avx2Fma && kernels == Kernels::Fastest;
    // Whole blocks of 32 within the vector part of a row: the rest is
    // converted as OpenCV converts a row's last pixels.
    const int vectorEnd = width - width % flavour->lanes;
    for (int y = 0; y < source.rows; ++y) {
        const uchar* from = source.ptr<uchar>(y);
        uchar* bgr = frame.ptr<uchar>(y);
        uchar* cyanRow = cyan.ptr<uchar>(y);
        uchar* redRow = red.ptr<uchar>(y);
        using Known = SharedRowIntegral::Known;
        Known cyanKnown = Known::Nothing, redKnown = Known::Nothing;
        if (fused && snapshot) {
            // Convert, blank and score in registers; only the row's end goes
            // through the planes.
            bool anyCyan = false, anyRed = false;
            const int done =
                detail::snapshotRowAvx2(from, bgr, *snapshot, y, cyanRow, redRow, vectorEnd,
                                        flavour->fusedMultiplyAdd, anyCyan, anyRed);
            if (done < width) {
                if (bgr != from) std::memcpy(bgr + 3 * done, from + 3 * done, 3 * (width - done));
                hls::convertRow(bgr + 3 * done, h + done, l + done, s + done, width - done,
                                *flavour);
                background::blankSpan(*snapshot, y, done, h, l, s, bgr, width);
                score(h + done, l + done, s + done, cyanRow + done, redRow + done, width - done);
            }
            // The kernel saw its part of the rows; only their ends are looked at.
            auto known = [&](bool any, const uchar* row) {
                return any || !allZero(row + done, width - done) ? Known::NotAllZero
                                                                 : Known::AllZero;
            };
            cyanKnown = known(anyCyan, cyanRow);
            redKnown = known(anyRed, redRow);
        } else {
            if (bgr != from) std::memcpy(bgr, from, 3 * static_cast<size_t>(width));
            if (fused) {
                // Without a background test nothing but the scores needs H, L and S.
                convertAndScoreScreened(bgr, h, l, s, cyanRow, redRow, width, *flavour);
            } else {
                hls::convertRow(bgr, h, l, s, width, *flavour, kernels);
                if (snapshot) {
                    background::blankRow(*snapshot, y, h, l, s, bgr, width, kernels);
                }
                score(h, l, s, cyanRow, redRow, width);
            }
        }
        cyanIntegral.add(y, cyanRow, kernels, cyanKnown);
        redIntegral.add(y, redRow, kernels, redKnown);
    }
    return true;
}

}  // namespace lens
