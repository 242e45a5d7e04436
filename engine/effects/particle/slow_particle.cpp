/*
 * Runs one particle emitter of a playing effect over a fixed array of particle records. Init keeps
 * the emitter template only when all its parts exist; without it every later method does nothing,
 * or finishes. Start must follow Init: it sizes the array from the emit timer's capacity and sets
 * the emit matrix. Each frame of Step runs the emit timer, handing it this emitter and the emit
 * matrix, then updates every living record. EmitParticle and UpdateParticle share m_living and
 * m_firstFree to find free slots.
 */
#include "engine/effects/particle/slow_particle.h"

#include "engine/effects/effect_random.h"
#include "engine/effects/effect_server.h"
#include "engine/effects/particle/particle_part.h"

#include <algorithm>
#include <cmath>

BRISOLT_REGISTER_CLASS(cSlowParticle);

namespace {

float3 UnitOrUp(const float3& v)
{
    const float length = Length(v);
    // A zero-length axis falls back to the Y axis instead of dividing by zero.
    return length > 0.0f ? v * (1.0f / length) : kAxisY;
}

}  // namespace

void cSlowParticle::Init()
{
    cEffectItem::Init();
    const auto* base = static_cast<const cSlowParticleBase*>(ItemBase());
    m_template = base != nullptr && base->HasAllParts() ? base : nullptr;
    // Physical position kinds keep the whole emitter stepping while the effect is hidden.
    UpdateWhenHidden = m_template != nullptr && m_template->ParticlePos->IsPhysical();
    Capacity = 0;
}

void cSlowParticle::Start()
{
    if (m_template == nullptr) {
        return;
    }
    const cSlowParticleBase& base = *m_template;
    Capacity = base.EmitTimer->GetCapacity(base.MaxLifeTime(false));
    // If the array cannot be sized, a capacity of 0 makes the next Step mark the emitter finished.
    if (!Particles.SetCount(Capacity)) {
        Capacity = 0;
    }
    // Sets EmitMatrix before any particle is emitted.
    OnMatrixChanged();
    for (int32_t i = 0; i < Capacity; ++i) {
        Particles[i].Index = i;
    }
    // Created after Index is set on every record, with the same capacity, since fluid entries are
    // keyed by slot.
    Fluid = cParticleFluid::Make(*base.ParticlePos, *this, Capacity);
    Display.Start(*this);
    EndlessLife = base.IsEndlessLife();
    Endless = base.IsEndlessEmission() || EndlessLife;
    if (Endless) {
        // MaxLifeFrames limits how many frames a multi-frame catch-up may run. For example, a
        // longest life of 2.5 seconds gives 150 frames; an endless life allows only 1.
        const float seconds = std::min(kParticleEndless, base.MaxLifeTime(true));
        MaxLifeFrames = EndlessLife ? 1 : static_cast<int32_t>(seconds * 60.0f);
    }
}

void cSlowParticle::JoinModel()
{
    if (m_template != nullptr) {
        Display.Prepare(*this);
        Display.BuildVertices(*this, Fade);
    }
}

void cSlowParticle::Update()
{
    if (m_template != nullptr) {
        Display.Update(*this);
    }
}

void cSlowParticle::SetPaused(bool paused, bool keepVisible)
{
    Display.SetPaused(paused, keepVisible);
}

void cSlowParticle::OnMatrixChanged()
{
    const cEffect* effect = Effect();
    if (m_template != nullptr && effect != nullptr) {
        EmitMatrix = Mat4x3Multiply(effect->Matrix, m_template->EmitOrientation->LocalMatrix);
    }
}

void cSlowParticle::Step(int32_t frames)
{
    const cEffect* effect = Effect();
    if (m_template == nullptr || Capacity == 0 || effect == nullptr) {
        Finished = true;
        return;
    }
    bool visible = false;
    if (effect->Visible) {
        Fade = effect->StopFade;
        visible = Fade > 0.0f;
    }
    if (frames > 1 && Endless) {
        // Only multi-frame steps of endless emitters are cut. For example, MaxLifeFrames 150,
        // TotalFrames 120 and 60 requested frames run 30; at TotalFrames 150 or more, none run.
        frames = effect->TotalFrames >= MaxLifeFrames ? 0 : std::min(frames, MaxLifeFrames - effect->TotalFrames);
    }
    const cEffectServer* server = cEffectServer::Instance();
    // The server's wind step is read once per Step and applied as a per-tick displacement to every
    // particle.
    m_wind = server != nullptr ? server->WindStep : float3{};
    m_effectPosition = effect->Position;
    // Without smooth motion, the timer gets zero emitter velocity and acceleration.
    const float3 velocity = effect->SmoothMotion ? effect->Velocity : float3{};
    const float3 acceleration = effect->SmoothMotion ? effect->Acceleration : float3{};
    for (int32_t frame = 0; frame < frames; ++frame) {
        if (!Finishing && !TimerState.Done) {
            TimerState.Step(*m_template->EmitTimer, *this, EmitMatrix, velocity, acceleration);
        }
        // Read after the timer step, so particles emitted this frame keep the emitter running.
        const bool anyAlive = m_living > 0;
        for (cParticleRecord& record : Particles) {
            if (record.LifeTime.Alive) {
                UpdateParticle(record, visible);
            }
        }
        // The emitter finishes only when the timer is done and no particle was living at that
        // point in the frame.
        if (!anyAlive && TimerState.Done) {
            Finished = true;
            return;
        }
    }
    if (visible && effect->ModelCreated) {
        Display.BuildVertices(*this, Fade);
    } else {
        // Hidden or model-less frames draw no instances.
        Display.InstanceCount = 0;
    }
}

