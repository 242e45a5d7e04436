/*
 * Stores and resolves references to global objects and resources by their 32-bit global id, 0
 * meaning none. A cPropertyGPtr holds its target either through an object-pointer location
 * (m_location) or through a cGlobalRef pair of object and id (m_pair). Text, binary and copy
 * operations all funnel into GetObject, SetObject and StoreId. Only a pair keeps an id whose
 * object is not found, and while kPropAttrRelinkAtInit applies before the owner is initialised,
 * StoreId records just the id. The free helpers, which cPropertyGPtrArray also uses, build and
 * parse the "FFFFFFFF"-prefixed name form and look ids up through cGlobalObjectManager.
 */
#include "engine/core/reflection/property_global_ptr.h"

#include "engine/core/io/stream.h"
#include "engine/core/object/global_object.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"
#include "engine/core/text/value_text.h"

#include <zlib.h>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cPropertyGPtr);

namespace {

// The length constant must match the prefix. FindResourceNamed skips exactly this many characters
// to reach the name.
constexpr char16_t kNamePrefix[] = u"FFFFFFFF";
constexpr int32_t kNamePrefixLength = 8;

cGlobalObject* AsGlobal(cObject* object)
{
    return object != nullptr && object->IsA(cGlobalObject::Class()) ? static_cast<cGlobalObject*>(object) : nullptr;
}

const cString* NameOf(const cObject* object)
{
    return object != nullptr && object->IsA(cNamedObject::Class()) ? &static_cast<const cNamedObject*>(object)->GetName()
                                                                   : nullptr;
}

}  // namespace

uint32_t GlobalIdOf(const cObject* object)
{
    // The const_cast only lets the non-const AsGlobal be reused; the object is just read.
    const cGlobalObject* global = AsGlobal(const_cast<cObject*>(object));
    return global != nullptr ? global->GetGlobalID() : 0;
}

// Id 0 never looks anything up. The resource flag picks the manager's name table over its object
// table.
cGlobalObject* FindGlobal(uint32_t id, bool resource)
{
    cGlobalObjectManager* manager = cGlobalObjectManager::Instance();
    if (manager == nullptr || id == 0) {
        return nullptr;
    }
    return resource ? manager->FindInNames(id) : manager->FindInObjects(id);
}

// Expects text that starts with the prefix, as both callers check first. "FFFFFFFFtex/a.dds" gives
// the name "tex/a.dds", narrowed to 8-bit, then its CRC key. The name table is tried first, and
// g_findResourceByPath only when that misses and a resolver is set.
cGlobalObject* FindResourceNamed(const cStringW& text)
{
    cString name;
    name.AssignWide(text.Text() + kNamePrefixLength, text.Length() - kNamePrefixLength);
    cGlobalObject* found = FindGlobal(ResourceNameKey(name), true);
    if (found == nullptr && g_findResourceByPath != nullptr) {
        found = g_findResourceByPath(name);
    }
    return found;
}

uint32_t ResourceNameKey(const cString& name)
{
    // zlib crc32 from a start value of 0 over the name's bytes. The same name always gives the
    // same key, which is what both sides of the name table rely on.
    return static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(name.Text()), static_cast<uInt>(name.Length())));
}

cStringW NamedReferenceText(const cObject* target)
{
    // A target without a name, or a null one, gives the bare prefix.
    cStringW text(kNamePrefix);
    if (const cString* name = NameOf(target)) {
        cStringW wide;
        name->ToWide(wide);
        text.Append(wide);
    }
    return text;
}

cStringW IdText(uint32_t id)
{
    cStringW text;
    text.Format(u"%u", id);
    return text;
}

// A named target gives "car {77}". A null target gives "unknown {7}" for a non-zero id, or
// "nullptr {0}". A target that exists but has no name gives only " {77}".
cStringW ReferenceDisplayText(const cObject* target, uint32_t id)
{
    cStringW text;
    if (target != nullptr) {
        if (const cString* name = NameOf(target)) {
            name->ToWide(text);
        }
    } else {
        text = id != 0 ? u"unknown" : u"nullptr";
    }
    cStringW suffix;
    suffix.Format(u" {%u}", id);
    text.Append(suffix);
    return text;
}

cGlobalRef* cPropertyGPtr::GlobalRef(cObject* owner) const
{
    return m_pair.Get(owner);
}

uint32_t cPropertyGPtr::GetMemoryUsage(const cObject* owner, cObjectSet* visited, uint32_t mode) const
{
    const cObject* target = GetObject(owner, -1);
    return (mode & kMemoryUsageShared) != 0 && target != nullptr ? target->GetMemoryUsage(visited, mode) : 0;
}

bool cPropertyGPtr::IsEarly(const cObject* owner) const
{
    // "Early" means the relink attribute is set and the owner has not yet been initialised. During
    // that time a pair keeps only its id for Init to link.
    return HasAttribute(kPropAttrRelinkAtInit) && !owner->HasFlags(kObjectInitialised);
}

