/*
 * Asks the processor once for its best instruction set and keeps one current level for the whole
 * program, never above that best.
 */
#include "image/simd.h"

namespace {

SimdLevel DetectLevel() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return SimdLevel::kAvx2;
  if (__builtin_cpu_supports("ssse3")) return SimdLevel::kSsse3;
  return SimdLevel::kSse2;
#else
  return SimdLevel::kScalar;
#endif
}

// Set during dynamic initialisation, so a static initialiser elsewhere that runs earlier reads
// zero, which is kScalar.
SimdLevel g_level = BestSimdLevel();

}  // namespace

SimdLevel BestSimdLevel() {
  static const SimdLevel best = DetectLevel();
  return best;
}

SimdLevel CurrentSimdLevel() { return g_level; }

void UseSimdLevel(SimdLevel level) { g_level = level > BestSimdLevel() ? BestSimdLevel() : level; }
