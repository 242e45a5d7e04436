/*
 * Implements the owned and shared pointer-array properties as one template over the array base,
 * with kOwned choosing the behaviour at compile time. Each operation either forwards to the
 * owner's accessor with an op code, an index and an object slot, or works on the array member
 * directly with its own range checks. The namespace helpers pick the per-base store and empty
 * calls by overload. Write, Read and Copy are built from GetCount, GetObject, InsertObjectAt and
 * Clear, so they take the same paths as single edits.
 */
#include "engine/core/reflection/property_pointer_array.h"

#include "engine/core/io/stream.h"
#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyMPtrArray);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertySPtrArray);

namespace {

// Element `index` becomes the object: an owned array destroys a different old element and marks
// the new one owned; a shared one releases the old and references the new.
void Store(cMPtrArrayBase& array, int32_t index, cObject* object)
{
    cObject* old = array.At(index);
    if (old == object) {
        return;
    }
    // Stored before the old element is destroyed, so the array never holds a destroyed element. An
    // identical object returned above and is neither destroyed nor re-marked.
    array.StoreAt(index, object);
    if (old != nullptr) {
        old->Destroy();
    }
    if (object != nullptr) {
        object->MarkMemberOwned();
    }
}

void Store(cSPtrArrayBase& array, int32_t index, cObject* object)
{
    // The shared array's SetAt applies its own reference rules.
    array.SetAt(index, object);
}

void Empty(cMPtrArrayBase& array)
{
    array.ResizeRange(0);
}

void Empty(cSPtrArrayBase& array)
{
    array.Resize(0);
}

}  // namespace

template <typename Array>
int32_t cPropertyObjectArray<Array>::GetCount(const cObject* owner) const
{
    // The accessor is asked with index 0 and no slot, and its return value is the count.
    return m_accessor != nullptr ? Access(owner, kArrayOpCount, 0, nullptr) : m_array.Get(owner)->Count();
}

template <typename Array>
int32_t cPropertyObjectArray<Array>::GetCapacity(const cObject* owner) const
{
    return m_accessor != nullptr ? Access(owner, kArrayOpCapacity, 0, nullptr) : m_array.Get(owner)->Capacity();
}

template <typename Array>
void cPropertyObjectArray<Array>::Reserve(cObject* owner, int32_t count) const
{
    if (m_accessor != nullptr) {
        Access(owner, kArrayOpReserve, count, nullptr);
    } else {
        m_array.Get(owner)->Reserve(count);
    }
}

template <typename Array>
void cPropertyObjectArray<Array>::Clear(cObject* owner) const
{
    if (m_accessor != nullptr) {
        // The accessor path falls back to the generic cProperty clear.
        cProperty::Clear(owner);
    } else {
        Empty(*m_array.Get(owner));
    }
}

template <typename Array>
uint32_t cPropertyObjectArray<Array>::GetMemoryUsage(const cObject* owner, cObjectSet* visited, uint32_t mode) const
{
    if (!CountsObjects(*this, mode)) {
        return 0;
    }
    int32_t count = GetCount(owner);
    // Four bytes are counted per slot, even for null elements. One element of instance size S
    // gives S + 4; two slots with one null give S + 8.
    uint32_t bytes = 4 * static_cast<uint32_t>(count);
    for (int32_t i = 0; i < count; ++i) {
        if (const cObject* element = GetObject(owner, i)) {
            bytes += element->GetMemoryUsage(visited, mode);
        }
    }
    return bytes;
}

template <typename Array>
void cPropertyObjectArray<Array>::RemoveAt(cObject* owner, int32_t index) const
{
    // The accessor receives the index unchecked; the member path ignores indices outside the
    // array.
    if (m_accessor != nullptr) {
        Access(owner, kArrayOpRemove, index, nullptr);
    } else if (InRange(owner, index)) {
        m_array.Get(owner)->RemoveAt(index);
    }
}

template <typename Array>
cObject* cPropertyObjectArray<Array>::ExtractAt(cObject* owner, int32_t index) const
{
    if (m_accessor != nullptr) {
        cObject* object = nullptr;
        // The read fills the slot with the element. The same slot then goes to the extract op, and
        // whatever it holds afterwards is returned.
        Access(owner, kArrayOpRead, index, &object);
        Access(owner, kArrayOpExtract, index, &object);
        return object;
    }
    return InRange(owner, index) ? m_array.Get(owner)->TakeOutAt(index) : nullptr;
}

template <typename Array>
cObject* cPropertyObjectArray<Array>::GetObject(const cObject* owner, int32_t index) const
{
    if (m_accessor != nullptr) {
        cObject* object = nullptr;
        Access(owner, kArrayOpRead, index, &object);
        return object;
    }
    return InRange(owner, index) ? m_array.Get(owner)->At(index) : nullptr;
}

