/*
 * Keeps the renderer's resource declarations in a name-keyed table, each record holding one
 * counted reference to its object. The copy constructor, assignment and destructor all go through
 * SetObject, so the reference count stays balanced. Declare overwrites an existing record of the
 * same name in place, or appends to the bucket chosen by the name's hash modulo 41. Find matches
 * on hash, then length, then bytes.
 */
#include "engine/scene/renderer/renderer_resources.h"

#include "engine/scene/renderer/string_wptr_hash_map.h"

#include <algorithm>
#include <cstring>

bool IsNoResourceName(const cString& name)
{
    // An exact, case-sensitive match of four bytes, so "Null" or "null " is an ordinary name.
    return name.Length() == 4 && std::memcmp(name.Text(), "null", 4) == 0;
}

c3DRendererResourceDecl::c3DRendererResourceDecl(const c3DRendererResourceDecl& other)
{
    *this = other;
}

c3DRendererResourceDecl& c3DRendererResourceDecl::operator=(const c3DRendererResourceDecl& other)
{
    if (this == &other)
        return *this;
    // The object is read first and set last, after every plain field is copied.
    cObject* const held = other.object;
    name = other.name;
    baseName = other.baseName;
    kind = other.kind;
    width = other.width;
    height = other.height;
    mipCount = other.mipCount;
    widthDivisor = other.widthDivisor;
    heightDivisor = other.heightDivisor;
    format = other.format;
    flags = other.flags;
    index = other.index;
    SetObject(held);
    return *this;
}

c3DRendererResourceDecl::~c3DRendererResourceDecl()
{
    SetObject(nullptr);
}

void c3DRendererResourceDecl::SetObject(cObject* held)
{
    // The new reference is taken before the old one is released, so setting the object already
    // held never lets its count reach zero in between.
    if (held != nullptr)
        held->AddRef();
    if (object != nullptr)
        object->Release();
    object = held;
}

c3DRendererResourceMap::c3DRendererResourceMap()
{
    m_buckets.SetCount(kBuckets);
}

void c3DRendererResourceMap::Declare(const c3DRendererResourceDecl& declaration)
{
    // A redeclared name keeps its bucket slot and its entry count, and only its fields change.
    if (c3DRendererResourceDecl* existing = Find(declaration.name)) {
        *existing = declaration;
        return;
    }
    const uint32_t hash = NameHash31(declaration.name);
    cArray<cEntry>& bucket = m_buckets[static_cast<int32_t>(hash % kBuckets)];
    // A full bucket grows by half its count, but by at least 4: a full bucket of 10 reserves 15.
    if (bucket.Count() == bucket.Capacity())
        bucket.Reserve(bucket.Count() + std::max(4, bucket.Count() / 2));
    // The count rises only when the push reports success, so it keeps matching the entries in the
    // buckets.
    if (bucket.PushBack(cEntry{hash, declaration}))
        ++m_count;
}

c3DRendererResourceDecl* c3DRendererResourceMap::Find(const cString& name)
{
    const uint32_t hash = NameHash31(name);
    for (cEntry& entry : m_buckets[static_cast<int32_t>(hash % kBuckets)]) {
        const cString& other = entry.declaration.name;
        // The stored hash is the cheap filter; length and bytes then tell apart names that share a
        // bucket or a hash.
        if (entry.hash == hash && other.Length() == name.Length() &&
            std::memcmp(other.Text(), name.Text(), static_cast<size_t>(name.Length())) == 0)
            return &entry.declaration;
    }
    return nullptr;
}

void c3DRendererResourceMap::Clear()
{
    // The 41 buckets themselves stay, so Declare and Find can still index them after a Clear.
    for (cArray<cEntry>& bucket : m_buckets)
        bucket.SetCount(0);
    m_count = 0;
}
