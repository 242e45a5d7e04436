#pragma once
// The emit orientation part of the particle emitter: its LocalMatrix turns and shifts the
// emitter relative to the effect (the emitter's matrix is the effect's matrix times it). "Free"
// lets the designer edit the whole matrix; the other kinds fix its rotation so that the emit
// axis (the matrix's Y column) points up, down, forward, backwards, left or right. Changing the
// kind keeps the translation, and "Free" also keeps the rotation it starts from.

#include "engine/core/math/mat4x3.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/effects/effect_base.h"

#include <cstdint>

enum : int32_t {
    kEmitOrientationFree = 0,
    kEmitOrientationUp = 1,
    kEmitOrientationDown = 2,
    kEmitOrientationForward = 3,
    kEmitOrientationBackwards = 4,
    kEmitOrientationLeft = 5,
    kEmitOrientationRight = 6,
};

class ecEmitOrientationType : public cAttributeEnumItem {
    BRISOLT_CLASS(ecEmitOrientationType, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

class cEmitOrientation : public cEffectItemBaseComponent {
    BRISOLT_CLASS(cEmitOrientation, cEffectItemBaseComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    // The kind's rotation, then the old part's translation (and for "Free" its whole matrix).
    void TakeOver(const cEmitOrientation* old);

    int32_t Type = kEmitOrientationFree;
    mat4x3 LocalMatrix = kMat4x3Identity;
};

class cFreeEmitOrientation : public cEmitOrientation {
    BRISOLT_CLASS(cFreeEmitOrientation, cEmitOrientation);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cUpEmitOrientation : public cEmitOrientation {
    BRISOLT_CLASS(cUpEmitOrientation, cEmitOrientation);
};

class cDownEmitOrientation : public cEmitOrientation {
    BRISOLT_CLASS(cDownEmitOrientation, cEmitOrientation);
};

class cForwardEmitOrientation : public cEmitOrientation {
    BRISOLT_CLASS(cForwardEmitOrientation, cEmitOrientation);
};

class cBackwardsEmitOrientation : public cEmitOrientation {
    BRISOLT_CLASS(cBackwardsEmitOrientation, cEmitOrientation);
};

class cLeftEmitOrientation : public cEmitOrientation {
    BRISOLT_CLASS(cLeftEmitOrientation, cEmitOrientation);
};

class cRightEmitOrientation : public cEmitOrientation {
    BRISOLT_CLASS(cRightEmitOrientation, cEmitOrientation);
};

void MakeEmitOrientation(int32_t& type, int32_t value, cEmitOrientation*& member);
