#pragma once
// cSlowParticle: the running particle emitter. At Start it allocates its particle records once
// (the emit timer's capacity, at most kParticleRecordLimit); each Step lets the timer emit,
// then ages, moves, colours, sizes, turns and animates every living particle; the display
// state then counts what it draws. While the effect is hidden particles still age and move,
// but colour, size and axis keep their values. An emitter whose records cannot be allocated,
// or whose template lacks a part, emits nothing and finishes at its first step.
//
// Step, EmitParticle and UpdateParticle run on the effect's job thread and touch only this
// emitter (and the shared instances of a contracted template under their lock); random numbers
// come from the calling thread's generator.

#include "engine/core/containers/array.h"
#include "engine/core/math/mat4x3.h"
#include "engine/effects/effect.h"
#include "engine/effects/particle/emit_timer.h"
#include "engine/effects/particle/particle_display.h"
#include "engine/effects/particle/particle_fluid.h"
#include "engine/effects/particle/particle_record.h"
#include "engine/effects/particle/slow_particle_base.h"

#include <cstdint>
#include <memory>

class cSlowParticle : public cEffectItem {
    BRISOLT_CLASS(cSlowParticle, cEffectItem);

public:
    // LifeFrames from the template's duration; physical positions update while hidden.
    void Init() override;
    // Allocates the records and sets up the states.
    void Start() override;
    // Prepares the display on the effect's model and writes its first vertices.
    void JoinModel() override;
    void Step(int32_t frames) override;
    // Main thread: the display draws what the steps wrote.
    void Update() override;
    void SetPaused(bool paused, bool keepVisible) override;
    bool IsLooping() const override;
    // EmitMatrix = the effect's matrix x the orientation's LocalMatrix.
    void OnMatrixChanged() override;

    // Gives birth to one particle at `matrix` with the inherited velocity, in the first free
    // record; nothing when every record is taken (the particle limit).
    void EmitParticle(const mat4x3& matrix, const float3& velocity);
    // Advances one living particle by one frame.
    void UpdateParticle(cParticleRecord& record, bool visible);

    const cSlowParticleBase* Template() const { return m_template; }
    int32_t LivingCount() const { return m_living; }

    cParticleDisplayState Display;
    std::unique_ptr<cParticleFluid> Fluid;   // physical position kinds only; destroyed before Display
    cEmitTimerState TimerState;
    mat4x3 EmitMatrix = kMat4x3Identity;
    int32_t Capacity = 0;
    cArray<cParticleRecord> Particles;
    float Fade = 0.0f;                  // the effect's stop fade at the last step
    bool Endless = false;
    bool EndlessLife = false;
    int32_t MaxLifeFrames = 0;

private:
    const cSlowParticleBase* m_template = nullptr;   // null while a part is missing
    int32_t m_living = 0;
    int32_t m_firstFree = 0;            // every record below is alive
    float3 m_wind{};                    // the effect server's wind per tick, read once a step
    float3 m_effectPosition{};
};
