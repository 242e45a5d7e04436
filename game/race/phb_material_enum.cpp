/*
 * Registers the track-surface enumeration and maps each surface value to its display name and its
 * collision material name. The two tables share the same index order, so entry 9 is "Water" in one
 * and "Col_Barrel_Water" in the other.
 */
#include "game/race/phb_material_enum.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPHBMaterialEnum);

namespace {

constexpr const char16_t* kDisplayNames[kPHBMaterialCount] = {
    u"Tarmac", u"Dirt", u"Sand", u"Snow", u"Ice", u"Oil", u"LooseSand", u"Wall", u"Pit", u"Water", u"Sakura", u"RumbleStone",
};

constexpr const char* kMaterialNames[kPHBMaterialCount] = {
    "collision_tarmac", "collision_dirt", "collision_sand", "collision_snow", "collision_ice", "collision_oil",
    "collision_loose_sand", "collision_wall", "collision_pit", "Col_Barrel_Water", "collision_sakura", "collision_rumble",
};

}  // namespace

void cPHBMaterialEnum::Fill(cObject*)
{
    // Each value is added just before its name, so the values and names stay paired at the same
    // positions.
    for (int32_t value = 0; value < kPHBMaterialCount; ++value) {
        AddValue(value);
        AddName(cStringW(kDisplayNames[value]));
    }
}

const char* PHBMaterialName(int32_t surface)
{
    // A negative or out-of-range surface, such as 12 or 1000, gives "NONE" instead of reading past
    // the table.
    return surface >= 0 && surface < kPHBMaterialCount ? kMaterialNames[surface] : "NONE";
}
