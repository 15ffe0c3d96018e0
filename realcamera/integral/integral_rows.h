#pragma once

#include <opencv2/core.hpp>
#include <vector>

#include "realcamera/simd/cpu_features.h"

// Integral images of score images built a row at a time, so the frame pass
// can extend them while each score row is still in cache.
namespace lens {

// Row r + 1 of an integral image from row r (`above`, width + 1 entries) and
// score row r: out[0] = 0, out[c + 1] = above[c + 1] + score[0] + ... +
// score[c]. In wrapping 32-bit arithmetic: square sums taken from it stay
// exact while they stay below 2^32, even where the entries wrap.
void integralRow(const uchar* score, const int* above, int* out, int width,
                 Kernels kernels = Kernels::Fastest);

// The whole integral of score (CV_8UC1) into integral (CV_32SC1, (W + 1) x
// (H + 1), re-created when it has another size); the same entries as
// cv::integral where no sum passes 2^31.
void buildIntegral(const cv::Mat& score, cv::Mat& integral, Kernels kernels = Kernels::Fastest);

// An integral image built a row at a time that stores only the rows that
// change: below a score row that is all zero the integral row equals the one
// above, and the two share their entries. Lens scores are zero over most of
// a frame, so most rows are never written, which spares the memory traffic
// that dominates building a large frame's integrals.
class SharedRowIntegral {
  public:
    SharedRowIntegral() = default;
    // Its rows point into its own storage: a copy would read the original's,
    // while a move takes the storage along with the pointers.
    SharedRowIntegral(const SharedRowIntegral&) = delete;
    SharedRowIntegral& operator=(const SharedRowIntegral&) = delete;
    SharedRowIntegral(SharedRowIntegral&&) = default;
    SharedRowIntegral& operator=(SharedRowIntegral&&) = default;

    // Starts the integral of a width x height score image with its row 0.
    void start(int width, int height);
    // What a caller may already know of a score row, so it is not looked at.
    enum class Known { Nothing, AllZero, NotAllZero };
    // Adds the integral row below the next score row (width bytes).
    void addRow(const uchar* score, Kernels kernels = Kernels::Fastest,
                Known known = Known::Nothing);
    // Integral row r (width + 1 entries), 0 <= r <= the rows added so far.
    const int* row(int r) const { return m_rows[static_cast<size_t>(r)]; }
    const int* const* rows() const { return m_rows.data(); }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Whether all height rows were added.
    bool complete() const { return m_rows.size() == static_cast<size_t>(m_height) + 1; }
    // Rows actually stored, row 0 included.
    int storedRows() const { return m_stored; }

  private:
    std::vector<int> m_storage;
    std::vector<const int*> m_rows;
    int m_width = 0, m_height = 0, m_stored = 0;
};

// Whether all count bytes are 0.
bool allZero(const uchar* bytes, int count);

// The whole integral of score (CV_8UC1) into a SharedRowIntegral.
void buildIntegral(const cv::Mat& score, SharedRowIntegral& integral,
                   Kernels kernels = Kernels::Fastest);

}  // namespace lens
