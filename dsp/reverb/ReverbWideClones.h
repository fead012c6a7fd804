#pragma once

// Marks a per-sample pass to be compiled twice, for the baseline and for AVX2 (without FMA,
// so every lane does the same operations in the same order and the output keeps its bits);
// the processor picks one when the program loads. Not under ThreadSanitizer: its runtime is not
// ready when the loader runs the clones' resolvers.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_THREAD__)
 #define ZEL_REVERB_WIDE_CLONES __attribute__ ((target_clones ("avx2", "default")))
#else
 #define ZEL_REVERB_WIDE_CLONES
#endif
