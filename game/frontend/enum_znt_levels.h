#pragma once
// cEnumZNTLevels: the campaign's levels by value, the names that tools and text files show for
// a world's LevelID.

#include "engine/core/reflection/attribute_enum.h"

class cEnumZNTLevels : public cAttributeEnumItem {
    BRISOLT_CLASS(cEnumZNTLevels, cAttributeEnumItem);

public:
    // 0 to 10: "Bahrain", "Longbeach", "Belgium", "Stonelake", "Monaco", "Japan", "Brazil",
    // "Alps", "Nascar", "Dummy0", "Dummy1".
    void Fill(cObject* owner) override;
};

// The 8-bit name of a level ("Bahrain" for 0); "Bahrain" outside 0 to 10.
const char* LevelName(int32_t level);
