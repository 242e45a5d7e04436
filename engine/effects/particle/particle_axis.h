#pragma once
// The particle axis part of the particle emitter: the direction each particle is stretched or
// aligned along by the span and ortho displays: its velocity ("Move Direction"), up
// ("Vertical", set at birth) or away from the effect ("Pivotal"), reversed with `Revert`.
// A zero-length direction keeps the previous axis; a particle starts with the emitter's Y axis.

#include "engine/core/math/vector.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/effects/effect_base.h"

#include <cstdint>

enum : int32_t { kParticleAxisMoveDir = 0, kParticleAxisVertical = 1, kParticleAxisPivotal = 2 };

class ecParticleAxisType : public cAttributeEnumItem {
    BRISOLT_CLASS(ecParticleAxisType, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

class cParticleAxis : public cEffectItemBaseComponent {
    BRISOLT_CLASS(cParticleAxis, cEffectItemBaseComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    void TakeOver(const cParticleAxis* old);

    int32_t Type = kParticleAxisMoveDir;
    bool Revert = false;
};

class cMoveDirParticleAxis : public cParticleAxis {
    BRISOLT_CLASS(cMoveDirParticleAxis, cParticleAxis);
};

class cVerticalParticleAxis : public cParticleAxis {
    BRISOLT_CLASS(cVerticalParticleAxis, cParticleAxis);
};

class cPivotalParticleAxis : public cParticleAxis {
    BRISOLT_CLASS(cPivotalParticleAxis, cParticleAxis);
};

void MakeParticleAxis(int32_t& type, int32_t value, cParticleAxis*& member);

struct cParticleAxisState {
    bool UpdateWhenHidden = false;
    float3 Axis{0.0f, 1.0f, 0.0f};

    // At birth: up (down with Revert) for "Vertical", else the emitter's Y axis.
    void Emit(const cParticleAxis& part, const float3& emitterY);
    // One visible tick of a particle at `position` moving at `velocity`.
    void Update(const cParticleAxis& part, const float3& position, const float3& velocity,
                const float3& effectPosition);

private:
    // Axis = the direction normalised and, with Revert, reversed; nothing for a zero length.
    void Point(const cParticleAxis& part, const float3& direction);
};
