#pragma once
// The emit shape part of the particle emitter: where a new particle starts and with which
// velocity it leaves. Eight kinds; each draws its random numbers in a fixed order, so the same
// seed gives the same particles. The emission matrix's Y column is the emit axis.

#include "engine/core/math/mat4x3.h"
#include "engine/core/math/vector.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/effects/effect_base.h"

#include <cstdint>

class cRandom;

enum : int32_t {
    kEmitShapeSphere = 0,
    kEmitShapeSpraySimple = 1,
    kEmitShapeSprayAngle = 2,
    kEmitShapeCircle = 3,
    kEmitShapeCircleOrtho = 4,
    kEmitShapeLine = 5,
    kEmitShapeRect = 6,
    kEmitShapePoint = 7,
};

class ecEmitShapeType : public cAttributeEnumItem {
    BRISOLT_CLASS(ecEmitShapeType, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

class cEmitShape : public cEffectItemBaseComponent {
    BRISOLT_CLASS(cEmitShape, cEffectItemBaseComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    void TakeOver(const cEmitShape* old);

    // The start position and velocity of one particle emitted at `m` by an effect moving at
    // `inherited` (the part of it given by InheritSpeed is added to the velocity).
    void GeneratePosition(const mat4x3& m, const float3& inherited, float3& position, float3& velocity,
                          cRandom& random) const;

    int32_t Type = kEmitShapeSpraySimple;
    float2 EmitSpeed{1.0f, 1.0f};
    float InheritSpeed = 0.0f;
    float2 Radius{1.0f, 1.0f};
    float MaxOrthoDeviation = 1.0f;
    float RollAngle = 1.0f;
    float PitchAngle = 1.0f;
    float EmitDistance = 0.0f;
    float Length = 1.0f;
    float Width = 1.0f;
    float Height = 1.0f;
    float Depth = 1.0f;
};

class cSphereEmitShape : public cEmitShape {
    BRISOLT_CLASS(cSphereEmitShape, cEmitShape);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cSpraySimpleEmitShape : public cEmitShape {
    BRISOLT_CLASS(cSpraySimpleEmitShape, cEmitShape);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cSprayAngleEmitShape : public cEmitShape {
    BRISOLT_CLASS(cSprayAngleEmitShape, cEmitShape);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cCircleEmitShape : public cEmitShape {
    BRISOLT_CLASS(cCircleEmitShape, cEmitShape);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cCircleOrthoEmitShape : public cEmitShape {
    BRISOLT_CLASS(cCircleOrthoEmitShape, cEmitShape);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cLineEmitShape : public cEmitShape {
    BRISOLT_CLASS(cLineEmitShape, cEmitShape);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cRectEmitShape : public cEmitShape {
    BRISOLT_CLASS(cRectEmitShape, cEmitShape);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cPointEmitShape : public cEmitShape {
    BRISOLT_CLASS(cPointEmitShape, cEmitShape);
};

void MakeEmitShape(int32_t& type, int32_t value, cEmitShape*& member);
