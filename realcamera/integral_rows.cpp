/*
 * Extends an integral image downwards one row at a time: each new entry is the entry above it plus
 * the running sum of the score row up to that column. The row function picks an AVX2 or a baseline
 * loop; both take whole blocks of columns, then hand their position and running sum to the plain
 * loop for the rest. The whole-image builder zeroes the top row and works downwards, because each
 * row reads the finished one above.
 */
#include "realcamera/integral_rows.h"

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
        // The addition is done unsigned because signed overflow is undefined, while an unsigned
        // sum simply wraps.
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
        // Copies exactly four bytes at any alignment, so the last block never reads past the row.
        __builtin_memcpy(&four, score + c, 4);
        __m128i v = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);
        // Bytes 1, 2, 3, 4 become 1, 3, 5, 7 here and 1, 3, 6, 10 after the next add.
        v = _mm_add_epi32(v, _mm_slli_si128(v, 4));
        v = _mm_add_epi32(v, _mm_slli_si128(v, 8));
        v = _mm_add_epi32(v, carry);
        const __m128i up = _mm_loadu_si128(reinterpret_cast<const __m128i*>(above + c + 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c + 1), _mm_add_epi32(v, up));
        // The last lane holds the sum of all columns so far; the next block needs it in every
        // lane.
        carry = _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 3));
    }
    run = static_cast<uint32_t>(_mm_cvtsi128_si32(carry));
#endif
    integralRowPlain(score, above, out, c, width, run);
}

#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
__attribute__((target("avx2"))) void integralRowAvx2(const uchar* score, const int* above, int* out,
                                                     int width) {
    out[0] = 0;
    int c = 0;
    __m256i carry = _mm256_setzero_si256();
    for (; c + 8 <= width; c += 8) {
        __m256i v =
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(score + c)));
        // These byte shifts stay within each 128-bit half, so eight ones give 1, 2, 3, 4 twice;
        // adding the low total of 4 to the high half makes it 5 to 8.
        v = _mm256_add_epi32(v, _mm256_slli_si256(v, 4));
        v = _mm256_add_epi32(v, _mm256_slli_si256(v, 8));
        // The high lane also needs the low lane's total.
        const __m256i lowTotal =
            _mm256_shuffle_epi32(_mm256_permute2x128_si256(v, v, 0x08), _MM_SHUFFLE(3, 3, 3, 3));
        v = _mm256_add_epi32(_mm256_add_epi32(v, lowTotal), carry);
        const __m256i up = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(above + c + 1));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + c + 1), _mm256_add_epi32(v, up));
        carry = _mm256_permutevar8x32_epi32(v, _mm256_set1_epi32(7));
    }
    const uint32_t run = static_cast<uint32_t>(_mm256_cvtsi256_si32(carry));
    integralRowPlain(score, above, out, c, width, run);
}
#endif

}  // namespace

void integralRow(const uchar* score, const int* above, int* out, int width, Kernels kernels) {
#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
    // Looked up once, on the first call, rather than for each row.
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
    // create() leaves new memory unset, and row 1 is summed on top of this one.
    for (int c = 0; c <= score.cols; ++c) first[c] = 0;
    for (int r = 0; r < score.rows; ++r) {
        integralRow(score.ptr<uchar>(r), integral.ptr<int>(r), integral.ptr<int>(r + 1), score.cols,
                    kernels);
    }
}

}  // namespace lens
