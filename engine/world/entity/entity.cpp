#include "engine/world/entity/entity.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/entity/entity_enums.h"

BRISOLT_REGISTER_CLASS(cEntity);

void cEntity::DeclareProperties(cClassRecord& record)
{
    RegisterEntityMessageTypes(record);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("Components", &cEntity::m_components)
        .Attribute<cAttributeString>("Components", kPropAttrTemplateLink);
}

cEntityBase* cEntity::GetEntityBase() const
{
    cBase* base = Base();
    return base != nullptr && base->IsA(cEntityBase::Class()) ? static_cast<cEntityBase*>(base) : nullptr;
}

void cEntity::SendEntityMessage(int32_t code)
{
    if (cEntityBase* base = GetEntityBase()) {
        base->DispatchMessage(this, this, {Class()->Index(), code}, nullptr);
    }
}
