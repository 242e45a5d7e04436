/*
 * Registers the two component root classes with reflection and gives them their properties,
 * start-up step and owner lookups. A template's Init runs the common cBase Init, then Start at
 * most once, guarded by the kComponentBaseStarted flag and only once cGame reports it is
 * initialised. EntityBase reads the weak owner pointer and returns it only when it is a
 * cEntityBase. SlotKey builds on that: it asks the owner for this component's key and keeps the
 * key only when the owner maps it to a slot.
 */
#include "engine/world/entity/component.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_inherited.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/game/game.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cComponentBase);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cComponent);

namespace {

constexpr int32_t kComponentIndexPriority = 1000;

}  // namespace

void cComponentBase::DeclareProperties(cClassRecord& record)
{
    // The attribute is static so the pointer handed to Insert stays valid for the whole program.
    static cAttributeString label("Name", kClassAttrNamingProperty);
    record.Attributes().Insert(&label);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyInherited>("Name", &record).Flag(kPropAttrIdentifying);
    declare.Add<cPropertyWPtr>("EntityBase", &cComponentBase::m_entityBase)
        .Flag(kPropAttrOwnerPointer)
        .Flag(kPropAttrCreateMissing)
        .Attribute<cAttributeClass>("cEntityBase", kPropAttrOwnerClass);
}

void cComponentBase::Init()
{
    cBase::Init();
    // The flag keeps a repeated Init from running Start again. Before the game is initialised
    // nothing runs here and the flag stays clear.
    if (cGame::IsInitialised() && !HasFlags(kComponentBaseStarted)) {
        SetFlags(kComponentBaseStarted);
        Start();
    }
}

void cComponentBase::Start() {}

cEntityBase* cComponentBase::EntityBase() const
{
    cObject* owner = m_entityBase.Get();
    // An owner of any other class yields null instead of a wrong cast.
    return owner != nullptr && owner->IsA(cEntityBase::Class()) ? static_cast<cEntityBase*>(owner) : nullptr;
}

int32_t cComponentBase::SlotKey() const
{
    const cEntityBase* entityBase = EntityBase();
    if (entityBase == nullptr) {
        return -1;
    }
    const int32_t key = entityBase->ComponentKeyOf(this);
    // A key the owner maps to no slot is reported as -1 too, so callers test a single value. For
    // example, ComponentKeyOf giving 3 with SlotOfKey(3) == -1 returns -1.
    return entityBase->SlotOfKey(key) != -1 ? key : -1;
}

void cComponent::DeclareProperties(cClassRecord& record)
{
    static cAttributeInt priority(kClassAttrIndexPriority, kComponentIndexPriority);
    record.Attributes().Insert(&priority);
    cPropertyDeclaration declare(record.Properties());
    // Declared through the accessors rather than the field, so writes through this property reach
    // any SetEntity override.
    declare.Add<cPropertyWPtr>("Entity", &cComponent::GetEntity, &cComponent::SetEntity).Flag(kPropAttrOwnerPointer);
}