template <typename Array>
void cPropertyObjectArray<Array>::SetObject(cObject* owner, int32_t index, cObject* object) const
{
    // An object of another class becomes null here, before either path.
    object = Holdable(object);
    if (m_accessor != nullptr) {
        // The index is not range-checked on the accessor path.
        Access(owner, kArrayOpReplace, index, &object);
    } else if (InRange(owner, index)) {
        Store(*m_array.Get(owner), index, object);
    } else {
        return;
    }
    // Only owned arrays relink the owner on a store. An out-of-range index returned above without
    // touching the object.
    if (kOwned && object != nullptr) {
        cObject::SetOwner(object, owner);
    }
}

template <typename Array>
void cPropertyObjectArray<Array>::InsertObjectAt(cObject* owner, int32_t index, cObject* object) const
{
    object = Holdable(object);
    if (object == nullptr && HasAttribute(kPropAttrIgnoreNullInsert)) {
        return;
    }
    // An index equal to the count is also outside. With 2 elements, both 2 and 9 become -1 and the
    // object is appended.
    if (!InRange(owner, index)) {
        index = -1;
    }
    if (m_accessor != nullptr) {
        Access(owner, kArrayOpInsert, index, &object);
    } else if (!m_array.Get(owner)->InsertAt(index, object)) {
        // A failed insert returns before the owner link is made.
        return;
    }
    // Unlike SetObject, both kinds link the inserted object's owner.
    if (object != nullptr) {
        cObject::SetOwner(object, owner);
    }
}

template <typename Array>
bool cPropertyObjectArray<Array>::Write(const cObject* owner, cObjectSaver& saver) const
{
    const int32_t count = GetCount(owner);
    bool written = saver.Stream().WriteU32(static_cast<uint32_t>(count));
    // The loop stops at the first failed element, so false can mean the stream ends partway
    // through the elements.
    for (int32_t i = 0; written && i < count; ++i) {
        const cObject* element = GetObject(owner, i);
        written = kOwned ? saver.WriteOwnedObject(element) : saver.WriteSharedObject(element);
    }
    return written;
}

template <typename Array>
bool cPropertyObjectArray<Array>::Read(cObject* owner, cObjectLoader& loader) const
{
    uint32_t count = 0;
    if (!loader.Stream().ReadU32(count)) {
        return false;
    }
    // The count is read before any change, so a stream that cannot supply it leaves the array as
    // it was.
    PrepareRead(owner, count, loader.Stream());
    for (uint32_t i = 0; i < count; ++i) {
        if (!(kOwned ? loader.ReadOwnedObject(*this, owner) : loader.ReadSharedObject(*this, owner))) {
            // Elements read before a failure stay in the array.
            return false;
        }
    }
    return true;
}

template <typename Array>
bool cPropertyObjectArray<Array>::ReadElement(cObject* owner, cObjectLoader& loader, const cString& element) const
{
    return kOwned ? loader.ReadOwnedElement(*this, owner, element) : loader.ReadSharedElement(*this, owner, element);
}

template <typename Array>
void cPropertyObjectArray<Array>::PrepareRead(cObject* owner, uint32_t count, cStream& stream) const
{
    // Only owned arrays keep their elements; a shared array with this attribute is still cleared.
    if (kOwned && HasAttribute(kPropAttrKeepArrayCount)) {
        for (int32_t i = 0, held = GetCount(owner); i < held; ++i) {
            if (cObject* element = GetObject(owner, i)) {
                element->ClearFlags(kObjectFromFile);
            }
        }
        return;
    }
    Clear(owner);
    // Each element takes at least its tag byte.
    Reserve(owner, stream.ReservableCount(count, 1));
}

template <typename Array>
void cPropertyObjectArray<Array>::Copy(const cObject* source, cObject* destination, cObjectCopy& context, int) const
{
    if (HasAttribute(kPropAttrCopyIntoExisting)) {
        CopyIntoExisting(source, destination, context);
        return;
    }
    // The destination is emptied first, so the kind's removal rules apply to its old elements.
    Clear(destination);
    int32_t count = GetCount(source);
    Reserve(destination, count);
    for (int32_t i = 0; i < count; ++i) {
        // Insertion applies the class filter and kPropAttrIgnoreNullInsert. With that attribute, a
        // source element without a copy is skipped and later copies move to lower indices.
        InsertObjectAt(destination, -1, context.FixedUpCopyOf(GetObject(source, i)));
    }
}

template <typename Array>
void cPropertyObjectArray<Array>::CopyIntoExisting(const cObject* source, cObject* destination,
                                                   cObjectCopy& context) const
{
    int32_t count = GetCount(source);
    for (int32_t i = 0; i < count; ++i) {
        const cObject* element = GetObject(source, i);
        cObject* copy = context.CopyOf(element);
        // A copy is stored only into an existing, empty slot; indices past the destination's count
        // are not appended.
        if (copy != nullptr && InRange(destination, i) && GetObject(destination, i) == nullptr) {
            SetObject(destination, i, copy);
        }
        // FixUp runs for every source element, whether or not a copy was made or stored.
        context.FixUp(element);
    }
}

// Both array bases are instantiated here, matching the extern declarations in the header.
template class cPropertyObjectArray<cMPtrArrayBase>;
template class cPropertyObjectArray<cSPtrArrayBase>;
