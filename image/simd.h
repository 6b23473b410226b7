// The instruction sets the pixel loops can use. The best one the processor
// offers is used unless a lower one is asked for; every level gives the same
// bytes (the tests run each of them).
#pragma once

enum class SimdLevel { kScalar = 0, kSse2 = 1, kSsse3 = 2, kAvx2 = 3 };

SimdLevel BestSimdLevel();
SimdLevel CurrentSimdLevel();
// Clamped to BestSimdLevel().
void UseSimdLevel(SimdLevel level);
