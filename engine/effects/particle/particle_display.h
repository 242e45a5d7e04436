#pragma once
// The display part of the particle emitter: how its living particles reach the screen, as
// camera-facing sprites, quads stretched along the particle axis ("Span", "Span - centered"),
// axis-aligned quads ("Ortho-Axial"), clones of a model ("Model") or sub-effects ("Effect").
// The part classes carry the display settings; the emitter's side is cParticleDisplayState.
//
// The quad kinds write one instance per visible particle (particle_instances.h) into a buffer
// of their emitter, or, when contracted, into one buffer that every emitter of the template
// shares: its emitters append under the part's lock from their job threads, and the effect
// server flushes it once a frame through the display-batch list. At most SharedCapacity
// instances are taken in one frame. The "Effect" kind gives each living particle a running
// sub-effect that follows it; the "Model" kind gives each particle slot its own clone of the model
// for the emitter's whole life, shown while the particle lives and placed, or carried by the
// particle's physics object.

#include "engine/core/math/mat4x3.h"
#include "engine/core/object/global_ref.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/containers/array.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/core/text/string.h"
#include "engine/effects/effect_base.h"
#include "engine/effects/particle/particle_instances.h"

#include <cstdint>
#include <mutex>

class c3DNode;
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

    ~cParticleDisplay() override;

    // The common initialisation; only sprites and spans of a full-rate effect stay contracted.
    void Init() override;
    // The shared node, buffer and sub-mesh of a contracted part, for 64 x `particleCapacity`
    // instances a frame; the owning template joins the display-batch list. Main thread.
    void BuildSharedGeometry(int32_t particleCapacity);
    // Once a frame: draws what the emitters wrote, or hides the node when they wrote nothing.
    void FlushShared();
    // Lets go of the shared geometry; the next Prepare builds it again.
    void ReleaseShared();
    // Whether the part draws quads (sprites, spans, ortho quads).
    bool DrawsQuads() const { return Type != kParticleDisplayModel && Type != kParticleDisplayEffect; }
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

    // The geometry of a contracted part; the mapping, the count and the buffer are touched only
    // under SharedLock.
    bool SharedBuilt = false;
    c3DNode* SharedNode = nullptr;      // counted
    cParticleQuads SharedQuads;
    uint8_t* SharedMapping = nullptr;
    int32_t SharedInstanceCount = 0;
    int32_t SharedCapacity = 0;
    std::mutex SharedLock;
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
    cParticleDisplayState() = default;
    cParticleDisplayState(const cParticleDisplayState&) = delete;
    cParticleDisplayState& operator=(const cParticleDisplayState&) = delete;
    // Kills the running sub-effects; the quads go with their node.
    ~cParticleDisplayState() { Release(); }

    // At emitter start: the "Effect" kind gets one sub-effect slot per particle.
    void Start(cSlowParticle& emitter);
    // Once the effect's model exists: the quad kinds make their buffer and sub-mesh on it, or,
    // contracted, the template's shared ones.
    void Prepare(cSlowParticle& emitter);
    // After the emitter's steps while the effect is visible: writes an instance for each living
    // particle that the fade and its life factor leave visible (every living one counts for the
    // model and effect kinds); an emitter with no living particle that does not loop finishes.
    void BuildVertices(cSlowParticle& emitter, float fade);
    // Main thread, once a frame: draws the emitter's own quads, or starts, moves and kills the
    // particles' sub-effects.
    void Update(cSlowParticle& emitter);
    void SetPaused(bool paused, bool keepVisible);
    // Kills the sub-effects, hides the model clones and takes the quads off their node.
    void Release();
    // Whether a running sub-effect is linked to the particle slot.
    bool HoldsEffect(int32_t slot) const { return slot < Effects.Count() && Effects[slot].Get() != nullptr; }
    // The slot's model clone ("Model" kind); null without one.
    c3DNode* ModelNode(int32_t slot) const { return slot >= 0 && slot < ModelNodes.Count() ? ModelNodes[slot] : nullptr; }

    int32_t InstanceCount = 0;
    cParticleQuads Quads;               // the emitter's own (not contracted)
    uint8_t* Mapping = nullptr;         // its locked buffer between BuildVertices and Update
    cArray<cWPtr> Effects;              // one running sub-effect per particle slot ("Effect" kind)
    cArray<c3DNode*> ModelNodes;        // counted; one clone per particle slot ("Model" kind)

private:
    // One hidden clone of the part's model per particle slot, in the effect's scene.
    void StartModels(cSlowParticle& emitter);
    void UpdateModels(cSlowParticle& emitter);
    void ReleaseModels();
};

// Places a model particle: turned about the vertical axis by its roll, in the emitter's frame,
// scaled by its width (across) and height (up), at its position.
mat4x3 ModelParticleMatrix(const cParticleRecord& record, const mat4x3& emitterMatrix);
