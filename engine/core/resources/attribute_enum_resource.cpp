/*
 * Lists loaded resources of one class for tools. The class name is resolved to a record on the
 * first Fill; then a leading null entry is added, followed by one entry for each resource of the
 * manager that is of that class.
 */
#include "engine/core/resources/attribute_enum_resource.h"

#include "engine/core/resources/resource_manager.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cAttributeEnumResource);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cResourceEnum);

cAttributeEnumResource::cAttributeEnumResource(const char* className, int32_t value) : cAttributeEnumObject(value)
{
    m_className.SetLiteral(className);
}

void cAttributeEnumResource::Resolve()
{
    m_record = cClassRegistry::Global().FindClass(m_className.CStr());
    if (m_record == nullptr) {
        // An unknown class falls back to cObject, so IsA accepts every resource and all of them
        // are listed.
        m_record = cObject::Class();
    }
}

void cAttributeEnumResource::Fill(cObject*)
{
    if (m_record == nullptr) {
        Resolve();
    }
    // The null entry is added even when no manager exists, so the list is never empty.
    AddEntry(nullptr, cStringW(u"nullptr"));
    cResourceManager* manager = cResourceManager::Instance();
    if (manager == nullptr) {
        return;
    }
    for (cObject* element : manager->GetResources()) {
        auto* resource = static_cast<cResource*>(element);
        if (!resource->IsA(m_record)) {
            continue;
        }
        cString lower = resource->GetName();
        lower.ToLower();
        cStringW text;
        cStringW lowerWide;
        resource->GetName().ToWide(text);
        lower.ToWide(lowerWide);
        // A resource named "Rock.mat" appears as "Rock.mat; rock.mat".
        text.Append(cStringW(u"; "));
        text.Append(lowerWide);
        AddEntry(resource, text);
    }
}

cAttributeEnumResource& MakeMaterialResourceAttribute()
{
    static cAttributeEnumResource attribute("cMaterialResource", 2);
    return attribute;
}
