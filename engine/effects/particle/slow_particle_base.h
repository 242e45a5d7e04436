#pragma once
// cSlowParticleBase: the particle emitter's item template, put together from eleven parts, one
// of each family, each chosen by its type property (the set-type operations make the part).
// A new template draws sprites, sprays from a point ("Spray - Simple"), emits all its
// particles at start and uses kind 0 of every other family. Its run-time companion is
// cSlowParticle.

#include "engine/effects/effect_base.h"
#include "engine/effects/particle/emit_orientation.h"
#include "engine/effects/particle/emit_shape.h"
#include "engine/effects/particle/emit_timer.h"
#include "engine/effects/particle/particle_axis.h"
#include "engine/effects/particle/particle_color.h"
#include "engine/effects/particle/particle_display.h"
#include "engine/effects/particle/particle_life_time.h"
#include "engine/effects/particle/particle_pos.h"
#include "engine/effects/particle/particle_roll.h"
#include "engine/effects/particle/particle_size.h"
#include "engine/effects/particle/particle_uv.h"

#include <cstdint>

class cSlowParticleBase : public cEffectItemBase {
    BRISOLT_CLASS(cSlowParticleBase, cEffectItemBase);

public:
    static void DeclareProperties(cClassRecord& record);

    cSlowParticleBase();
    // Releases the parts, the orientation first and the display last.
    ~cSlowParticleBase() override;

    bool UsesDisplay() const override { return true; }
    // The contracted display's shared instances, flushed once a frame and released with the
    // display-batch list.
    void FlushSharedDisplay() override;
    void ReleaseSharedDisplay() override;
    // The item template's checks, then the emitter's rules; each failure appends its message.
    bool Validate(cString& problems) const override;
    // The emit timer's duration; 0 while a part is missing.
    float GetDuration(bool preview) const override;
    // An "Effect" display whose sub-effect chain leads back to this template starts nothing.
    void CheckSubEffects() override;
    // Rescales the time axis of the size, colour, position and roll curves to MaxLifeTime(true).
    void FitCurvesToLifeTime();

    // Each makes its family's part of the kind `value`: an unchanged value does nothing, a value
    // outside the family is refused. The display kinds also set the display settings' geometry
    // kind and rebuild the material.
    virtual void SetParticleDisplayType(int32_t value);
    virtual void SetEmitShapeType(int32_t value);
    virtual void SetEmitTimerType(int32_t value);
    virtual void SetParticleLifeTimeType(int32_t value);
    virtual void SetParticleUVType(int32_t value);
    virtual void SetParticleSizeType(int32_t value);
    virtual void SetParticleColorType(int32_t value);
    virtual void SetParticlePosType(int32_t value);
    virtual void SetParticleRollType(int32_t value);
    virtual void SetParticleAxisType(int32_t value);
    virtual void SetEmitOrientationType(int32_t value);

    // The longest life of a particle in seconds (the life-time part's MaxLifeTime).
    float MaxLifeTime(bool preview) const;
    // Whether every part exists (only a part that could never be made is missing).
    bool HasAllParts() const;
    bool IsEndlessEmission() const { return EmitTimer->IsEndless(); }
    bool IsEndlessLife() const { return ParticleLifeTime->IsEndless(); }

    int32_t ParticleDisplayType = -1;
    cParticleDisplay* ParticleDisplay = nullptr;
    int32_t EmitShapeType = -1;
    cEmitShape* EmitShape = nullptr;
    int32_t EmitTimerType = -1;
    cEmitTimer* EmitTimer = nullptr;
    int32_t ParticleLifeTimeType = -1;
    cParticleLifeTime* ParticleLifeTime = nullptr;
    int32_t ParticleUVType = -1;
    cParticleUV* ParticleUV = nullptr;
    int32_t ParticleSizeType = -1;
    cParticleSize* ParticleSize = nullptr;
    int32_t ParticleColorType = -1;
    cParticleColor* ParticleColor = nullptr;
    int32_t ParticlePosType = -1;
    cParticlePos* ParticlePos = nullptr;
    int32_t ParticleRollType = -1;
    cParticleRoll* ParticleRoll = nullptr;
    int32_t ParticleAxisType = -1;
    cParticleAxis* ParticleAxis = nullptr;
    int32_t EmitOrientationType = -1;
    cEmitOrientation* EmitOrientation = nullptr;

private:
    // The check of a sub-effect's template: false when an emitter template on `path` comes back
    // through the sub-effects, or, with `validate`, when one of the enabled items fails its own
    // validation.
    static bool IsSoundHierarchy(const cEffectBase& effect, cArray<const cSlowParticleBase*>& path, bool validate);
};
