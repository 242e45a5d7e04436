#pragma once
// ecPHColisionGroup: the collision groups of the engine's physics objects, the enumeration of an
// entity template's PhCollisionGroup: 0 "General", 1 "Dynamic", 2 "Static", 31 "Excluded".

#include "engine/core/reflection/attribute_enum.h"

class ecPHColisionGroup : public cAttributeEnumItem {
    BRISOLT_CLASS(ecPHColisionGroup, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};
