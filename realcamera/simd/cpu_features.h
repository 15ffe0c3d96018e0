#pragma once

// Processor features the tracker's kernels choose between at run time, so the
// build itself stays at the baseline instruction set.
namespace lens {

// Kernels::Baseline keeps to the baseline instruction set even where AVX2
// runs, so tests can check both paths on one machine.
enum class Kernels { Fastest, Baseline };

namespace detail {

// Whether this processor runs AVX2 and this build has the AVX2 kernels.
bool avx2Available();

}  // namespace detail
}  // namespace lens

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define ANAGLYPH_HAVE_AVX2_KERNELS 1
#endif
