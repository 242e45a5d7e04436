#pragma once
// The entity message codes and the reflected enumerations of the entity model.
//
// Entity messages are keyed {class index of cEntity, code}; the codes and their display names
// are registered on cEntity's class record. Derived entity and component classes register
// further codes on their own records.

#include "engine/core/reflection/attribute_enum.h"

#include <cstdint>

enum : int32_t {
    kEntityRevive = 0,
    kEntityStartRunning = 1,
    kEntityStopRunning = 2,
    kEntityKill = 3,
    kEntityRelocate = 4,
    kEntityCollide = 5,
    kEntityMoveStart = 6,
    kEntityMoveStop = 7,
    kEntityAreaEnter = 8,
    kEntityAreaLeave = 9,
};

// Registers the ten entity message codes on the class record (cEntity's).
void RegisterEntityMessageTypes(cClassRecord& record);

// 0 "World Relative", 1 "Terrain Relative", 2 "Aligned to Terrain".
class ecSnapType : public cAttributeEnumItem {
    BRISOLT_CLASS(ecSnapType, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

// 0 "NOT Physx object", 1 "Static", 2 "Kinematic", 3 "Dynamic".
class cPhysxTypeEnum : public cAttributeEnumItem {
    BRISOLT_CLASS(cPhysxTypeEnum, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

// 1 "Visible", 2 "InvisibleFrom2", 3 "InvisibleFrom3", 4 "InvisibleFrom4".
class cSplitScreenVisibility : public cAttributeEnumItem {
    BRISOLT_CLASS(cSplitScreenVisibility, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

// The 32 kinds of level object, 0 "Plane" to 31 "EndCam".
class cEntityCategoryEnum : public cAttributeEnumItem {
    BRISOLT_CLASS(cEntityCategoryEnum, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

// Every message type entities and components know: "cUnknown:-1" ("Empty") first, then
// "Class:code" with the code's name for cEntity and every class below it, then for cComponent
// and every class below it.
class cEnumEntityMessageTypes : public cAttributeEnumItem {
    BRISOLT_CLASS(cEnumEntityMessageTypes, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;

private:
    void AddClassMessageTypes(const cClassRecord* root);
};
