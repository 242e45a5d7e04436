#pragma once
// cPHBMaterialEnum: the track surfaces, 0 "Tarmac" to 11 "RumbleStone", as a reflected
// enumeration (the PhysicsMaterial of a level node's collision mesh; the wheels' surface state
// uses the same numbering, 12 meaning no surface). Each surface has its collision material: the
// string id of its name; values from 12 up have the material "NONE".

#include "engine/core/reflection/attribute_enum.h"

#include <cstdint>

class cPHBMaterialEnum : public cAttributeEnumItem {
    BRISOLT_CLASS(cPHBMaterialEnum, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

inline constexpr int32_t kPHBMaterialCount = 12;
inline constexpr int32_t kPHBMaterialWall = 7;

// The collision material's name of the surface: "collision_tarmac" ... "collision_rumble",
// "Col_Barrel_Water" for 9, "NONE" outside 0 to 11.
const char* PHBMaterialName(int32_t surface);
