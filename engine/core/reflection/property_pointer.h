#pragma once
// The kinds of a single object pointer in the owner: owned (cPropertyMPtr), shared
// (cPropertySPtr) and weak (cPropertyWPtr).
//
// The pointer is a member (cFoo*, or cWPtr for the weak kind), a member and a setter, or a getter
// and a setter (property_object_location.h). A setter, when there is one, replaces the kind's
// own store rules below. An object that is not of the member's class (TargetClass) is stored
// as none.
// - Owned (flags 0x24, attribute 18): the object's reference count is -1 while the owner holds
//   it; storing another object destroys the old one; a stored object's owner pointer is pointed
//   at the owner.
// - Shared (flags 0x44, attribute 31): the pointer holds one reference, taken and released with
//   interlocked operations; a release that reaches 0 destroys the object.
// - Weak (flags 0x84): no reference; the pointer reads null once its target is destroyed.
//
// Stored forms (object_loader.h): owned and shared references (a tag, a number or a nested
// record), and a weak one (a tag and a number); in XML the loader's owned, shared and reference
// element readers. A file's object that is not of the pointer's class (TargetClass) fails the
// load.
//
// Deep copy: an owned or shared pointer takes the copy the context made of its object, and the
// copy gets the object's values; with attribute 29 the destination keeps its own object (the copy
// was made into it), and takes the copy only where it has none. A weak pointer follows its
// target's copy when the target was copied, else keeps the target.
//
// Declared one line each: declare.Add<cPropertyMPtr>("Body", &cFoo::m_body).

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property.h"
#include "engine/core/reflection/property_object_location.h"

class cPropertyPointer : public cProperty, public cObjectTargetClass {
public:
    cObject* GetObject(const cObject* owner, int32_t index) const override;
    const cClassRecord* TargetClass() const override { return m_location.TargetClass(); }

    const cObjectPointerLocation& Location() const { return m_location; }

protected:
    cPropertyPointer(const char* name, uint32_t flags, const cObjectPointerLocation& location);

    // The owned and shared rule of Copy above.
    void CopyMember(const cObject* source, cObject* destination, cObjectCopy& context) const;
    // The object's memory usage when `counted`, else 0.
    uint32_t MemberUsage(const cObject* owner, cObjectSet* visited, uint32_t mode, bool counted) const;

private:
    cObjectPointerLocation m_location;
};

class cPropertyMPtr : public cPropertyPointer {
    BRISOLT_CLASS(cPropertyMPtr, cProperty);

public:
    template <typename... Location>
    explicit cPropertyMPtr(const char* name, Location... location)
        : cPropertyPointer(name, kPropertyObject | kPropertyOwned, cObjectPointerLocation(location...))
    {
        Attributes().Set(kPropAttrMemberObject);
    }

    using cProperty::GetMemoryUsage;

    // The same object again only re-runs the owner link; another object destroys the old one
    // and is stored member-owned; null destroys the old one.
    void SetObject(cObject* owner, int32_t index, cObject* object) const override;
    // An owned reference.
    bool Write(const cObject* owner, cObjectSaver& saver) const override;
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    bool ReadElement(cObject* owner, cObjectLoader& loader, const cString& element) const override;
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const override;
    // The object's usage with kMemoryUsageOwned.
    uint32_t GetMemoryUsage(const cObject* owner, cObjectSet* visited, uint32_t mode) const override;
};

class cPropertySPtr : public cPropertyPointer {
    BRISOLT_CLASS(cPropertySPtr, cProperty);

public:
    template <typename... Location>
    explicit cPropertySPtr(const char* name, Location... location)
        : cPropertyPointer(name, kPropertyObject | kPropertyShared, cObjectPointerLocation(location...))
    {
        Attributes().Set(kPropAttrInitSkipInitialised);
    }

    using cProperty::GetMemoryUsage;

    // The same object again changes nothing; else the old object is released and the new one
    // referenced.
    void SetObject(cObject* owner, int32_t index, cObject* object) const override;
    // A shared reference.
    bool Write(const cObject* owner, cObjectSaver& saver) const override;
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    bool ReadElement(cObject* owner, cObjectLoader& loader, const cString& element) const override;
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const override;
    // The object's usage with kMemoryUsageSharedObjects, and with attribute 30 also
    // kMemoryUsageShared.
    uint32_t GetMemoryUsage(const cObject* owner, cObjectSet* visited, uint32_t mode) const override;
};

class cPropertyWPtr : public cPropertyPointer {
    BRISOLT_CLASS(cPropertyWPtr, cProperty);

public:
    template <typename... Location>
    explicit cPropertyWPtr(const char* name, Location... location)
        : cPropertyPointer(name, kPropertyObject | kPropertyReference, cObjectPointerLocation(location...))
    {
    }

    // Re-links the weak pointer from the old target's list to the head of the new one's.
    void SetObject(cObject* owner, int32_t index, cObject* object) const override;
    // A weak reference; one to an object read later is set when that object is read.
    bool Write(const cObject* owner, cObjectSaver& saver) const override;
    bool Read(cObject* owner, cObjectLoader& loader) const override;
    bool ReadElement(cObject* owner, cObjectLoader& loader, const cString& element) const override;
    void Copy(const cObject* source, cObject* destination, cObjectCopy& context, int pool) const override;
};

// Whether a property's objects count towards memory usage in `mode`: owned kinds with
// kMemoryUsageOwned, shared ones with kMemoryUsageSharedObjects (and with attribute 30 also
// kMemoryUsageShared).
bool CountsObjects(const cProperty& property, uint32_t mode);
