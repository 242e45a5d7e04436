#pragma once
// Random draws of the effects, from the calling thread's generator (a thread of the engine's
// own, else one kept per thread here), or from the generator that a cEffectRandomScope on the
// thread names while it lasts.

#include <cstdint>

class cRandom;

cRandom& EffectRandom();

// While it lasts, EffectRandom() on the thread that made it answers `random`. An effect steps its
// items under a scope of its own generator, so what they draw does not depend on which thread
// runs the effect's job, nor on what that thread drew before.
class cEffectRandomScope {
public:
    explicit cEffectRandomScope(cRandom& random);
    ~cEffectRandomScope();
    cEffectRandomScope(const cEffectRandomScope&) = delete;
    cEffectRandomScope& operator=(const cEffectRandomScope&) = delete;

private:
    cRandom* m_outer;
};

// (r >> 1) x 2^-31 for one draw r: a value in [0, 1).
float RandomUnit();
float RandomUnit(cRandom& random);
// minimum + unit x (maximum - minimum) with one draw when maximum > minimum; else minimum, no draw.
float RandomBetween(float minimum, float maximum);
float RandomBetween(cRandom& random, float minimum, float maximum);
// minimum + (r >> 1) mod (maximum - minimum + 1) with one draw when maximum > minimum; else minimum.
int32_t RandomCount(int32_t minimum, int32_t maximum);
