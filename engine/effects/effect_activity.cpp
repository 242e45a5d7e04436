/*
 * Process-wide bit set of effect activity kinds. NoteEffectActivity sets a kind's bit.
 * TakeNewEffectActivity returns the bits noted since the previous take. ForgetEffectActivity
 * clears both the noted and the taken bits. Only relaxed atomics are used, so the bits give no
 * ordering with other data.
 */
#include "engine/effects/effect_activity.h"

#include <atomic>

namespace {

std::atomic<uint32_t> s_noted{0};
std::atomic<uint32_t> s_taken{0};

}  // namespace

void NoteEffectActivity(eEffectActivity kind)
{
    // The load skips the atomic write when the bit is already set.
    if ((s_noted.load(std::memory_order_relaxed) & kind) == 0) {
        s_noted.fetch_or(kind, std::memory_order_relaxed);
    }
}

uint32_t TakeNewEffectActivity()
{
    const uint32_t noted = s_noted.load(std::memory_order_relaxed);
    // fetch_or marks the noted bits as taken and returns the earlier taken set, so each kind is
    // returned by one take only, until the next forget.
    return noted & ~s_taken.fetch_or(noted, std::memory_order_relaxed);
}

void ForgetEffectActivity()
{
    s_noted.store(0, std::memory_order_relaxed);
    s_taken.store(0, std::memory_order_relaxed);
}

const char* EffectActivityName(uint32_t kind)
{
    switch (kind) {
    case kEffectActivityCameraShake:
        return "camera shake";
    case kEffectActivitySound:
        return "sound item";
    case kEffectActivityPhysicalParticles:
        return "physical particles";
    case kEffectActivityScreenDirt:
        return "screen dirt";
    case kEffectActivityWaterDrops:
        return "water drops";
    case kEffectActivitySoundMoved:
        return "sound item moved";
    case kEffectActivitySoundFading:
        return "sound item fading";
    case kEffectActivityPhysicalObjects:
        return "physical objects";
    case kEffectActivityLimitedCarSound:
        return "car sound limiter";
    case kEffectActivityGadgetThreshold:
        return "gadget threshold";
    default:
        // Unknown kinds and combined bits give null.
        return nullptr;
    }
}
