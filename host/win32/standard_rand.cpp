/*
 * A 32-bit linear congruential generator that returns bits 16 to 30 of each new state.
 */
#include "host/win32/standard_rand.h"

namespace {

uint32_t s_state = 1;

}   // namespace

int32_t StandardRand()
{
    s_state = s_state * 1103515245u + 12345u;
    return int32_t((s_state >> 16) & uint32_t(kStandardRandMax));
}

void SeedStandardRand(uint32_t seed) { s_state = seed; }
