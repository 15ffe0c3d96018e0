// The learned colours' one pass: gate screen, masked conversion, learned (or,
// for a lens with nothing learned, fixed) scores and both integral rows, row
// by row.
#include "realcamera/colours/learned_pass.h"

#include <cstring>
#include <optional>

#include "realcamera/colours/learned_row_scorer.h"
#include "realcamera/colours/learned_score_avx2.h"
#include "realcamera/pass/gate/gate_screen.h"
#include "realcamera/pass/hls/hls_convert.h"
#include "realcamera/pass/score/score_kernels.h"

namespace colours {

namespace {

// The gate screen's unit, and the masked conversion's.
constexpr int kBlock = 32;

// The fixed gates of one lens, where it has learned nothing.
lens::detail::LensGate fixedGate(Lens lens) {
    using namespace lens::detail;
    return lens == Lens::Cyan
               ? LensGate{kCyanMinH - 90, kCyanMaxH - 90, kCyanMinS, kCyanMinL, kCyanMaxL}
               : LensGate{kRedMinHighH - 180, kRedMaxLowH, kRedMinS, kRedMinL, kRedMaxL};
}

// Scores spans of a row's planes: learned where a lens has a colour, fixed
// where it has none.
class SpanScorer {
  public:
    explicit SpanScorer(const LearnedColours& colours) {
        if (colours.cyan) m_cyanTerms = m_cyan.emplace(*colours.cyan, Lens::Cyan).terms();
        if (colours.red) m_redTerms = m_red.emplace(*colours.red, Lens::Red).terms();
    }

    lens::detail::ScreenGates gates() const {
        return lens::detail::screenGates(m_red ? m_red->gate() : fixedGate(Lens::Red),
                                         m_cyan ? m_cyan->gate() : fixedGate(Lens::Cyan));
    }

    // Whole blocks of 32 in AVX2, the rest 16 at a time and pixel by pixel.
    void score(const uchar* h, const uchar* l, const uchar* s, uchar* cyan, uchar* red,
               int count) const {
        if (!m_cyan || !m_red) lens::detail::scorePlanesAvx2(h, l, s, cyan, red, count);
        const int blocks = count / kBlock * kBlock;
        if (m_cyan && m_red) {
            detail::learnedPlanesAvx2(h, l, s, blocks, m_cyanTerms, cyan, &m_redTerms, red);
            m_cyan->scorePlanes(h + blocks, l + blocks, s + blocks, cyan + blocks, count - blocks,
                                &*m_red, red + blocks);
            return;
        }
        if (m_cyan) {
            detail::learnedPlanesAvx2(h, l, s, blocks, m_cyanTerms, cyan);
            m_cyan->scorePlanes(h + blocks, l + blocks, s + blocks, cyan + blocks, count - blocks);
        }
        if (m_red) {
            detail::learnedPlanesAvx2(h, l, s, blocks, m_redTerms, red);
            m_red->scorePlanes(h + blocks, l + blocks, s + blocks, red + blocks, count - blocks);
        }
    }

  private:
    std::optional<detail::RowScorer> m_cyan, m_red;
    detail::RowScorer::Terms m_cyanTerms{}, m_redTerms{};
};

}  // namespace

bool LearnedPass::available() {
    return hls::libraryFlavour() != nullptr && hls::detail::avx2FmaAvailable();
}

bool LearnedPass::run(const cv::Mat& frame, const LearnedColours& colours, cv::Mat& cyan,
                      cv::Mat& red, lens::SharedRowIntegral& cyanSums,
                      lens::SharedRowIntegral& redSums, lens::Kernels kernels) {
    static const bool here = available();
    if (!here || kernels != lens::Kernels::Fastest || frame.type() != CV_8UC3 ||
        cyan.type() != CV_8UC1 || red.type() != CV_8UC1 || cyan.size() != frame.size() ||
        red.size() != frame.size()) {
        return false;
    }
    const hls::Flavour& flavour = *hls::libraryFlavour();
    const SpanScorer scorer(colours);
    const lens::detail::ScreenGates gates = scorer.gates();
    const int width = frame.cols;
    m_planes.resize(3 * static_cast<size_t>(width));
    uchar* h = m_planes.data();
    uchar* l = h + width;
    uchar* s = l + width;
    // Whole blocks within the vector part of a row; the rest is converted as
    // OpenCV converts a row's last pixels (the blocks end on a lane boundary).
    const int blocksEnd = (width - width % flavour.lanes) / kBlock * kBlock;
    cyanSums.start(width, frame.rows);
    redSums.start(width, frame.rows);
    for (int y = 0; y < frame.rows; ++y) {
        const uchar* bgr = frame.ptr<uchar>(y);
        uchar* cyanRow = cyan.ptr<uchar>(y);
        uchar* redRow = red.ptr<uchar>(y);
        bool screenedOut = true;  // every block so far: both rows are 0 there
        int runStart = -1;
        auto flush = [&](int end) {
            if (runStart >= 0) {
                scorer.score(h + runStart, l + runStart, s + runStart, cyanRow + runStart,
                             redRow + runStart, end - runStart);
            }
            runStart = -1;
        };
        for (int x = 0; x < blocksEnd; x += kBlock) {
            const uint32_t mask = lens::detail::mayScoreMaskAvx2(bgr + 3 * x, gates);
            if (mask) {
                hls::detail::vectorBlockMaskedAvx2(bgr + 3 * x, h + x, l + x, s + x, mask,
                                                   flavour.fusedMultiplyAdd);
                if (runStart < 0) runStart = x;
                screenedOut = false;
                continue;
            }
            flush(x);
            std::memset(cyanRow + x, 0, kBlock);
            std::memset(redRow + x, 0, kBlock);
        }
        flush(blocksEnd);
        if (blocksEnd < width) {
            hls::convertRow(bgr + 3 * blocksEnd, h + blocksEnd, l + blocksEnd, s + blocksEnd,
                            width - blocksEnd, flavour);
            scorer.score(h + blocksEnd, l + blocksEnd, s + blocksEnd, cyanRow + blocksEnd,
                         redRow + blocksEnd, width - blocksEnd);
        }
        using Known = lens::SharedRowIntegral::Known;
        auto known = [&](const uchar* row) {
            if (!screenedOut) return Known::Nothing;
            return lens::allZero(row + blocksEnd, width - blocksEnd) ? Known::AllZero
                                                                     : Known::NotAllZero;
        };
        cyanSums.addRow(cyanRow, kernels, known(cyanRow));
        redSums.addRow(redRow, kernels, known(redRow));
    }
    return true;
}

}  // namespace colours
