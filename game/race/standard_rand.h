#pragma once
// The game layer's standard random generator: whole numbers from 0 to kStandardRandMax, as the
// C library's rand promises (this one is narrower than the library's here). It starts from seed
// 1 on every run, so a run repeats exactly unless it is seeded again. Main thread only.

#include <cstdint>

inline constexpr int32_t kStandardRandMax = 32767;

int32_t StandardRand();
void SeedStandardRand(uint32_t seed);
