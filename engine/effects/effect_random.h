#pragma once
// Random draws of the effects, from the calling thread's generator (a thread of the engine's
// own, else one kept per thread here).

#include <cstdint>

class cRandom;

cRandom& EffectRandom();
// (r >> 1) x 2^-31 for one draw r: a value in [0, 1).
float RandomUnit();
float RandomUnit(cRandom& random);
// minimum + unit x (maximum - minimum) with one draw when maximum > minimum; else minimum, no draw.
float RandomBetween(float minimum, float maximum);
float RandomBetween(cRandom& random, float minimum, float maximum);
// minimum + (r >> 1) mod (maximum - minimum + 1) with one draw when maximum > minimum; else minimum.
int32_t RandomCount(int32_t minimum, int32_t maximum);
