/*
 * Helpers shared by every particle part family. EditorRange attaches a tools-only low/high pair to
 * the property declared last. ShowInherited re-declares an ancestor's hidden properties as shown.
 * MakePartObject makes a part of a kind class and refuses it unless it belongs to the given
 * family.
 */
#include "engine/effects/particle/particle_part.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_inherited.h"

namespace {

constexpr int32_t kEditorRangeAttribute = 90;

}  // namespace

void EditorRange(cPropertyDeclaration& declare, double low, double high)
{
    declare.Attribute<cAttributeVec2>(kEditorRangeAttribute, low, high);
}

void ShowInherited(cClassRecord& record, std::initializer_list<const char*> names)
{
    cPropertyDeclaration declare(record.Properties());
    for (const char* name : names) {
        // Each name gets an inherited record that points back at this class record. The hidden
        // flag is cleared only when the add actually produced a property.
        declare.Add<cPropertyInherited>(name, &record);
        if (cProperty* shown = declare.Property()) {
            shown->Attributes().Remove(kPropAttrHidden);
        }
    }
}

cObject* MakePartObject(const cClassRecord* kindClass, const cClassRecord* family)
{
    if (kindClass == nullptr) {
        return nullptr;
    }
    cObject* made = cClassRecord::CreateInstance(kindClass, kParticlePartPool);
    if (made == nullptr) {
        return nullptr;
    }
    // An object of a class outside the family is destroyed rather than returned, so the caller's
    // static_cast to the family type stays valid.
    if (!made->IsA(family)) {
        made->Destroy();
        return nullptr;
    }
    return made;
}
