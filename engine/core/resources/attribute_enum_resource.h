#pragma once
// cAttributeEnumResource: the objects an object property may name, listed from the resource
// manager: every loaded resource of one class (or a class derived from it), for tools.
// cResourceEnum: the matching enumeration-item class; registered only, never made.

#include "engine/core/reflection/attribute_enum.h"
#include "engine/core/text/string.h"

class cAttributeEnumResource : public cAttributeEnumObject {
    BRISOLT_CLASS(cAttributeEnumResource, cAttributeEnumObject);

public:
    // The class name is viewed, not copied: pass a literal.
    cAttributeEnumResource(const char* className, int32_t value);

    // Looks the class name up; cObject's record when the registry does not know it.
    void Resolve() override;
    // An entry {none, "nullptr"}, then for each resource of the manager in list order that is of
    // the class: {the resource, its name widened, "; ", its lower-cased name}.
    void Fill(cObject* owner) override;

    const cClassRecord* Record() const { return m_record; }

private:
    const cClassRecord* m_record = nullptr;     // resolved on first use
    cString m_className;
    cString m_extra;                            // always empty
};

class cResourceEnum : public cAttributeEnumItem {
    BRISOLT_CLASS(cResourceEnum, cAttributeEnumItem);
};

// The one attribute that lists "cMaterialResource" resources (value 2), for material references.
cAttributeEnumResource& MakeMaterialResourceAttribute();
