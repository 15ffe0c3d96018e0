// The run-time check for AVX2, false in builds without the AVX2 kernels.
#include "realcamera/simd/cpu_features.h"

namespace lens {
namespace detail {

bool avx2Available() {
#ifdef ANAGLYPH_HAVE_AVX2_KERNELS
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

}  // namespace detail
}  // namespace lens
