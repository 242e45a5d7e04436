/*
 * Each kind here differs only in which cProperty hooks it overrides and which flags it passes to
 * cTestKind. The float kind converts text, the float array kind counts, inserts and removes
 * elements, and the object kinds get and set object pointers. The single-value kinds ignore their
 * index argument. The array kinds forward it to their cArrayLocation. The no-op binary and copy
 * hooks in cTestKind let each subclass be built without a saver, loader or copy context.
 */
#pragma once
// Test-only property kinds standing in for the real kinds: a record with given flags, a float
// value, an array of floats and an object pointer, located through the base's value and array
// locations. Binary reading and writing and copying are not theirs to test.

#include "engine/core/reflection/property.h"

class cTestKind : public cProperty {
public:
    // The base is built from the name alone, and the flags are applied afterwards through
    // SetFlags. Leaving the argument out gives kPropertyDefault.
    explicit cTestKind(const char* name, uint32_t flags = kPropertyDefault) : cProperty(name) { SetFlags(flags); }

    bool Write(const cObject*, cObjectSaver&) const override { return true; }
    bool Read(cObject*, cObjectLoader&) const override { return true; }
    void Copy(const cObject*, cObject*, cObjectCopy&, int) const override {}
};

class cTestFloatKind : public cTestKind {
public:
    cTestFloatKind(const char* name, cValueLocation<float> location) : cTestKind(name), m_location(location) {}

    // Parses one float into a local that starts at 0.0f, then stores it through the location.
    void FromString(cObject* owner, int32_t, const cStringW& text) const override
    {
        float value = 0.0f;
        ParseFloats(text, &value, 1);
        m_location.Set(owner, value);
    }
    cStringW ToString(const cObject* owner, int32_t) const override
    {
        float value = m_location.Get(owner);
        return FloatsToString(&value, 1);
    }
    // Same read as ToString, but formatted with the one-element display helper.
    cStringW ToDisplayString(const cObject* owner, int32_t) const override
    {
        float value = m_location.Get(owner);
        return FloatsToDisplayString(&value, 1);
    }

private:
    cValueLocation<float> m_location;
};

class cTestFloatArrayKind : public cTestKind {
public:
    // kPropertyElements is fixed here, so callers cannot build this kind without the element flag.
    cTestFloatArrayKind(const char* name, cArrayLocation<float> location)
        : cTestKind(name, kPropertyElements), m_location(location)
    {
    }

    int32_t GetCount(const cObject* owner) const override { return m_location.Count(owner); }
    // The index goes straight to the location's Insert, so the location decides where the parsed
    // value lands.
    void InsertFromString(cObject* owner, int32_t index, const cStringW& text) const override
    {
        float value = 0.0f;
        ParseFloats(text, &value, 1);
        m_location.Insert(owner, index, value);
    }
    cStringW ToString(const cObject* owner, int32_t index) const override
    {
        float value = m_location.Read(owner, index);
        return FloatsToString(&value, 1);
    }
    void RemoveAt(cObject* owner, int32_t index) const override { m_location.Remove(owner, index); }

private:
    cArrayLocation<float> m_location;
};

class cTestObjectKind : public cTestKind {
public:
    // Flags default to kPropertyObject, but a caller may pass others.
    cTestObjectKind(const char* name, cValueLocation<cObject*> location, uint32_t flags = kPropertyObject)
        : cTestKind(name, flags), m_location(location)
    {
    }

    cObject* GetObject(const cObject* owner, int32_t) const override { return m_location.Get(owner); }
    void SetObject(cObject* owner, int32_t, cObject* object) const override { m_location.Set(owner, object); }

private:
    cValueLocation<cObject*> m_location;
};

class cTestObjectArrayKind : public cTestKind {
public:
    // Carries both the object and element flags. It offers only a count and read access, with no
    // setter, insertion or removal.
    explicit cTestObjectArrayKind(const char* name, cArrayLocation<cObject*> location)
        : cTestKind(name, kPropertyObject | kPropertyElements), m_location(location)
    {
    }

    int32_t GetCount(const cObject* owner) const override { return m_location.Count(owner); }
    cObject* GetObject(const cObject* owner, int32_t index) const override { return m_location.Read(owner, index); }

private:
    cArrayLocation<cObject*> m_location;
};
