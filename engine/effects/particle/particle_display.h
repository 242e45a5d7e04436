#pragma once
// The display part of the particle emitter: how its living particles reach the screen, as
// camera-facing sprites, quads stretched along the particle axis ("Span", "Span - centered"),
// axis-aligned quads ("Ortho-Axial"), clones of a model ("Model") or sub-effects ("Effect").
// The part classes carry the display settings; the emitter's side is cParticleDisplayState.
//
// So far the state counts the particles it would draw and ends an emitter that has nothing
// left to draw; writing instances, model clones and sub-effects come with the particle drawing.

#include "engine/core/object/global_ref.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/containers/array.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/core/text/string.h"
#include "engine/effects/effect_base.h"

#include <cstdint>

class cSlowParticle;
struct cParticleRecord;

enum : int32_t {
    kParticleDisplaySprite = 0,
    kParticleDisplaySpan = 1,
    kParticleDisplayOrtho = 2,
    kParticleDisplayModel = 3,
    kParticleDisplayEffect = 4,
    kParticleDisplaySpanCentred = 5,
};

class ecParticleDisplayType : public cAttributeEnumItem {
    BRISOLT_CLASS(ecParticleDisplayType, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

class cParticleDisplay : public cEffectItemBaseComponent {
    BRISOLT_CLASS(cParticleDisplay, cEffectItemBaseComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    // The common initialisation; only sprites and spans of a full-rate effect stay contracted.
    void Init() override;
    // Keeps the owner, OverrideTexture and MaterialPreset; Model, Effect and Contracted start anew.
    void TakeOver(const cParticleDisplay* old);
    // The effect template that `Effect` refers to; null without one.
    const cEffectBase* SubEffect() const;
    // The sub-effect that particles start: none while the chain leads back to this emitter.
    const cEffectBase* PlayableSubEffect() const { return SubEffectsCyclic ? nullptr : SubEffect(); }
    bool HasModel() const { return Model.object != nullptr; }

    int32_t Type = kParticleDisplaySprite;
    cGlobalRef Model;                   // a cModelResource
    cGlobalRef Effect;                  // a cEffectResource holding the sub-effect's template
    bool OverrideTexture = false;
    cString MaterialPreset;
    bool Contracted = true;
    bool SubEffectsCyclic = false;      // set when the effect file loads
};

class cSpriteParticleDisplay : public cParticleDisplay {
    BRISOLT_CLASS(cSpriteParticleDisplay, cParticleDisplay);
};

// "Span" and "Span - centered".
class cSpanParticleDisplay : public cParticleDisplay {
    BRISOLT_CLASS(cSpanParticleDisplay, cParticleDisplay);
};

class cOrthoParticleDisplay : public cParticleDisplay {
    BRISOLT_CLASS(cOrthoParticleDisplay, cParticleDisplay);
};

class cModelParticleDisplay : public cParticleDisplay {
    BRISOLT_CLASS(cModelParticleDisplay, cParticleDisplay);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cEffectParticleDisplay : public cParticleDisplay {
    BRISOLT_CLASS(cEffectParticleDisplay, cParticleDisplay);

public:
    static void DeclareProperties(cClassRecord& record);
};

void MakeParticleDisplay(int32_t& type, int32_t value, cParticleDisplay*& member);

// The emitter's side of the display.
struct cParticleDisplayState {
    // After the emitter's steps while the effect is visible: counts the instances (living
    // particles that the fade and their life factor leave visible; every living one for the
    // model and effect kinds); an emitter with no living particle that does not loop finishes.
    void BuildVertices(cSlowParticle& emitter, float fade);
    // Whether a running sub-effect is linked to the particle slot.
    bool HoldsEffect(int32_t slot) const { return slot < Effects.Count() && Effects[slot].Get() != nullptr; }

    int32_t InstanceCount = 0;
    cArray<cWPtr> Effects;              // one running sub-effect per particle slot ("Effect" kind)
};