void cPropertyGPtr::FromString(cObject* owner, int32_t, const cStringW& text) const
{
    // Text without the prefix is a base-10 id and takes the same path as an id read from a stream.
    if (!text.StartsWithFFFFFFFF()) {
        StoreId(owner, U32FromText(text));
        return;
    }
    // Before Init a name is not resolved at all, and the pair is reset to an empty reference.
    if (cGlobalRef* pair = m_pair.Get(owner); pair != nullptr && IsEarly(owner)) {
        *pair = cGlobalRef();
        return;
    }
    // With a pair, SetObject stores the found resource's global id, not its name key.
    SetObject(owner, -1, FindResourceNamed(text));
}

bool cPropertyGPtr::WritesName(const cObject* owner) const
{
    // Names are written for resource references, and also for a property called "Base" on a class
    // with kClassAttrInstantiateBase.
    return HasAttribute(kPropAttrResourceByName) ||
           (owner->GetClass()->Attributes().Has(kClassAttrInstantiateBase) && Name().EqualsCStr("Base"));
}

cStringW cPropertyGPtr::ToString(const cObject* owner, int32_t) const
{
    const cObject* target = GetObject(owner, -1);
    if (target != nullptr && WritesName(owner)) {
        return NamedReferenceText(target);
    }
    // A null target writes "0". This includes a pair whose id found no object, even though its
    // binary form keeps that id.
    return IdText(GlobalIdOf(target));
}

uint32_t cPropertyGPtr::ReferenceId(const cObject* owner) const
{
    if (const cGlobalRef* pair = m_pair.Get(owner)) {
        // A linked object wins over the stored id, so an object whose id has changed is saved
        // under its current id.
        return pair->object != nullptr ? pair->object->GetGlobalID() : pair->id;
    }
    return GlobalIdOf(GetObject(owner, -1));
}

cStringW cPropertyGPtr::ToDisplayString(const cObject* owner, int32_t) const
{
    const cGlobalRef* pair = m_pair.Get(owner);
    // With a pair, the id shown is the pair's stored id, even when its object now has another.
    return ReferenceDisplayText(GetObject(owner, -1), pair != nullptr ? pair->id : ReferenceId(owner));
}

cObject* cPropertyGPtr::GetObject(const cObject* owner, int32_t) const
{
    // When both are configured, the pointer location takes precedence over the pair.
    if (m_location.IsSet()) {
        return m_location.Get(owner);
    }
    const cGlobalRef* pair = m_pair.Get(owner);
    return pair != nullptr ? pair->object : nullptr;
}

void cPropertyGPtr::SetObject(cObject* owner, int32_t, cObject* object) const
{
    if (m_location.IsSet()) {
        // A typed member holds only objects of its class: an id of another object stores none.
        m_location.Set(owner, object);
    } else if (cGlobalRef* pair = m_pair.Get(owner)) {
        // An object that is not a global object is stored as none. The id is taken from what was
        // actually stored, so the pair stays consistent.
        pair->object = AsGlobal(object);
        pair->id = GlobalIdOf(pair->object);
    }
}

bool cPropertyGPtr::Write(const cObject* owner, cObjectSaver& saver) const
{
    return WriteBinary(owner, saver.Stream());
}

bool cPropertyGPtr::Read(cObject* owner, cObjectLoader& loader) const
{
    return ReadBinary(owner, loader.Stream());
}

void cPropertyGPtr::Copy(const cObject* source, cObject* destination, cObjectCopy& context, int) const
{
    cObject* target = GetObject(source, -1);
    // FixedUpCopyOf yields the copy made for the target, or null when none was made.
    cObject* copy = context.FixedUpCopyOf(target);
    const cGlobalRef* pair = m_pair.Get(source);
    // Copying the whole pair keeps an unresolved id that a SetObject of a null object would clear.
    if (copy == nullptr && pair != nullptr) {
        *m_pair.Get(destination) = *pair;
        return;
    }
    SetObject(destination, -1, copy != nullptr ? copy : target);
}

void cPropertyGPtr::CopyFrom(cObject* destination, const cObject* source, const cProperty& sourceProperty) const
{
    // Only the source's resolved object is carried over, so an id that the source pair never
    // resolved is lost.
    SetObject(destination, -1, sourceProperty.GetObject(source, -1));
}

bool cPropertyGPtr::WriteBinary(const cObject* owner, cStream& stream) const
{
    // ReferenceId writes a pair's stored id even while its object is missing.
    return stream.WriteU32(ReferenceId(owner));
}

bool cPropertyGPtr::ReadBinary(cObject* owner, cStream& stream) const
{
    uint32_t id = 0;
    // On a short read StoreId is skipped, so the owner keeps its previous reference.
    if (!stream.ReadU32(id)) {
        return false;
    }
    StoreId(owner, id);
    return true;
}

void cPropertyGPtr::StoreId(cObject* owner, uint32_t id) const
{
    bool resource = HasAttribute(kPropAttrResourceByName);
    cGlobalRef* pair = m_pair.Get(owner);
    if (pair == nullptr) {
        // Without a pair the object is resolved at once, and an id that finds nothing stores none.
        SetObject(owner, -1, FindGlobal(id, resource));
        return;
    }
    if (IsEarly(owner)) {
        pair->object = nullptr;
    } else if (resource) {
        pair->object = FindGlobal(id, true);
    } else {
        cGlobalObjectManager* manager = cGlobalObjectManager::Instance();
        pair->object = manager != nullptr ? manager->FindObject(id) : nullptr;
    }
    // The id is stored in every pair branch, even when no object was found.
    pair->id = id;
}
