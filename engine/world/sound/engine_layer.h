#pragma once
// The speed-keyed engine layer: a car sound item whose looping sound is heard only in a band of
// the car's relative speed s. Its volume envelope rises over MinFadeRangeRel (a, b), holds 1
// from b to c and falls over MaxFadeRangeRel (c, d); outside (a, d) the layer is paused. With
// PitchEnabled its frequency goes from PitchLimit.x x F up to F over PitchLowSpeedRel, holds F,
// and rises to PitchLimit.y x F over PitchHighSpeedRel. A layer can be kept to reversing or
// forward driving, to its limiter and message gate, and to the finish camera. A layer's loop is
// started once and afterwards only paused and resumed, keeping its place; the envelope, not the
// pause, does the fading at the band's edges. Main thread only.

#include "engine/world/sound/engine_item.h"

// The envelope volume at relative speed s for the fade ranges (a, b) and (c, d), tested in
// order: 0 at s <= a or s >= d (`heard` cleared), 1 from b to c, rising below b, falling above c.
float LayerEnvelope(float s, const float2& minFadeRangeRel, const float2& maxFadeRangeRel, bool& heard);
// The frequency at relative speed s for the pitch ranges (p0, p1) and (q0, q1), the limits
// (lo, hi) and the base frequency F: F from p1 to q0, hi x F from q1 up, lo x F up to p0, and
// linear between.
float LayerFrequency(float s, const float2& lowSpeedRel, const float2& highSpeedRel, const float2& limit,
                     float base);

class cEngineLayerBase : public cEngineItemBase {
    BRISOLT_CLASS(cEngineLayerBase, cEngineItemBase);

public:
    static void DeclareProperties(cClassRecord& record);

    float2 PitchLowSpeed{-1.0f, -1.0f};    // m/s; kept for the tools, read by nothing
    float2 PitchHighSpeed{-1.0f, -1.0f};   // m/s; kept for the tools, read by nothing
    float2 MinFadeRangeRel{0.0f, 0.0f};
    float2 MaxFadeRangeRel{0.0f, 0.0f};
    float2 PitchLowSpeedRel{0.0f, 0.0f};
    float2 PitchHighSpeedRel{0.0f, 0.0f};
    float2 PitchLimit{-1.0f, -1.0f};
    bool PitchEnabled = false;
    bool ForceWhenLazy = false;
    bool DisableWhenLazy = false;
};

class cEngineLayer : public cEngineItem {
    BRISOLT_CLASS(cEngineLayer, cEngineItem);

public:
    static void DeclareProperties(cClassRecord& record);

    // Pauses or stops with the fade-out time, then disabled.
    void Disable() override;
    // Quiet only; the next update applies it.
    void Quieten() override { m_quiet = true; }
    // Clears disabled; a layer meant to be heard starts playing again.
    void Enable() override;
    // Clears triggered, disabled and quiet.
    void ResetTrigger() override;
    // The item's Restart; no relative speed received yet.
    void Restart() override;
    // Volume, frequency and the heard-or-paused decision for this frame's relative speed.
    void Update(const EngineItemFrame& frame) override;
    // Resumes the loop, or starts it silently for the next update to set its volume.
    void StartPlaying() override;

    const cEngineLayerBase& LayerTemplate() const { return *static_cast<const cEngineLayerBase*>(Base()); }
    float EnvelopeVolume() const { return m_envelopeVolume; }

    float CurrentSpeedRel = -1.0f;
    bool Enabled = false;       // the layer is meant to be heard
    bool NeedEnabled = false;   // the last update's decision

private:
    // The limiter, the message gate (a layer with message types waits for its trigger) and the
    // reversing check.
    bool PassesGates(bool reversing) const;
    // Pauses, resumes or starts the sound when the decision changed.
    void ApplyDecision(const float3& position, float volume);

    float m_envelopeVolume = 1.0f;
};
