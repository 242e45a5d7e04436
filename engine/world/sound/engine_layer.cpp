/*
 * Implements the speed-keyed engine layer. Each frame, Update takes the car's relative speed and
 * derives a volume from the LayerEnvelope trapezoid and a pitch from the LayerFrequency ramps,
 * then sets both on the selected sound. It then decides whether the layer should be heard, in
 * NeedEnabled, from the envelope, the finish-camera flags, reversing, the limiter and the message
 * trigger. ApplyDecision pauses, resumes or plays the sound only when that decision differs from
 * Enabled. The layer's StartPlaying, Disable and Enable keep Enabled and NeedEnabled in step so
 * that ApplyDecision does not act on a stale change.
 */
#include "engine/world/sound/engine_layer.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/sound/gl_sound.h"
#include "engine/sound/sound_objects.h"
#include "engine/sound/sound_system.h"

BRISOLT_REGISTER_CLASS(cEngineLayerBase);
BRISOLT_REGISTER_CLASS(cEngineLayer);

// The envelope is a trapezoid over a < b ≤ c < d. It clears `heard` outside (a, d) and never sets
// it, so the caller must set it first. For example, with (a, b, c, d) = (-1, -0.5, 0.3, 0.45) and
// s = 0.375, the result is (0.45 - 0.375) / 0.15 = 0.5. Each division is reached only when its
// range is non-empty.
float LayerEnvelope(float s, const float2& minFadeRangeRel, const float2& maxFadeRangeRel, bool& heard)
{
    const float a = minFadeRangeRel.x, b = minFadeRangeRel.y;
    const float c = maxFadeRangeRel.x, d = maxFadeRangeRel.y;
    if (s <= a || s >= d) {
        heard = false;
        return 0.0f;
    }
    if (b <= s && s <= c)
        return 1.0f;
    if (s < b)
        return 1.0f - (b - s) / (b - a);
    return (d - s) / (d - c);
}

// Pitch is base inside [p1, q0] and ramps toward limit.x below it and toward limit.y above it. For
// example, with high (0.7, 0.9), limit.y 1.5, base 44100 and s = 0.8, the result is (0.1 / 0.2 ×
// 0.5 + 1) × 44100 = 55125. With low (0.1, 0.3), limit.x 0.8 and s = 0.2, it is (0.5 × 0.2 + 0.8)
// × 44100 = 39690.
float LayerFrequency(float s, const float2& lowSpeedRel, const float2& highSpeedRel, const float2& limit,
                     float base)
{
    const float p0 = lowSpeedRel.x, p1 = lowSpeedRel.y;
    const float q0 = highSpeedRel.x, q1 = highSpeedRel.y;
    if (p1 <= s && s <= q0)
        return base;
    if (s >= q1)
        return limit.y * base;
    if (s <= p0)
        return limit.x * base;
    if (p0 < s && s < p1)
        return ((s - p0) / (p1 - p0) * (1.0f - limit.x) + limit.x) * base;
    if (q0 < s && s < q1)
        return ((s - q0) / (q1 - q0) * (limit.y - 1.0f) + 1.0f) * base;
    return base;
}

void cEngineLayerBase::DeclareProperties(cClassRecord& record)
{
    using C = cEngineLayerBase;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat2>("PitchLowSpeed", &C::PitchLowSpeed).Help("M/S, Pitch x to 1 from x speed to y speed");
    declare.Add<cPropertyFloat2>("PitchHighSpeed", &C::PitchHighSpeed)
        .Help("M/S, Pitch 1 to y from x speed to y speed");
    declare.Add<cPropertyFloat2>("MinFadeRangeRel", &C::MinFadeRangeRel)
        .Help("Relative Speed, Volume fade in from x speed to y speed")
        .Precision(3);
    declare.Add<cPropertyFloat2>("MaxFadeRangeRel", &C::MaxFadeRangeRel)
        .Help("Relative Speed, Volume fade out from x speed to y speed")
        .Precision(3);
    declare.Add<cPropertyFloat2>("PitchLowSpeedRel", &C::PitchLowSpeedRel)
        .Help("Relative Speed, Pitch x to 1 from x speed to y speed")
        .Precision(3);
    declare.Add<cPropertyFloat2>("PitchHighSpeedRel", &C::PitchHighSpeedRel)
        .Help("Relative Speed, Pitch 1 to y from x speed to y speed")
        .Precision(3);
    declare.Add<cPropertyFloat2>("PitchLimit", &C::PitchLimit).Help("Pitch limit min max modifier.").Precision(3);
    declare.Add<cPropertyBool>("PitchEnabled", &C::PitchEnabled).Help("Pitch System Enabled");
    declare.Add<cPropertyBool>("ForceWhenLazy", &C::ForceWhenLazy).Help("Force playing during finish camera");
    declare.Add<cPropertyBool>("DisableWhenLazy", &C::DisableWhenLazy).Help("Disable playing during finish camera");
}

