#pragma once
// The C run-time's rand and srand as the game's formulas expect them: whole numbers from 0 to
// kStandardRandMax (15 bits, whatever the host's own rand gives), from a seed that a caller may
// set. It starts from seed 1 on every run, so a run repeats exactly unless it is seeded again.
// Main thread only.

#include <cstdint>

inline constexpr int32_t kStandardRandMax = 32767;

int32_t StandardRand();
void SeedStandardRand(uint32_t seed);
