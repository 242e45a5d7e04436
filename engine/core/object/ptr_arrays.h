#pragma once
// Arrays of engine objects.
//
// cMPtrArray (owned pointers): the array owns its objects; an owned object's reference count is
// -1. Removing an element destroys it; taking it out sets its count to 0 and hands it back.
// cSPtrArray (shared pointers): every non-null element holds one reference, taken and released
// with interlocked operations; a release that reaches 0 destroys the object; taking an element
// out drops the array's reference without destroying.
// cWPtrArray: weak pointers; the storage may move because weak pointers re-link when moved.
//
// Elements are cObject pointers in a pointer array (growth +4 below 8 elements, then by half).
// The typed forms cMPtrArray<T> and cSPtrArray<T> only add casts, so property code reaches
// any of them through cMPtrArrayBase and cSPtrArrayBase, which share cObjectPtrArray. Null
// elements are allowed. Destroying an array destroys (owned) or releases (shared) its
// elements. No lock: the owner serialises access; only reference counts are interlocked.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/array_operation.h"

#include <cstdint>

// What both arrays share: the element storage, reads, and stores without reference change.
class cObjectPtrArray {
public:
    cObjectPtrArray(const cObjectPtrArray&) = delete;
    cObjectPtrArray& operator=(const cObjectPtrArray&) = delete;

    int32_t Count() const { return m_elements.Count(); }
    int32_t Capacity() const { return m_elements.Capacity(); }
    cObject* At(int32_t index) const { return m_elements[index]; }
    cObject* const* begin() const { return m_elements.begin(); }
    cObject* const* end() const { return m_elements.end(); }
    int32_t IndexOf(const cObject* object) const { return m_elements.IndexOf(const_cast<cObject*>(object)); }

    bool Reserve(int32_t n) { return m_elements.Reserve(n); }
    // Stores without any reference change.
    void StoreAt(int32_t index, cObject* object) { m_elements[index] = object; }

protected:
    explicit cObjectPtrArray(cMemoryPool* pool) : m_elements(pool) {}
    ~cObjectPtrArray() = default;

    // Inserts before `index` (0..count; -1 appends) without any reference change.
    bool InsertUncounted(int32_t index, cObject* object);
    // Closes the gap and hands the element back without any reference change.
    cObject* Detach(int32_t index);
    // Sets the count (a negative one is refused); each element cut off, the last first, leaves
    // the array before `drop` runs on it; growing adds null slots.
    bool SetCount(int32_t newCount, void (*drop)(cObject*));
    // Drops every element with `drop` and frees the storage.
    void DropAll(void (*drop)(cObject*));

private:
    cPtrArray<cObject> m_elements;
};

class cMPtrArrayBase : public cObjectPtrArray {
public:
    explicit cMPtrArrayBase(cMemoryPool* pool = nullptr) : cObjectPtrArray(pool) {}
    ~cMPtrArrayBase() { Clear(); }

    // Appends and marks the object owned.
    bool PushBack(cObject* object) { return InsertAt(-1, object); }
    // Inserts before `index` (0..count; -1 appends) and marks the object owned.
    bool InsertAt(int32_t index, cObject* object);
    // Destroys the element and closes the gap.
    void RemoveAt(int32_t index);
    // Closes the gap and hands the element back with reference count 0.
    cObject* TakeOutAt(int32_t index);
    // Shrinking destroys the elements cut off; growing adds null slots.
    bool ResizeRange(int32_t newCount);
    // Destroys every element and frees the storage.
    void Clear();
};

class cSPtrArrayBase : public cObjectPtrArray {
public:
    explicit cSPtrArrayBase(cMemoryPool* pool = nullptr) : cObjectPtrArray(pool) {}
    ~cSPtrArrayBase() { Clear(); }

    // Appends and takes a reference.
    bool PushBack(cObject* object) { return InsertAt(-1, object); }
    // Inserts before `index` (0..count; -1 appends) and takes a reference.
    bool InsertAt(int32_t index, cObject* object);
    // Nothing when the slot holds the object; else releases the old element, references the new.
    void SetAt(int32_t index, cObject* object);
    // Releases the element and closes the gap.
    void RemoveAt(int32_t index);
    // Drops the array's reference without destroying, closes the gap, returns the element.
    cObject* TakeOutAt(int32_t index);
    // Reserves the new count; shrinking releases the elements cut off, growing adds null slots.
    bool Resize(int32_t newCount);
    // Releases every element and frees the storage.
    void Clear();
};

// The typed forms only add casts: property code reaches both through their bases.
template <typename Base, typename T>
class cTypedPtrArray : public Base {
public:
    using Base::Base;
    T* operator[](int32_t index) const { return static_cast<T*>(this->At(index)); }
    T* TakeOutAt(int32_t index) { return static_cast<T*>(Base::TakeOutAt(index)); }
};

template <typename T = cObject>
using cMPtrArray = cTypedPtrArray<cMPtrArrayBase, T>;
template <typename T = cObject>
using cSPtrArray = cTypedPtrArray<cSPtrArrayBase, T>;

// Weak pointers re-link when the storage moves (Reserve) and unlink when removed or cleared;
// assigning a range of targets is std::copy_n onto the weak pointers.
using cWPtrArray = cArray<cWPtr>;
// The same with the pointers' growth, for lists that may grow long (the objects of a load).
using cWPtrList = cArray<cWPtr, cArrayGrowth::Geometric>;

// Accessors of the pointer-array properties, by operation code (array_operation.h). `slot`
// carries the object in (insert, replace) or out (extract, read). Insert gives the new index or
// -1 on failure; replace stores without any reference change; extract hands an owned element
// back with count 0 and a shared one with its count decremented; reserve gives the capacity
// afterwards. Other codes (memory included) do nothing and give 0; an index outside the array
// does nothing (reads give null).
int32_t MPtrArrayAccessor(int32_t code, cObject** slot, cMPtrArrayBase& array, int32_t index);
int32_t SPtrArrayAccessor(int32_t code, cObject** slot, cSPtrArrayBase& array, int32_t index);
