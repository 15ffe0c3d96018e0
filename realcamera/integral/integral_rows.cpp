// Integral images of score images, a row at a time: the plain and vector row
// kernels, whole images, and the shared integral the frame pass extends.
#include "realcamera/integral/integral_rows.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
#include <immintrin.h>
#endif

namespace lens {
namespace {

// The running sum of the row goes on from `run` over columns [from, width).
void integralRowPlain(const uchar* score, const int* above, int* out, int from, int width,
                      uint32_t run) {
    for (int c = from; c < width; ++c) {
        run += score[c];
        out[c + 1] = static_cast<int>(static_cast<uint32_t>(above[c + 1]) + run);
    }
}

void integralRowBaseline(const uchar* score, const int* above, int* out, int width) {
    out[0] = 0;
    int c = 0;
    uint32_t run = 0;
#if defined(__SSE2__)
    // Four columns a step: prefix sums within the vector by two shifted adds,
    // then the running sum of the columns before them.
    __m128i carry = _mm_setzero_si128();
    const __m128i zero = _mm_setzero_si128();
    for (; c + 4 <= width; c += 4) {
        int four;
        __builtin_memcpy(&four, score + c, 4);
        __m128i v = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);
        v = _mm_add_epi32(v, _mm_slli_si128(v, 4));
        v = _mm_add_epi32(v, _mm_slli_si128(v, 8));
        v = _mm_add_epi32(v, carry);
        const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + c + 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c + 1), _mm_add_epi32(v, up));
        carry = _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 3));
    }
    run = static_cast<uint32_t>(_mm_cvtsi128_si32(carry));
#endif
    integralRowPlain(score, above, out, c, width, run);
}

#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
// Prefix sums of 8 columns within one vector, and their total in every lane.
__attribute__((target("avx2"))) inline __m256i prefix8(const uchar* score, __m256i& total) {
    __m256i v = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(score)));
    v = _mm256_add_epi32(v, _mm256_slli_si256(v, 4));
    v = _mm256_add_epi32(v, _mm256_slli_si256(v, 8));
    // The high lane also needs the low lane's total.
    const __m256i lowTotal =
        _mm256_shuffle_epi32(_mm256_permute2x128_si256(v, v, 0x08), _MM_SHUFFLE(3, 3, 3, 3));
    v = _mm256_add_epi32(v, lowTotal);
    total = _mm256_permutevar8x32_epi32(v, _mm256_set1_epi32(7));
    return v;
}

__attribute__((target("avx2"))) inline void store8(int* out, const int* above, __m256i v) {
    const __m256i up = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(above));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_add_epi32(v, up));
}

// 32 columns a step. The four prefix vectors do not depend on the columns
// before them; only one add a step carries the running sum on, so the loop
// is not bound by a chain of shuffles.
__attribute__((target("avx2"))) void integralRowAvx2(const uchar* score, const int* above, int* out,
                                                     int width) {
    out[0] = 0;
    int c = 0;
    __m256i carry = _mm256_setzero_si256();
    for (; c + 32 <= width; c += 32) {
        const __m256i scores = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(score + c));
        if (_mm256_testz_si256(scores, scores)) {  // nothing scored here: the row above moves on
            for (int i = 0; i < 32; i += 8) store8(out + c + 1 + i, above + c + 1 + i, carry);
            continue;
        }
        __m256i t0, t1, t2, t3;
        const __m256i v0 = prefix8(score + c, t0), v1 = prefix8(score + c + 8, t1);
        const __m256i v2 = prefix8(score + c + 16, t2), v3 = prefix8(score + c + 24, t3);
        const __m256i before1 = _mm256_add_epi32(carry, t0);
        const __m256i before2 = _mm256_add_epi32(before1, t1);
        const __m256i before3 = _mm256_add_epi32(before2, t2);
        store8(out + c + 1, above + c + 1, _mm256_add_epi32(v0, carry));
        store8(out + c + 9, above + c + 9, _mm256_add_epi32(v1, before1));
        store8(out + c + 17, above + c + 17, _mm256_add_epi32(v2, before2));
        store8(out + c + 25, above + c + 25, _mm256_add_epi32(v3, before3));
        carry = _mm256_add_epi32(
            carry, _mm256_add_epi32(_mm256_add_epi32(t0, t1), _mm256_add_epi32(t2, t3)));
    }
    for (; c + 8 <= width; c += 8) {
        __m256i total;
        const __m256i v = prefix8(score + c, total);
        store8(out + c + 1, above + c + 1, _mm256_add_epi32(v, carry));
        carry = _mm256_add_epi32(carry, total);
    }
    const uint32_t run = static_cast<uint32_t>(_mm256_cvtsi256_si32(carry));
    integralRowPlain(score, above, out, c, width, run);
}
#endif

}  // namespace

void integralRow(const uchar* score, const int* above, int* out, int width, Kernels kernels) {
#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
    static const bool avx2 = detail::avx2Available();
    if (avx2 && kernels == Kernels::Fastest) {
        integralRowAvx2(score, above, out, width);
        return;
    }
#endif
    (void)kernels;
    integralRowBaseline(score, above, out, width);
}

void buildIntegral(const cv::Mat& score, cv::Mat& integral, Kernels kernels) {
    integral.create(score.rows + 1, score.cols + 1, CV_32SC1);
    int* first = integral.ptr<int>(0);
    for (int c = 0; c <= score.cols; ++c) first[c] = 0;
    for (int r = 0; r < score.rows; ++r) {
        integralRow(score.ptr<uchar>(r), integral.ptr<int>(r), integral.ptr<int>(r + 1), score.cols,
                    kernels);
    }
}

bool allZero(const uchar* bytes, int count) {
    int i = 0;
#if defined(__SSE2__)
    __m128i any = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)));
    }
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) != 0xffff) return false;
#endif
    uint32_t rest = 0;
    for (; i < count; ++i) rest |= bytes[i];
    return rest == 0;
}

void SharedRowIntegral::start(int width, int height) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    const size_t entries = static_cast<size_t>(m_height + 1) * static_cast<size_t>(m_width + 1);
    // Sized once for the frame size: every row may be needed.
    if (m_storage.size() != entries) m_storage.assign(entries, 0);
    std::fill(m_storage.begin(), m_storage.begin() + m_width + 1, 0);
    m_rows.clear();
    m_rows.reserve(static_cast<size_t>(m_height) + 1);
    m_rows.push_back(m_storage.data());
    m_stored = 1;
}

void SharedRowIntegral::addRow(const uchar* score, Kernels kernels, Known known) {
    if (complete()) return;
    const int* above = m_rows.back();
    if (known == Known::AllZero || (known == Known::Nothing && allZero(score, m_width))) {
        m_rows.push_back(above);
        return;
    }
    int* out = m_storage.data() + static_cast<size_t>(m_stored) * (m_width + 1);
    integralRow(score, above, out, m_width, kernels);
    m_rows.push_back(out);
    ++m_stored;
}

void buildIntegral(const cv::Mat& score, SharedRowIntegral& integral, Kernels kernels) {
    integral.start(score.cols, score.rows);
    for (int r = 0; r < score.rows; ++r) integral.addRow(score.ptr<uchar>(r), kernels);
}

}  // namespace lens