void cSlowParticle::EmitParticle(const mat4x3& matrix, const float3& velocity)
{
    // When every slot is taken, the new particle is dropped.
    if (m_living >= Capacity) {
        return;
    }
    int32_t slot = m_firstFree;
    // Every slot below m_firstFree is alive, and m_living < Capacity guarantees a free slot at or
    // after it, so this scan stays in the array.
    while (Particles[slot].LifeTime.Alive) {
        ++slot;
    }
    m_firstFree = slot + 1;
    ++m_living;
    cParticleRecord& record = Particles[slot];
    const cSlowParticleBase& base = *m_template;
    cRandom& random = EffectRandom();
    // The parts draw from one shared generator in this order; reordering these calls changes every
    // particle's random values.
    record.LifeTime.Emit(*base.ParticleLifeTime, random);
    record.UV.Emit(*base.ParticleUV, random);
    record.Size.Emit(*base.ParticleSize, random);
    record.Color.Emit(*base.ParticleColor, base.DisplayWrapper.GetColor(), random);
    record.Pos.Emit(*base.ParticlePos, *base.EmitShape, random, matrix, velocity);
    if (Fluid != nullptr) {
        // Fluid-kind particles join the fluid with a lifetime; other position kinds are added as
        // objects only.
        if (base.ParticlePos->Type == kParticlePosPhysicalFluid) {
            Fluid->QueueAddParticle(record.Pos.Position, record.Pos.Velocity, base.MaxLifeTime(false), slot);
        } else {
            Fluid->QueueAddObject(record.Pos.Position, record.Pos.Velocity, slot);
        }
    }
    record.Roll.Emit(*base.ParticleRoll, random);
    // The axis part gets the emitter's unit Y axis at birth.
    record.Axis.Emit(*base.ParticleAxis, UnitOrUp(Mat4x3Column(EmitMatrix, 1)));
}

void cSlowParticle::UpdateParticle(cParticleRecord& record, bool visible)
{
    const cSlowParticleBase& base = *m_template;
    // UV steps before the lifetime so a wrap in this tick can already end the particle.
    if (visible || record.UV.UpdateWhenHidden) {
        record.UV.Update(*base.ParticleUV);
    }
    record.LifeTime.Update(*base.ParticleLifeTime, record.UV.Completed, Display.HoldsEffect(record.Index));
    if (!record.LifeTime.Alive) {
        // Lowering m_firstFree to the freed slot keeps the invariant that every slot below it is
        // alive.
        --m_living;
        m_firstFree = std::min(m_firstFree, record.Index);
        return;
    }
    const float age = record.LifeTime.Age;
    record.Pos.Update(*base.ParticlePos, EmitMatrix, age, m_wind);
    if (Fluid != nullptr && base.ParticlePos->Type == kParticlePosPhysicalFluid) {
        // For the fluid kind, the fluid's position and velocity overwrite the ones Update just
        // computed.
        Fluid->ReadParticle(record.Index, record.Pos.Position, record.Pos.Velocity);
    }
    if (visible) {
        record.Size.Update(*base.ParticleSize, age);
        record.Color.Update(*base.ParticleColor, age);
        record.Axis.Update(*base.ParticleAxis, record.Pos.Position, record.Pos.Velocity, m_effectPosition);
        record.Roll.Update(*base.ParticleRoll, age);
    } else if (record.Roll.UpdateWhenHidden) {
        record.Roll.Update(*base.ParticleRoll, age);
    }
}

bool cSlowParticle::IsLooping() const
{
    // A finishing emitter never loops, even with endless life.
    if (Finishing) {
        return false;
    }
    return !TimerState.Done || EndlessLife;
}
