#pragma once
// Ambience: the component that gives a level entity a set of ambience layers. Each layer owns one
// scene sound and either plays it once when the game starts running (a continuous ambience,
// usually a loop) or plays it again and again after random delays drawn from its range (birds,
// distant noises). Every play starts at the entity's position of that moment; sounds are not
// moved after they start. Delays count down in the component's update, which runs every second
// frame with twice the frame step, so a play comes up to one frame after its delay ran out.
// Main thread only.

#include "engine/core/math/vector.h"
#include "engine/core/object/base.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/sound/gl_sound.h"
#include "engine/sound/gl_sound_base.h"
#include "engine/world/entity/component.h"

class cAmbientSoundLayerBase : public cBase {
    BRISOLT_CLASS(cAmbientSoundLayerBase, cBase);

public:
    static void DeclareProperties(cClassRecord& record);

    cAmbientSoundLayerBase();

    float2 MinMaxDelay{-1.0f, -1.0f};   // seconds
    cGLSoundBase Sound;
};

class cAmbientSoundLayer : public cDeed {
    BRISOLT_CLASS(cAmbientSoundLayer, cDeed);

public:
    static void DeclareProperties(cClassRecord& record);

    cAmbientSoundLayer();

    // Each value of MinMaxDelay below 0 taken from the template, then the first delay drawn.
    void OnGameStart();
    // A layer without a scheduled delay plays once, when enabled.
    void OnStartRunning(const cEntity& entity);
    // Counts the delay down; when it runs out, plays and draws the next one.
    void Step(float seconds, const cEntity& entity);
    // With a valid range (min >= 0, max > 0) and enabled: a delay drawn from the range with the
    // world's generator (min without a draw when max is not above it); otherwise -1, nothing
    // scheduled.
    void DrawDelay();

    const cAmbientSoundLayerBase& Template() const { return *static_cast<const cAmbientSoundLayerBase*>(Base()); }

    float2 MinMaxDelay{-1.0f, -1.0f};
    float Delay = -1.0f;   // seconds until the next play; not above 0: none scheduled
    bool Enabled = true;
    cGLSound Sound;
    cWPtr Owner;           // the component that holds the layer
};

class cSimpleAmbientSoundComponentBase : public cComponentBase {
    BRISOLT_CLASS(cSimpleAmbientSoundComponentBase, cComponentBase);

public:
    static void DeclareProperties(cClassRecord& record);

    // Subscribes the update, every second frame.
    void Start() override;

    cMPtrArray<cAmbientSoundLayerBase> LayerBases;
};

class cSimpleAmbientSoundComponent : public cComponent {
    BRISOLT_CLASS(cSimpleAmbientSoundComponent, cComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    static constexpr int32_t kUpdatePeriod = 2;

    void OnGameStart() override;
    void OnStartRunning() override;
    void OnUpdate(float seconds);

    cMPtrArray<cAmbientSoundLayer> Layers;   // one per template layer, in order
};
