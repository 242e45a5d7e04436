/*
 * Holds object pointers in two ownership modes over one shared array core. Member arrays mark what
 * they hold as member-owned and destroy it on removal. Shared arrays add a reference on insert and
 * release it on removal. One template accessor maps operation codes onto either mode.
 */
#include "engine/core/object/ptr_arrays.h"

namespace {

void DestroyOwned(cObject* object)
{
    if (object != nullptr) {
        object->Destroy();
    }
}

void ReleaseShared(cObject* object)
{
    if (object != nullptr) {
        object->Release();
    }
}

}  // namespace

bool cObjectPtrArray::InsertUncounted(int32_t index, cObject* object)
{
    // Index -1 appends at Count(); anything below -1 or above Count() is refused before the array
    // is touched.
    return index >= -1 && index <= Count() && m_elements.Insert(index < 0 ? Count() : index, object);
}

// The index must be valid, because it is read and removed without a check.
cObject* cObjectPtrArray::Detach(int32_t index)
{
    cObject* object = m_elements[index];
    m_elements.RemoveAt(index);
    return object;
}

bool cObjectPtrArray::SetCount(int32_t newCount, void (*drop)(cObject*))
{
    if (newCount < 0) {
        return false;
    }
    // Elements are removed from the back one by one, so each is dropped after it has left the
    // array and the count never includes a dropped object.
    while (Count() > newCount) {
        cObject* object = m_elements.Back();
        m_elements.PopBack();
        drop(object);
    }
    return m_elements.SetCount(newCount);
}

void cObjectPtrArray::DropAll(void (*drop)(cObject*))
{
    SetCount(0, drop);
    // SetCount(0) has already dropped every element; Clear then empties the underlying array.
    m_elements.Clear();
}

bool cMPtrArrayBase::InsertAt(int32_t index, cObject* object)
{
    if (!InsertUncounted(index, object)) {
        return false;
    }
    if (object != nullptr) {
        // The element becomes member-owned (a count of -1), so a release from elsewhere does not
        // destroy it.
        object->MarkMemberOwned();
    }
    return true;
}

void cMPtrArrayBase::RemoveAt(int32_t index)
{
    DestroyOwned(Detach(index));
}

cObject* cMPtrArrayBase::TakeOutAt(int32_t index)
{
    cObject* object = Detach(index);
    if (object != nullptr) {
        // A count of 0 turns the taken object from member-owned into a free object the caller now
        // handles.
        object->SetRefCount(0);
    }
    return object;
}

bool cMPtrArrayBase::ResizeRange(int32_t newCount)
{
    return SetCount(newCount, DestroyOwned);
}

void cMPtrArrayBase::Clear()
{
    DropAll(DestroyOwned);
}

bool cSPtrArrayBase::InsertAt(int32_t index, cObject* object)
{
    if (!InsertUncounted(index, object)) {
        return false;
    }
    if (object != nullptr) {
        object->AddRef();
    }
    return true;
}

void cSPtrArrayBase::SetAt(int32_t index, cObject* object)
{
    cObject* old = At(index);
    if (old == object) {
        return;
    }
    // The new object is referenced before the old one is released. If releasing the old one
    // destroys it, the slot already holds the new object. Storing the same object again returns
    // early, with no count change.
    if (object != nullptr) {
        object->AddRef();
    }
    StoreAt(index, object);
    ReleaseShared(old);
}

void cSPtrArrayBase::RemoveAt(int32_t index)
{
    ReleaseShared(Detach(index));
}

cObject* cSPtrArrayBase::TakeOutAt(int32_t index)
{
    cObject* object = Detach(index);
    if (object != nullptr) {
        // This lowers the count with DropRef, not with Release as RemoveAt does.
        object->DropRef();
    }
    return object;
}

bool cSPtrArrayBase::Resize(int32_t newCount)
{
    // A negative count fails before any work. Reserving first means a failed allocation leaves the
    // elements unchanged.
    return newCount >= 0 && Reserve(newCount) && SetCount(newCount, ReleaseShared);
}

void cSPtrArrayBase::Clear()
{
    DropAll(ReleaseShared);
}

namespace {

// The codes both arrays share; `Array` supplies the ownership rules of insert, remove and take.
template <typename Array>
int32_t PtrArrayAccessor(int32_t code, cObject** slot, Array& array, int32_t index)
{
    bool inside = index >= 0 && index < array.Count();
    switch (code) {
    case kArrayOpCount:
        return array.Count();
    case kArrayOpCapacity:
        return array.Capacity();
    case kArrayOpReserve:
        array.Reserve(index);
        return array.Capacity();
    case kArrayOpInsert:
        if (!array.InsertAt(index, *slot)) {
            return -1;
        }
        // An append reports its position as the last index, Count() - 1.
        return index < 0 ? array.Count() - 1 : index;
    case kArrayOpReplace:
        // StoreAt writes the pointer as given. An index outside the array does nothing and still
        // returns 0.
        if (inside) {
            array.StoreAt(index, *slot);
        }
        return 0;
    case kArrayOpRemove:
        if (inside) {
            array.RemoveAt(index);
        }
        return 0;
    case kArrayOpExtract:
        *slot = inside ? array.TakeOutAt(index) : nullptr;
        return 0;
    case kArrayOpRead:
        *slot = inside ? array.At(index) : nullptr;
        return 0;
    default:
        return 0;
    }
}

}  // namespace

int32_t MPtrArrayAccessor(int32_t code, cObject** slot, cMPtrArrayBase& array, int32_t index)
{
    return PtrArrayAccessor(code, slot, array, index);
}

int32_t SPtrArrayAccessor(int32_t code, cObject** slot, cSPtrArrayBase& array, int32_t index)
{
    return PtrArrayAccessor(code, slot, array, index);
}