void cEngineLayer::DeclareProperties(cClassRecord& record)
{
    using C = cEngineLayer;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("CurrentSpeedRel", &C::CurrentSpeedRel);
    declare.Add<cPropertyBool>("Enabled", &C::Enabled);
    // Saved data can set the base pitch through the name "DefaultFrequency", which LayerFrequency
    // scales.
    declare.Add<cPropertyFloat>("DefaultFrequency", &C::m_frequency);
    declare.Add<cPropertyBool>("NeedEnabled", &C::NeedEnabled);
}

void cEngineLayer::Disable()
{
    // Unlike the base item, the layer pauses or stops the sound with the template's fade-out.
    StopPlaying();
    m_disabled = true;
}

void cEngineLayer::Enable()
{
    m_disabled = false;
    // The sound resumes only if the layer was heard when it was disabled. Otherwise the next
    // Update decides.
    if (Enabled)
        StartPlaying();
}

// Unlike the base item, this also clears the disabled and quiet flags.
void cEngineLayer::ResetTrigger()
{
    m_triggered = false;
    m_disabled = false;
    m_quiet = false;
}

void cEngineLayer::Restart()
{
    cEngineItem::Restart();
    // A relative speed of -1 marks that no frame has set it since the restart.
    CurrentSpeedRel = -1.0f;
}

void cEngineLayer::Update(const EngineItemFrame& frame)
{
    if (!m_active || m_disabled)
        return;
    cGLSound* sound = SelectedSound();
    if (sound == nullptr)
        return;
    cSoundSystem* server = cSoundSystem::Instance();
    if (cSoundSystemSound* system = SystemSound(); system != nullptr && server != nullptr) {
        server->SetSoundPosition(system, frame.position);
        server->SetSoundVelocity(system, frame.velocity);
    }
    const cEngineLayerBase& base = LayerTemplate();
    const float s = frame.relativeSpeed;
    // NeedEnabled is set true first because LayerEnvelope can only clear it. DisableWhenLazy wins
    // over ForceWhenLazy during the finish camera.
    NeedEnabled = true;
    CurrentSpeedRel = s;
    m_envelopeVolume = LayerEnvelope(s, base.MinFadeRangeRel, base.MaxFadeRangeRel, NeedEnabled);
    float volume = m_envelopeVolume * (m_quiet ? kQuietFactor : 1.0f);
    if (frame.lazy && base.DisableWhenLazy) {
        volume = 0.0f;
        NeedEnabled = false;
    } else if (frame.lazy && base.ForceWhenLazy) {
        volume = kQuietFactor;
        NeedEnabled = true;
    }
    sound->SetVolume(volume);
    // The gates are checked only while the layer is still wanted. The volume has already been set
    // either way.
    if (NeedEnabled && !PassesGates(frame.reversing))
        NeedEnabled = false;
    if (base.PitchEnabled)
        sound->SetFrequency(base.GlobalPitchModifier *
                            LayerFrequency(s, base.PitchLowSpeedRel, base.PitchHighSpeedRel, base.PitchLimit, m_frequency));
    // The decision comes last, so a fresh PlayAt uses this frame's volume.
    ApplyDecision(frame.position, volume);
}

bool cEngineLayer::PassesGates(bool reversing) const
{
    const cEngineLayerBase& base = LayerTemplate();
    // With CheckReversing set, the layer is heard only when Reversed matches the frame's
    // reversing. With either message type set, it also needs the trigger.
    if (base.CheckReversing && base.Reversed != reversing)
        return false;
    if (!LimiterAllows())
        return false;
    const bool gated = IsMessageTypeSet(m_activationKey) || IsMessageTypeSet(m_deactivationKey);
    return !gated || m_triggered;
}

void cEngineLayer::ApplyDecision(const float3& position, float volume)
{
    // The sound is acted on only when the decision changes. A paused loop still counts as Playing,
    // so it fades back in. An ended or unresolved sound is played anew, and only when the layer is
    // being enabled.
    if (NeedEnabled == Enabled)
        return;
    Enabled = NeedEnabled;
    const cSoundSystemSound* system = SystemSound();
    const float2& fades = Template().FadeInOutDuration;
    if (system != nullptr && system->Playing)
        SelectedSound()->SetPaused(!NeedEnabled, NeedEnabled ? fades.x : fades.y);
    else if (NeedEnabled)
        PlayAt(position, volume, -1.0f);
}

void cEngineLayer::StartPlaying()
{
    if (m_disabled || SelectedSound() == nullptr)
        return;
    const cSoundSystemSound* system = SystemSound();
    if (system != nullptr && system->Playing)
        SelectedSound()->SetPaused(false, Template().FadeInOutDuration.x);
    else
        PlayAt(OwnerPosition(), 0.0f, -1.0f);
    // Both flags are marked so that ApplyDecision sees no change. If the limiter denies the layer,
    // it is paused at once and both flags are cleared, so a later Update that passes the gates
    // resumes it.
    Enabled = true;
    NeedEnabled = true;
    if (LimiterAllows())
        return;
    cSoundSystem* server = cSoundSystem::Instance();
    if (cSoundSystemSound* sound = SystemSound(); sound != nullptr && server != nullptr)
        server->SetSoundPaused(sound, true, -1.0f);
    Enabled = false;
    NeedEnabled = false;
}
