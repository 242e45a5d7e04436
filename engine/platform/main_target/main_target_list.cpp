/*
 * Keeps weak references in a growable array, and lookups skip entries whose object has gone.
 */
#include "engine/platform/main_target/main_target_list.h"

#include "engine/core/object/named_object.h"

bool cMainTargetList::Add(cObject* object)
{
    return m_entries.EmplaceBack(object) != nullptr;
}

void cMainTargetList::Remove(cObject* object)
{
    for (int32_t i = 0; i < m_entries.Count(); ++i) {
        if (m_entries[i] == object) {
            // Swap-removal turns [a,b,c,d] minus b into [a,d,c]. Only the first match goes, and a
            // match in the last slot is copied onto itself before the pop.
            m_entries[i] = m_entries.Back();
            m_entries.PopBack();
            return;
        }
    }
}

cObject* cMainTargetList::FindByName(const cString& name) const
{
    for (const cWPtr& entry : m_entries) {
        cObject* object = entry.Get();
        if (object != nullptr && object->IsA(cNamedObject::Class()) &&
            static_cast<cNamedObject*>(object)->GetName() == name)
            return object;
    }
    return nullptr;
}
