#pragma once
// The position part of the particle emitter: places a particle at birth through the emit shape
// and moves it every tick: ballistic motion with damping, gravity and the effect server's wind
// ("Simple", with acceleration curves "Accel Curves"), optionally in the emitter's own frame
// (`Local`); along a position curve ("Pos Curve"); fixed to a point of the emitter ("Fixed").
// Kinds 3 (a physical fluid, which the enumeration does not list) and 4 "Physical Object" hand
// their particles to the physics engine; here they are placed by the shape and not moved.

#include "engine/core/math/mat4x3.h"
#include "engine/core/math/spline_array.h"
#include "engine/core/math/vector.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/effects/effect_base.h"

#include <cstdint>

class cEmitShape;
class cRandom;

enum : int32_t {
    kParticlePosSimple = 0,
    kParticlePosAccelCurves = 1,
    kParticlePosCurve = 2,
    kParticlePosPhysicalFluid = 3,
    kParticlePosPhysicalObject = 4,
    kParticlePosFixed = 5,
};

// Gravity per tick: 9.81 m/s^2 over 1/60 s.
inline constexpr float3 kParticleGravityStep{0.0f, -0.1635f, 0.0f};

class ecParticlePosType : public cAttributeEnumItem {
    BRISOLT_CLASS(ecParticlePosType, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

class cParticlePos : public cEffectItemBaseComponent {
    BRISOLT_CLASS(cParticlePos, cEffectItemBaseComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    cParticlePos();

    void TakeOver(cParticlePos* old);
    bool IsPhysical() const { return Type == kParticlePosPhysicalFluid || Type == kParticlePosPhysicalObject; }

    int32_t Type = kParticlePosSimple;
    bool Local = false;
    float Damping = 0.0f;
    float GravitySensitivity = 0.0f;
    float WindSensitivity = 0.0f;
    cSplineArrayFloat TangentialAcceleration;
    cSplineArrayFloat VerticalAcceleration;
    cSplineArrayFloat3 PosCurve;
    bool EnableGravity = true;
    float PhysicalSize = 1.0f;
    bool ParticleInteraction = false;
    float3 Pos{};
};

class cSimpleParticlePos : public cParticlePos {
    BRISOLT_CLASS(cSimpleParticlePos, cParticlePos);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cAccelCurvesParticlePos : public cParticlePos {
    BRISOLT_CLASS(cAccelCurvesParticlePos, cParticlePos);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cPosCurveParticlePos : public cParticlePos {
    BRISOLT_CLASS(cPosCurveParticlePos, cParticlePos);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cPhysicalFluidParticlePos : public cParticlePos {
    BRISOLT_CLASS(cPhysicalFluidParticlePos, cParticlePos);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cPhysicalObjectParticlePos : public cParticlePos {
    BRISOLT_CLASS(cPhysicalObjectParticlePos, cParticlePos);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cFixedParticlePos : public cParticlePos {
    BRISOLT_CLASS(cFixedParticlePos, cParticlePos);

public:
    static void DeclareProperties(cClassRecord& record);
};

void MakeParticlePos(int32_t& type, int32_t value, cParticlePos*& member);

struct cParticlePosState {
    bool UpdateWhenHidden = false;
    float3 Position{};          // world position
    float3 Velocity{};          // world units per second ("Pos Curve": the last tick's move)
    float DampingFactor = 1.0f;
    float3 LocalPosition{};     // in the emitter's frame ("Local" motion and "Fixed")
    float3 LocalVelocity{};
    bool JustEmitted = false;

    // Born at the emission matrix `e` with the inherited velocity `v`.
    void Emit(const cParticlePos& part, const cEmitShape& shape, cRandom& random, const mat4x3& e, const float3& v);
    // One tick at the particle's age; `m` is the emitter's matrix, `wind` the wind per tick.
    void Update(const cParticlePos& part, const mat4x3& m, float age, const float3& wind);
};
