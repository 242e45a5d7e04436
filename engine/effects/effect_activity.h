#pragma once
// What the effects have shown outside their own models since the world was last cleared: one
// mark per kind of output (the camera shaken, a sound item's sound played, moved to its effect or
// faded out by its effect's stop, physical-fluid particles or physics objects carrying particles'
// model clones made, dirt or water drops on the screen, a car sound started by its activation
// limiter, a visual gadget acting on a speed, roll or pitch threshold), set the first time an
// output of that kind acts. The game takes the new marks once a race tick to name each kind once in its run
// report; the effect server's Clear, when a world unloads, forgets them. Any thread.

#include <cstdint>

enum eEffectActivity : uint32_t {
    kEffectActivityCameraShake = 1u << 0,
    kEffectActivitySound = 1u << 1,
    kEffectActivityPhysicalParticles = 1u << 2,
    kEffectActivityScreenDirt = 1u << 3,
    kEffectActivityWaterDrops = 1u << 4,
    kEffectActivitySoundMoved = 1u << 5,
    kEffectActivitySoundFading = 1u << 6,
    kEffectActivityPhysicalObjects = 1u << 7,
    kEffectActivityLimitedCarSound = 1u << 8,
    kEffectActivityGadgetThreshold = 1u << 9,
};
inline constexpr int32_t kEffectActivityKinds = 10;

// Marks the kind; a kind already marked costs one load.
void NoteEffectActivity(eEffectActivity kind);
// The kinds marked since the last take or forget, each handed out once.
uint32_t TakeNewEffectActivity();
// Forgets every mark, so that each kind is handed out again when it next acts.
void ForgetEffectActivity();
// "camera shake", "sound item", "physical particles", "screen dirt", "water drops", "sound item
// moved", "sound item fading", "physical objects", "car sound limiter", "gadget threshold"; null
// for a value that is not a single kind.
const char* EffectActivityName(uint32_t kind);
