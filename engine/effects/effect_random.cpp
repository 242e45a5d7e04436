/*
 * Picks the random source that effects draw from. The order is the innermost scope installed on
 * the current thread, then the current thread's own generator, then a per-thread fallback. Scopes
 * nest by restoring the outer one on exit. The helpers scale the top 31 bits of Next into unit,
 * float-range and count values.
 */
#include "engine/effects/effect_random.h"

#include "engine/core/app/thread.h"
#include "engine/core/object/random.h"

namespace {

thread_local cRandom* t_scoped = nullptr;

}  // namespace

cEffectRandomScope::cEffectRandomScope(cRandom& random) : m_outer(t_scoped)
{
    t_scoped = &random;
}

cEffectRandomScope::~cEffectRandomScope()
{
    t_scoped = m_outer;
}

cRandom& EffectRandom()
{
    if (t_scoped != nullptr) {
        return *t_scoped;
    }
    if (cThread* thread = CurrentThread()) {
        return thread->Random();
    }
    thread_local cRandom own;
    return own;
}

float RandomUnit()
{
    return RandomUnit(EffectRandom());
}

float RandomUnit(cRandom& random)
{
    // Dropping the low bit leaves 0 to 2^31−1, which is scaled by 2^-31.
    return static_cast<float>(random.Next() >> 1) * (1.0f / 2147483648.0f);
}

float RandomBetween(float minimum, float maximum)
{
    return RandomBetween(EffectRandom(), minimum, maximum);
}

float RandomBetween(cRandom& random, float minimum, float maximum)
{
    // Equal or reversed bounds give minimum.
    return maximum > minimum ? minimum + RandomUnit(random) * (maximum - minimum) : minimum;
}

int32_t RandomCount(int32_t minimum, int32_t maximum)
{
    if (maximum <= minimum) {
        return minimum;
    }
    // Computed unsigned so that maximum − minimum + 1 cannot overflow; −5 to 5 gives 11.
    const uint32_t span = static_cast<uint32_t>(maximum) - static_cast<uint32_t>(minimum) + 1u;
    return minimum + static_cast<int32_t>((EffectRandom().Next() >> 1) % span);
}
