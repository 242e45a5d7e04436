/*
 * Registers five reflected enumerations and fills each with value and name pairs when reflection
 * asks for them. Four of them take fixed name tables through AddNames. The message-type
 * enumeration instead builds its entries from the codes and names already registered on class
 * records. RegisterEntityMessageTypes writes cEntity's own codes 0 to 9 onto a record, and that
 * enumeration later reads them back through its class walk.
 */
#include "engine/world/entity/entity_enums.h"

#include "engine/world/entity/component.h"
#include "engine/world/entity/entity.h"

#include <span>

BRISOLT_REGISTER_CLASS(ecSnapType);
BRISOLT_REGISTER_CLASS(cPhysxTypeEnum);
BRISOLT_REGISTER_CLASS(cSplitScreenVisibility);
BRISOLT_REGISTER_CLASS(cEntityCategoryEnum);
BRISOLT_REGISTER_CLASS(cEnumEntityMessageTypes);

namespace {

// Consecutive values from `first`, one per name.
void AddNames(cAttributeEnumItem& enumeration, int32_t first, std::span<const char16_t* const> names)
{
    // Value and name are added in step, so the nth name pairs with value first+n; with first 1 and
    // four names, the values run from 1 to 4.
    for (const char16_t* name : names) {
        enumeration.AddValue(first++);
        enumeration.AddName(cStringW(name));
    }
}

// The order must match the kEntity* constants, because a name's position here becomes its code:
// "Kill" is at position 3 and gets code 3, as kEntityKill does.
constexpr const char16_t* kEntityMessageNames[] = {
    u"Revive", u"Start Running", u"Stop Running", u"Kill", u"Relocate",
    u"Collide", u"Move Start", u"Move Stop", u"Area Enter", u"Area Leave",
};

}  // namespace

void RegisterEntityMessageTypes(cClassRecord& record)
{
    int32_t code = 0;
    for (const char16_t* name : kEntityMessageNames) {
        record.Properties().AddMessageTypeName(code++, name);
    }
}

void ecSnapType::Fill(cObject*)
{
    static constexpr const char16_t* kNames[] = {u"World Relative", u"Terrain Relative", u"Aligned to Terrain"};
    AddNames(*this, 0, kNames);
}

void cPhysxTypeEnum::Fill(cObject*)
{
    static constexpr const char16_t* kNames[] = {u"NOT Physx object", u"Static", u"Kinematic", u"Dynamic"};
    AddNames(*this, 0, kNames);
}

void cSplitScreenVisibility::Fill(cObject*)
{
    static constexpr const char16_t* kNames[] = {u"Visible", u"InvisibleFrom2", u"InvisibleFrom3", u"InvisibleFrom4"};
    AddNames(*this, 1, kNames);
}

void cEntityCategoryEnum::Fill(cObject*)
{
    static constexpr const char16_t* kNames[] = {
        u"Plane", u"OtherUnit", u"Sound", u"WayPoint", u"CheckPoint", u"Area", u"StartPlace", u"Effect",
        u"Decal", u"Road", u"Vegetation", u"Foliage", u"Terrain", u"Water", u"Spline", u"P. Stunt Area",
        u"P. Collider", u"MoveCam", u"FollowCam", u"Turn Sign", u"ExplodingBarrel", u"OilBarrel",
        u"PlasticBarrier", u"Cone", u"Tyre", u"TyreStack", u"WaterBarrel", u"Furniture", u"Car", u"Wheel",
        u"EndCam Area", u"EndCam",
    };
    AddNames(*this, 0, kNames);
}

void cEnumEntityMessageTypes::Fill(cObject*)
{
    // This entry goes in before any class entries, so it is always the first value.
    AddValueText("cUnknown:-1");
    AddName(cStringW(u"Empty"));
    AddClassMessageTypes(cEntity::Class());
    AddClassMessageTypes(cComponent::Class());
}

void cEnumEntityMessageTypes::AddClassMessageTypes(const cClassRecord* root)
{
    cArray<const cClassRecord*> classes;
    // Entries follow the order in which CollectDerived returns the classes, and within a class
    // they follow its table's order.
    cClassRecord::CollectDerived(root, classes);
    for (const cClassRecord* cls : classes) {
        const cClassPropertyTable& table = cls->Properties();
        // Codes and names are parallel arrays: the name at index i belongs to the code at index i.
        for (int32_t i = 0; i < table.MessageTypeCodes().Count(); ++i) {
            cString key;
            const cString& code = table.MessageTypeCodes()[i];
            // The code text is printed with an explicit length, so exactly Length() characters go
            // in; a code "3" on a class named cEntity gives "cEntity:3".
            key.Format("%s:%.*s", cls->Name(), static_cast<int>(code.Length()), code.Text());
            AddValueText(key.CStr());
            AddName(table.MessageTypeNames()[i]);
        }
    }
}
