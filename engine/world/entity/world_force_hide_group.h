#pragma once
// cWorldForceHideGroup: a named group of objects authored with a level, kept in the world's
// WorldForceHideGroup list. The program only makes, loads and destroys these groups.

#include "engine/core/object/named_object.h"
#include "engine/core/object/ptr_arrays.h"

class cWorldForceHideGroup : public cNamedObject {
    BRISOLT_CLASS(cWorldForceHideGroup, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    const cMPtrArray<cObject>& Entities() const { return m_entities; }

private:
    cMPtrArray<cObject> m_entities;
};
