#include "engine/core/object/object.h"

#include "engine/core/containers/array.h"
#include "engine/core/memory/memory_pools.h"
#include "engine/core/object/object_set.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/text/string.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS(cObject);

cObject::cObject() : m_header(static_cast<uint32_t>(GetCurrentPoolIndex()) & kObjectPoolMask) {}

cObject::~cObject()
{
    ResetWeakPtrs();
    SetFlags(kObjectDestroyed);
}

const cClassRecord* cObject::GetClass() const
{
    return s_class;
}

void cObject::SetupProperties(int) {}

void cObject::Init()
{
    SetFlags(kObjectInitialised);
}

void cObject::Destroy()
{
    delete this;
}

const cString& cObject::GetText() const
{
    static const cString empty;
    return empty;
}

void cObject::OnSave(bool, cObjectSaver*) {}
void cObject::OnLoad(bool, cObjectLoader*) {}
void cObject::OnChecksum(bool, cObjectChecksum*) {}
void cObject::OnCopy(bool, const cObject*) {}

uint32_t cObject::GetMemoryUsage(cObjectSet* visited, uint32_t) const
{
    if (visited != nullptr && !visited->Add(this)) {
        return 0;
    }
    return GetClass()->InstanceSize();
}

void cObject::ResetWeakPtrs()
{
    while (m_weakHead != nullptr) {
        m_weakHead->Unlink();
    }
}

void cObject::InitArrayMembers(cObject* const* elements, int32_t count, bool skipInitialised)
{
    struct cOrdered {
        int32_t order;
        cObject* object;
    };
    cArray<cOrdered> ordered;
    for (int32_t i = 0; i < count; ++i) {
        cObject* element = elements[i];
        if (element != nullptr && !(skipInitialised && element->HasFlags(kObjectInitialised))) {
            ordered.PushBack({element->GetClass()->Attributes().GetValue(kClassAttrInitOrder, 0), element});
        }
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const cOrdered& a, const cOrdered& b) { return a.order > b.order; });
    for (const cOrdered& entry : ordered) {
        entry.object->Init();
    }
}

void* cObject::operator new(std::size_t size) noexcept
{
    return AllocFromPool(0, size);
}

void* cObject::operator new(std::size_t size, int pool) noexcept
{
    return AllocFromPool(pool, size);
}

void cObject::operator delete(void* block) noexcept
{
    FreeToPool(block);
}

void cObject::operator delete(void* block, int) noexcept
{
    FreeToPool(block);
}
