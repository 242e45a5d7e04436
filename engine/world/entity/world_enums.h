#pragma once
// The editor's enumerations of a world, registered with it.

#include "engine/core/reflection/attribute_enum.h"

// "!ENTITY NOT SELECTED", then the name of every entity of the current world in entity order
// (none without a world); values and names are the same texts.
class ecWorldEntityNames : public cAttributeEnumItem {
    BRISOLT_CLASS(ecWorldEntityNames, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

// These declare no values of their own.
class ecWorldLayerNames : public cAttributeEnumItem {
    BRISOLT_CLASS(ecWorldLayerNames, cAttributeEnumItem);
};

class ecWorldForceHideGroup : public cAttributeEnumItem {
    BRISOLT_CLASS(ecWorldForceHideGroup, cAttributeEnumItem);
};

class ecWorldEntities : public cAttributeEnumObject {
    BRISOLT_CLASS(ecWorldEntities, cAttributeEnumObject);
};
