#pragma once
// The root of every reflected engine class.
//
// Layout: virtual table, header word, reference count, head of the weak-pointer list.
// Header word: bits 0-4 the memory pool the object came from (copied from the current pool
// word by the constructor), then the state flags below; bits 10-31 belong to derived classes.
// Reference count: 0 when a factory returns the object; changed only with interlocked
// operations; a release that takes it from 1 to 0 destroys the object. -1 marks an object owned
// by a member of another object: releases never reach 0 from there, only the owner destroys it.
// Weak pointers, header flags and the algorithms below are not locked: they run on the thread
// that owns the objects.

#include "engine/core/reflection/class_registry.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class cObjectChecksum;
class cObjectLoader;
class cObjectSaver;
class cObjectSet;
class cString;
class cWPtr;

enum : uint32_t {
    kObjectPoolMask = 0x1F,
    kObjectFromFile = 0x20,       // read from a file by the object loader; cleared on a copy
    kObjectCopied = 0x40,         // made by a deep copy
    kObjectInitialised = 0x80,    // Init has run
    kObjectDestroyed = 0x100,     // set by the destructor on its way out
    kObjectMarked = 0x200,        // attribute resolved, template applied, or claimed by name
};

// GetMemoryUsage flags: count the objects that owned pointers hold, those that shared pointers
// hold, and also properties that hold shared references (attribute 30) and global references.
inline constexpr uint32_t kMemoryUsageOwned = 1;
inline constexpr uint32_t kMemoryUsageSharedObjects = 2;
inline constexpr uint32_t kMemoryUsageShared = 4;

class cObject {
public:
    cObject();
    cObject(const cObject&) = delete;
    cObject& operator=(const cObject&) = delete;

    // The eleven common operations, in this order in every engine class.
    virtual const cClassRecord* GetClass() const;
    // Resets the weak pointers and sets kObjectDestroyed; `delete` returns the memory to its
    // pool (ignored once the memory manager has shut down).
    virtual ~cObject();
    // Sets up the members of the class's member-object list: each non-null member becomes
    // member-owned (count -1), is set up in turn (array elements with 0, single members with
    // `flag`) and gets this object as its owner. Called with 0 right after creation through a
    // class record.
    virtual void SetupProperties(int flag);
    // Marks the object initialised, then initialises the members of the class's object-property
    // list in list order (array elements by InitArrayMembers; attribute 32 leaves a property
    // alone, 31 skips members already initialised), then re-links the global references that
    // carry attribute 26 from their stored ids. Members are initialised before the code that an
    // override runs after calling this.
    virtual void Init();
    // Deletes the object; run when the reference count reaches 0.
    virtual void Destroy();
    // A shared empty string.
    virtual const cString& GetText() const;
    // Notifications around saving, loading, checksumming and copying: begin true before, false after.
    virtual void OnSave(bool begin, cObjectSaver* saver);
    virtual void OnLoad(bool begin, cObjectLoader* loader);
    virtual void OnChecksum(bool begin, cObjectChecksum* checksum);
    virtual void OnCopy(bool begin, const cObject* source);
    // The class's instance size plus every property's share (properties with attribute 30 only
    // with kMemoryUsageShared); 0 for an object already in `visited`. A null `visited` counts
    // with a set of its own.
    virtual uint32_t GetMemoryUsage(cObjectSet* visited, uint32_t flags) const;

    void AddRef() { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            Destroy();
        }
    }
    // Decrements without destroying at 0: the caller takes over the object.
    void DropRef() { m_refCount.fetch_sub(1, std::memory_order_acq_rel); }
    int32_t RefCount() const { return m_refCount.load(std::memory_order_relaxed); }
    void SetRefCount(int32_t count) { m_refCount.store(count, std::memory_order_relaxed); }
    void MarkMemberOwned() { SetRefCount(-1); }

    uint32_t Header() const { return m_header; }
    int PoolIndex() const { return static_cast<int>(m_header & kObjectPoolMask); }
    bool HasFlags(uint32_t flags) const { return (m_header & flags) == flags; }
    void SetFlags(uint32_t flags) { m_header |= flags; }
    void ClearFlags(uint32_t flags) { m_header &= ~flags; }

    bool IsA(const cClassRecord* base) const { return cClassRecord::IsA(base, GetClass()); }

    // Nulls every weak pointer to this object and empties the list; run by the destructor.
    void ResetWeakPtrs();
    cWPtr* WeakPtrHead() const { return m_weakHead; }

    // Points the member's owner-pointer property at `owner`. Nothing when the member's class has
    // none; a null owner is stored instead when the property requires an owner class (attribute
    // 96) that the owner is not (exact) or does not derive from.
    static void SetOwner(cObject* member, cObject* owner);

    // Climbs `levels` owner pointers from `start`, then follows each '/'-separated segment of
    // `path` through the object property (or global reference) of that name; arrays do not
    // qualify. Null at the first missing owner, property or object; an empty path gives the
    // object reached by climbing.
    static cObject* ResolvePath(const char* path, cObject* start, int32_t levels);

    // Initialises the non-null elements of an object array: higher class attribute 65 first,
    // equal values in array order; with `skipInitialised`, elements whose Init has run are left.
    static void InitArrayMembers(cObject* const* elements, int32_t count, bool skipInitialised);

    // Engine objects live in memory pools. Plain `new` uses pool 0; a null result (exhausted
    // pool) skips construction.
    static void* operator new(std::size_t size) noexcept;
    static void* operator new(std::size_t size, int pool) noexcept;
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void* block) noexcept;
    static void operator delete(void* block, int pool) noexcept;
    static void operator delete(void*, void*) noexcept {}

    static cClassRecord* RegisterClass();
    static cClassRecord* Class() { return s_class; }
    static void DeclareProperties(cClassRecord&) {}

private:
    friend class cWPtr;

    void RelinkGlobalRefs();
    template <typename>
    friend struct class_registration::cRegistrar;

    static inline cClassRecord* s_class = nullptr;

    uint32_t m_header;
    std::atomic<int32_t> m_refCount{0};
    cWPtr* m_weakHead = nullptr;
};
