#pragma once
// cEntity: one placed object of a level, made by the world from an entity template
// (cEntityBase), with one run-time component per component template in template order.
// Messages to an entity go through its template's handler table; its updates come from the
// template's phase lists. Main thread only.

#include "engine/core/object/base.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/world/entity/component.h"

#include <cstdint>

class cEntityBase;

class cEntity : public cDeed {
    BRISOLT_CLASS(cEntity, cDeed);

public:
    static void DeclareProperties(cClassRecord& record);

    // The template the entity was made from, null before InitFromBase.
    cEntityBase* GetEntityBase() const;

    // Dispatches {cEntity, code} from the entity through its template (entity messages).
    void SendEntityMessage(int32_t code);

    int32_t ComponentCount() const { return m_components.Count(); }
    cComponent* ComponentAt(int32_t slot) const { return m_components[slot]; }

private:
    cMPtrArray<cComponent> m_components;
};
