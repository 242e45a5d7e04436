/*
 * Reads object graphs from streams. LoadFromStream picks XML, binary with a class table, or
 * compact binary without one, based on the stream mode. On the binary path, Begin resets all
 * state. ReadClassTable maps type ids to property kinds and class ids to cLoaderClass entries, and
 * ReadRoot reads the root header, makes the object or takes the target, and reads its values.
 * ReadProperties numbers each object in m_objects, then reads each stored value through the live
 * property or skips it into a scratch object; nested records recurse through ReadNestedRecord.
 * Weak references to numbers not yet read wait in m_fixups. Finish ends every load: after an error
 * it undoes what the load made, sets pending fixups to none, destroys unowned objects and lets go
 * of shared references the root does not need.
 */
#include "engine/core/serialization/object_loader.h"

#include "engine/core/io/stream.h"
#include "engine/core/memory/memory_pools.h"
#include "engine/core/object/base.h"
#include "engine/core/object/global_object.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/object/object_set.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property.h"
#include "engine/core/reflection/property_object.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_object_location.h"
#include "engine/core/reflection/shared_string_table.h"
#include "engine/core/serialization/property_all.h"
#include "engine/core/serialization/read_ahead.h"
#include "engine/core/serialization/unreachable_objects.h"

BRISOLT_REGISTER_CLASS(cObjectLoader);

namespace {

// These are the initial bucket counts given to the constructors of the loader's hash tables.
constexpr int32_t kKindBuckets = 17;
constexpr int32_t kClassBuckets = 23;
constexpr int32_t kObjectBuckets = 4091;
constexpr int32_t kFixupBuckets = 1097;

const cClassRecord* FindNamedClass(const cString& name)
{
    // A name containing an embedded NUL finds no class, since CStr would cut it short and could
    // match a shorter class name.
    return name.FindChar('\0') >= 0 ? nullptr : cClassRegistry::Global().FindClass(name.CStr());
}

// Loaded values may go into a live property only when the property is stored.
bool IsLoaded(const cProperty& property)
{
    // Owner-pointer and not-stored properties are never written by a load, even when the file
    // names them.
    return !property.HasAttribute(kPropAttrOwnerPointer) && !property.HasAttribute(kPropAttrNotStored);
}

// Calls `visit` (owner, property) for each stored property of `owner` that holds objects, going
// into embedded members instead of handing them to `visit`.
template <typename Visit>
void ForEachObjectProperty(cObject* owner, const Visit& visit)
{
    for (const cProperty* property : owner->GetClass()->Properties().Stored()) {
        if (!property->HoldsObject()) {
            continue;
        }
        // An embedded member (cPropertyMObj) is walked into, so `visit` sees that member's own
        // object properties in place of the member itself.
        if (property->IsA(cPropertyMObj::Class())) {
            if (cObject* member = property->GetObject(owner, -1)) {
                ForEachObjectProperty(member, visit);
            }
        } else {
            visit(owner, property);
        }
    }
}

// Lets go of every object the stored properties hold; an embedded member lets go of its own.
void DropHeldObjects(cObject* object)
{
    // Arrays are cleared whole, while single values are set to null.
    ForEachObjectProperty(object, [](cObject* owner, const cProperty* property) {
        if (property->IsArray()) {
            property->Clear(owner);
        } else {
            property->SetObject(owner, -1, nullptr);
        }
    });
}

// Lets go of the references to objects of `set` that the stored properties of `owner` hold, an
// embedded member's included: array elements are removed.
void DropReferencesInto(cObject* owner, const cObjectSet& set)
{
    ForEachObjectProperty(owner, [&set](cObject* holder, const cProperty* property) {
        if (!property->IsArray()) {
            if (set.Contains(property->GetObject(holder, -1))) {
                property->SetObject(holder, -1, nullptr);
            }
            return;
        }
        // The walk goes from the end so that RemoveAt does not shift elements not yet checked.
        for (int32_t i = property->GetCount(holder) - 1; i >= 0; --i) {
            if (set.Contains(property->GetObject(holder, i))) {
                property->RemoveAt(holder, i);
            }
        }
    });
}

// Lets go of the shared references to `root` that the stored properties of `owner` hold, an
// embedded member's included: nothing but the root's last release could break such a cycle.
void DropSharedReferencesTo(cObject* owner, const cObject* root)
{
    ForEachObjectProperty(owner, [root](cObject* holder, const cProperty* property) {
        // Only shared properties can hold counted references back to the root.
        if ((property->Flags() & kPropertyShared) == 0) {
            return;
        }
        const bool array = property->IsArray();
        // A single value is checked once, at index -1.
        for (int32_t i = 0, count = array ? property->GetCount(holder) : 1; i < count; ++i) {
            if (property->GetObject(holder, array ? i : -1) == root) {
                property->SetObject(holder, array ? i : -1, nullptr);
            }
        }
    });
}

template <typename T>
T* CreateScratch()
{
    // The reference taken here keeps a scratch object alive until the loader's destructor releases
    // it.
    cObject* object = cClassRecord::CreateInstance(T::Class(), 0);
    if (object != nullptr) {
        object->AddRef();
    }
    return static_cast<T*>(object);
}

std::recursive_mutex& ObjectLoadLock()
{
    // One recursive mutex, made on first use, serves every loader.
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace

// m_exclusion is built from the process-wide load lock. The two scratch objects are made once per
// loader, and every table uses pool 0.
cObjectLoader::cObjectLoader()
    : m_exclusion(ObjectLoadLock()),
      m_scratch(CreateScratch<cPropertyAll>()),
      m_readAhead(CreateScratch<cReadAhead>()),
      m_kinds(kKindBuckets, cMemoryManager::GetPool(0)),
      m_classes(kClassBuckets, cMemoryManager::GetPool(0)),
      m_objects(kObjectBuckets, cMemoryManager::GetPool(0)),
      m_fixups(kFixupBuckets, cMemoryManager::GetPool(0)),
      m_classNames(kClassBuckets, cMemoryManager::GetPool(0))
{
}

cObjectLoader::~cObjectLoader()
{
    // Reset runs first, so the root, held objects and tables are let go before the scratch objects
    // they may refer to.
    Reset();
    m_unowned.Clear();
    for (cObject* scratch : {static_cast<cObject*>(m_scratch), static_cast<cObject*>(m_readAhead)}) {
        if (scratch != nullptr) {
            scratch->Release();
        }
    }
    for (cPropertyAll* scratch : m_deeperScratch) {
        if (scratch != nullptr) {
            scratch->Release();
        }
    }
    // This table is shared by every loader, so destroying any loader empties it for all of them.
    SharedStrings().Clear();
}

cSharedStringTable& cObjectLoader::SharedStrings()
{
    static cSharedStringTable table;
    return table;
}

const cClassRecord* cObjectLoader::FindKind(const cString& name)
{
    // The same embedded-NUL rule as FindNamedClass applies here.
    if (name.FindChar('\0') >= 0) {
        return nullptr;
    }
    cString full;
    // A kind name is the property class name without its prefix: "Float" is looked up as
    // "cPropertyFloat".
    full.AssignCStr("cProperty");
    full.Append(name);
    const cClassRecord* kind = cClassRegistry::Global().FindClass(full.CStr());
    // A class that exists but does not derive from cProperty is not a kind.
    return kind != nullptr && kind->IsA(cProperty::Class(), kind) ? kind : nullptr;
}

cLoaderClass* cObjectLoader::AddClassEntry(uint32_t id, const cString& name)
{
    return AddClassEntry(id, FindNamedClass(name));
}

cLoaderClass* cObjectLoader::AddClassEntry(uint32_t id, const cClassRecord* cls)
{
    // When m_allowedBase is set, an unknown class, or one not derived from the base, gets no
    // entry, which fails the read of the class table.
    if (m_allowedBase != nullptr && (cls == nullptr || !cClassRecord::IsA(m_allowedBase, cls))) {
        return nullptr;
    }
    auto* entry = new cLoaderClass;
    entry->cls = cls;
    // A deed is made from a template (see CreateFromBase) rather than by its factory.
    entry->deed = entry->cls != nullptr && entry->cls->IsA(cDeed::Class(), entry->cls);
    // If the table does not accept the entry, the entry is freed and null is returned.
    if (m_classes.Insert(id, entry) == nullptr) {
        delete entry;
        return nullptr;
    }
    return entry;
}

// ---- whole streams ----

cObject* cObjectLoader::LoadFromStream(int pool, cStream& stream, cObject* target)
{
    const uint32_t mode = stream.GetMode();
    // Without StreamBinaryObjects the stream is XML. With StreamCompactObjects as well, there is
    // no class table and class ids are registry indexes.
    if ((mode & StreamBinaryObjects) == 0) {
        return ReadXML(pool, stream, target);
    }
    if ((mode & StreamCompactObjects) != 0) {
        return ReadBinaryWithoutClassTable(stream, pool, target);
    }
    return ReadBinary(stream, pool, target);
}

cObject* cObjectLoader::ReadBinary(cStream& stream, int pool, cObject* target)
{
    Begin(stream, pool);
    if (!ReadClassTable()) {
        return Finish(nullptr);
    }
    return ReadRoot(target);
}

cObject* cObjectLoader::ReadBinaryWithoutClassTable(cStream& stream, int pool, cObject* target)
{
    Begin(stream, pool);
    // Set after Begin, since Begin clears m_compact.
    m_compact = true;
    return ReadRoot(target);
}

cObject* cObjectLoader::ReadRoot(cObject* target)
{
    uint32_t number = 0;
    const cLoaderClass* entry = nullptr;
    // With StreamNoRootHeader the root has no header: the target's class supplies the entry, and
    // the root stays unnumbered (number 0). Without a target the load fails.
    if ((m_stream->GetMode() & StreamNoRootHeader) != 0) {
        entry = target != nullptr ? TargetClassEntry(target->GetClass()) : nullptr;
        if (entry == nullptr || !ReadAheadValues(*entry)) {
            SetError();
            return Finish(nullptr);
        }
    } else if (!ReadObjectHeader(number, entry)) {
        return Finish(nullptr);
    }
    m_target = target;
    // A target is filled in place. Otherwise the object is made from the entry's class.
    cObject* object = target != nullptr ? target : CreateObjectForClass(entry);
    if (object == nullptr) {
        return Finish(nullptr);
    }
    Hold(object, target == nullptr);
    ReadProperties(number, object, entry);
    return Finish(object);
}

void cObjectLoader::ReleaseRoot()
{
    if (m_root != nullptr) {
        // m_root is cleared before Release, so any code that runs during destruction finds no
        // root.
        cObject* root = m_root;
        m_root = nullptr;
        root->Release();
    }
}

void cObjectLoader::Hold(cObject* root, bool created)
{
    // A created root always gets the loader's reference. A caller's target gets one only if
    // nothing holds it yet; a target the caller already holds with a count of 1 is left alone.
    if (created || root->RefCount() == 0) {
        root->AddRef();
        m_root = root;
        m_rootCreated = created;
    }
}

// ---- the steps ----

void cObjectLoader::Begin(cStream& stream, int pool)
{
    Reset();
    m_stream = &stream;
    // kStreamPool means the pool the stream itself names.
    m_pool = pool == kStreamPool ? stream.GetObjectPool() : pool;
    m_compact = false;
}

void cObjectLoader::Reset()
{
    ReleaseRoot();
    m_rootCreated = false;
    ReleaseHeld();
    ClearTables();
    m_error = false;
    m_depth = 0;
    ResetXml();
}

void cObjectLoader::ClearTables()
{
    // The loader owns the class entries and deletes them before the map is emptied.
    for (cHashMapIterator<cIntHashEntry<cLoaderClass*, uint32_t>> it(m_classes); it.Next();) {
        delete it.Current().value;
    }
    m_classes.Destroy();
    m_classNames.Destroy();
    m_kinds.Destroy();
    m_objects.Destroy();
    m_fixups.Destroy();
    m_unowned.Clear();
    m_made.Clear();
    m_sharedByNumber = false;
    // Number 0 is entered as an empty reference, so it counts as known and names no object.
    m_objects.Insert(0, cWPtr());
}

bool cObjectLoader::ReadClassTable()
{
    m_compact = false;
    // The class table is a property-type section followed by class entries up to an empty name. At
    // least one class is required.
    if (!ReadPropertyTypes()) {
        SetError();
        return false;
    }
    int32_t classes = 0;
    for (;;) {
        cString name;
        if (!m_stream->ReadString(name)) {
            SetError();
            return false;
        }
        if (name.IsEmpty()) {
            break;
        }
        if (!ReadClassEntry(name)) {
            SetError();
            return false;
        }
        ++classes;
    }
    if (classes == 0) {
        SetError();
        return false;
    }
    return true;
}

bool cObjectLoader::ReadPropertyTypes()
{
    for (;;) {
        cString name;
        if (!m_stream->ReadString(name)) {
            return false;
        }
        if (name.IsEmpty()) {
            return true;
        }
        uint16_t id = 0;
        const cClassRecord* kind = FindKind(name);
        // Each kind name is followed by a U16 id. An unknown kind, or an id the table does not
        // accept, fails the table.
        if (!m_stream->ReadU16(id) || kind == nullptr || m_kinds.Insert(id, kind) == nullptr) {
            return false;
        }
    }
}

bool cObjectLoader::ReadClassEntry(const cString& name)
{
    uint16_t id = 0;
    // A class id that appears twice fails the table.
    if (!m_stream->ReadU16(id) || m_classes.Find(id) != nullptr) {
        return false;
    }
    cLoaderClass* entry = AddClassEntry(id, name);
    if (entry == nullptr) {
        return false;
    }
    for (;;) {
        cString property;
        if (!m_stream->ReadString(property)) {
            return false;
        }
        if (property.IsEmpty()) {
            return true;
        }
        uint16_t typeId = 0;
        if (!m_stream->ReadU16(typeId)) {
            return false;
        }
        // A property's type id must come from the property-type section.
        const cClassRecord* kind = m_kinds.FindOr(typeId, nullptr);
        if (kind == nullptr || !AddClassProperty(*entry, property, kind)) {
            return false;
        }
    }
}

bool cObjectLoader::AddClassProperty(cLoaderClass& entry, const cString& name, const cClassRecord* kind)
{
    cStoredProperty stored;
    stored.name = name;
    stored.kind = kind;
    // The skipper is kept even for live properties; the compact path and ReadValue use it to read
    // past values.
    stored.skipper = cPropertyAll::FindTemplate(kind);
    const cProperty* live = entry.cls != nullptr ? entry.cls->Properties().FindProperty(name) : nullptr;
    // A property is live only if it is stored and its kind is exactly the stored kind. Otherwise
    // the value is read with the kind's template and thrown away.
    if (live != nullptr && IsLoaded(*live) && live->GetClass() == kind) {
        stored.reader = live;
        stored.live = true;
        // Only the leading run of read-ahead properties is read before the object is made.
        if (live->HasAttribute(kPropAttrReadAhead) && entry.ReadAheadCount() == entry.properties.Count()) {
            stored.readAhead = cReadAhead::FindDescriptor(kind);
            if (stored.readAhead == nullptr) {
                return false;
            }
        }
    } else {
        stored.reader = stored.skipper;
        if (stored.reader == nullptr) {
            // A kind with no template cannot be skipped, so it fails the table.
            return false;
        }
    }
    return entry.properties.PushBack(std::move(stored));
}

const cLoaderClass* cObjectLoader::TargetClassEntry(const cClassRecord* cls)
{
    if (m_compact) {
        // In compact files the class's registry index serves as its id.
        return CompactClassEntry(static_cast<uint32_t>(cls->Index()));
    }
    // The entry is matched by exact class, not by IsA. If the file has no entry for the target's
    // class, null is returned and the root read fails.
    for (cHashMapIterator<cIntHashEntry<cLoaderClass*, uint32_t>> it(m_classes); it.Next();) {
        if (it.Current().value->cls == cls) {
            return it.Current().value;
        }
    }
    return nullptr;
}

// Without class table, the entry of a class is its live stored properties; a cDeed reads its
// first one ahead.
const cLoaderClass* cObjectLoader::CompactClassEntry(uint32_t index)
{
    // Compact entries are built once per load and then found in m_classes.
    if (cLoaderClass* const* known = m_classes.Find(index)) {
        return *known;
    }
    const cClassRecord* cls = cClassRegistry::Global().FindClassByIndex(static_cast<int32_t>(index));
    // Index 0 never names a class.
    cLoaderClass* entry = cls != nullptr && index != 0 ? AddClassEntry(index, cls) : nullptr;
    if (entry == nullptr) {
        return nullptr;
    }
    for (const cProperty* property : cls->Properties().Stored()) {
        cStoredProperty stored;
        stored.name = property->Name();
        stored.kind = property->GetClass();
        stored.reader = property;
        stored.skipper = cPropertyAll::FindTemplate(stored.kind);
        stored.live = true;
        if (entry->deed && entry->properties.IsEmpty()) {
            stored.readAhead = cReadAhead::FindDescriptor(stored.kind);
        }
        entry->properties.PushBack(std::move(stored));
    }
    return entry;
}

bool cObjectLoader::ReadObjectHeader(uint32_t& number, const cLoaderClass*& entry)
{
    uint16_t id = 0;
    // An object header is a U32 object number followed by a U16 class id.
    if (!m_stream->ReadU32(number) || !m_stream->ReadU16(id)) {
        SetError();
        return false;
    }
    entry = m_compact ? CompactClassEntry(id) : m_classes.FindOr(id, nullptr);
    if (entry == nullptr || !ReadAheadValues(*entry)) {
        SetError();
        return false;
    }
    return true;
}

bool cObjectLoader::ReadAheadValues(const cLoaderClass& entry)
{
    if (m_readAhead == nullptr) {
        return false;
    }
    // The read-ahead values are read straight after the header, before any object exists, so that
    // the object can be made from them.
    m_readAhead->Reset();
    for (const cStoredProperty& stored : entry.properties) {
        // The loop stops at the first property without a read-ahead descriptor, so only the
        // leading run is read here.
        if (stored.readAhead == nullptr) {
            break;
        }
        if (!stored.readAhead->Read(m_readAhead, *this)) {
            return false;
        }
    }
    return true;
}

cObject* cObjectLoader::CreateObjectForClass(const cLoaderClass* entry)
{
    if (entry == nullptr || entry->cls == nullptr) {
        return nullptr;
    }
    if (entry->deed) {
        return CreateFromBase();
    }
    const cClassRecord* cls = entry->cls;
    // Servers exist once, made by the application's instance container; a file only fills them.
    if (!cls->HasFactory() || cClassRecord::IsA(cStubContent::Class(), cls)) {
        return nullptr;
    }
    // Classes with kClassAttrCreateByReference are made through CreateInstanceInto, and m_held
    // keeps that reference until ReleaseHeld runs in Finish.
    if (!cls->Attributes().Has(kClassAttrCreateByReference)) {
        return Made(cClassRecord::CreateInstance(cls, m_pool));
    }
    cObject* object = nullptr;
    cClassRecord::CreateInstanceInto(cls, object, m_pool);
    // If the held list cannot grow, the new object is released and the load gets no object.
    if (object != nullptr && m_held.EmplaceBack(object) == nullptr) {
        object->Release();
        return nullptr;
    }
    return Made(object);
}

cObject* cObjectLoader::Made(cObject* object)
{
    // m_made records every object the load makes, so that Finish can undo or prune them. A failure
    // to record sets the error but still returns the object.
    if (object != nullptr && m_made.EmplaceBack(object) == nullptr) {
        SetError();
    }
    return object;
}

// A cDeed is made from the template that its read-ahead Base names.
cObject* cObjectLoader::CreateFromBase()
{
    cGlobalObjectManager* manager = cGlobalObjectManager::Instance();
    // The template is named by the global id in the read-ahead object. An id of 0, or no manager,
    // gives no object.
    const uint32_t id = m_readAhead->Global().id;
    cGlobalObject* found = manager != nullptr && id != 0 ? manager->FindObject(id) : nullptr;
    if (found == nullptr || !found->IsA(cBase::Class())) {
        return nullptr;
    }
    return Made(static_cast<cBase*>(found)->Instantiate(m_pool));
}

bool cObjectLoader::RegisterObject(uint32_t number, cObject* object, const cLoaderClass* entry)
{
    if (object != nullptr) {
        // m_loadingEntry exposes the record's entry to OnLoad(true) and is cleared straight
        // afterward.
        m_loadingEntry = entry;
        object->OnLoad(true, this);
        m_loadingEntry = nullptr;
    }
    if (number == 0) {
        // Unnumbered objects that nothing holds yet are remembered, and DestroyUnowned destroys
        // any that are still unheld at Finish.
        if (object != nullptr && object->RefCount() == 0) {
            m_unowned.EmplaceBack(object);
        }
        return true;
    }
    if (const cWPtr* known = m_objects.Find(number)) {
        // A known number may be registered again only for the same object. Two different objects
        // with one number fail the load.
        if (known->Get() != object) {
            SetError();
            return false;
        }
        return true;
    }
    if (m_objects.Insert(number, cWPtr(object)) == nullptr) {
        SetError();
        return false;
    }
    // Every fixup waiting on this number is applied and removed in turn. A fixup whose owner has
    // gone is simply removed.
    while (cFixup* fixup = m_fixups.Find(number)) {
        cObject* owner = fixup->owner.Get();
        // A waiting owner whose property does not accept the new object fails the load, and
        // Accepts sets the error.
        if (owner != nullptr && !Accepts(*fixup->descriptor, object)) {
            return false;
        }
        if (owner != nullptr) {
            fixup->descriptor->SetObject(owner, -1, object);
        }
        m_fixups.Remove(number);
    }
    return true;
}

bool cObjectLoader::Accepts(const cProperty& descriptor, const cObject* object)
{
    if (cObjectTargetClass::Accepts(descriptor, object)) {
        return true;
    }
    SetError();
    return false;
}

bool cObjectLoader::ReadProperties(uint32_t number, cObject* object, const cLoaderClass* entry)
{
    if (!RegisterObject(number, object, entry)) {
        return false;
    }
    // When the object is of the entry's class, the stored readers are used directly. Otherwise
    // each value is matched by name and kind on the object's own class.
    const bool sameClass = object != nullptr && entry->cls != nullptr && object->IsA(entry->cls);
    for (const cStoredProperty& stored : entry->properties) {
        if (!ReadValue(stored, object, sameClass)) {
            SetError();
            return false;
        }
    }
    if (object != nullptr) {
        // EndRecord runs only after every value has been read, so OnLoad(false) sees the complete
        // record.
        EndRecord(object);
    }
    return true;
}

void cObjectLoader::EndRecord(cObject* object)
{
    object->SetFlags(kObjectFromFile);
    // The object is marked as loaded, and any kObjectCopied flag is cleared, before OnLoad(false)
    // runs.
    object->ClearFlags(kObjectCopied);
    object->OnLoad(false, this);
}

// One stored value: into the object through the live property (or, for an object of another
// class, through its own property of that name and kind), from the read-ahead object for
// values read ahead, else into the scratch object.
bool cObjectLoader::ReadValue(const cStoredProperty& stored, cObject* object, bool sameClass)
{
    const cProperty* into = LiveTarget(stored, object, sameClass);
    // A read-ahead value was already consumed from the stream at the header, so it is copied from
    // the read-ahead object instead of being read again.
    if (stored.readAhead != nullptr) {
        CopyReadAhead(stored, into, object);
        return true;
    }
    if (into != nullptr) {
        return into->Read(object, *this);
    }
    cPropertyAll* scratch = Scratch();
    // Values with no live target go into the scratch object of the current depth through the
    // kind's template. A missing scratch or template counts as a failure.
    return scratch != nullptr && stored.skipper != nullptr && stored.skipper->Read(scratch, *this);
}

cPropertyAll* cObjectLoader::Scratch()
{
    // Each nesting depth has its own scratch object. A skipped value that holds a nested record
    // reads that record's skipped values into a deeper scratch, not into the one being filled. For
    // example, depth 2 uses m_deeperScratch[1].
    if (m_depth == 0) {
        return m_scratch;
    }
    while (m_deeperScratch.Count() < m_depth) {
        cPropertyAll* scratch = CreateScratch<cPropertyAll>();
        // If a scratch cannot be made or stored, the read fails; a new scratch that could not be
        // stored is released.
        if (scratch == nullptr || !m_deeperScratch.PushBack(scratch)) {
            if (scratch != nullptr) {
                scratch->Release();
            }
            return nullptr;
        }
    }
    return m_deeperScratch[m_depth - 1];
}

const cProperty* cObjectLoader::LiveTarget(const cStoredProperty& stored, cObject* object, bool sameClass)
{
    if (object == nullptr || !stored.live) {
        return nullptr;
    }
    if (sameClass) {
        return stored.reader;
    }
    const cProperty* own = object->GetClass()->Properties().FindProperty(stored.name);
    // For an object of another class, only a stored property with the same name and exactly the
    // same kind receives the value.
    return own != nullptr && IsLoaded(*own) && own->GetClass() == stored.kind ? own : nullptr;
}

void cObjectLoader::CopyReadAhead(const cStoredProperty& stored, const cProperty* into, cObject* object)
{
    // A global-pointer value read ahead for a deed named the template the deed was made from, so
    // it is not copied into the deed.
    const bool choseBase = stored.kind == cPropertyGPtr::Class() && object != nullptr && object->IsA(cDeed::Class());
    if (into != nullptr && !choseBase) {
        into->CopyFrom(object, m_readAhead, *stored.readAhead);
    }
}

cObject* cObjectLoader::Finish(cObject* object)
{
    if (m_error) {
        // After an error, every object the load made drops its holds, and the target lets go of
        // what the load hung on it.
        DropObjects(m_made);
        ReleaseFromTarget();
    }
    m_target = nullptr;
    ReleaseHeld();
    // References still waiting for a number that never appeared are set to none. Loading cannot
    // continue past Finish, so those numbers will never arrive.
    ResolveFixupsAsNone();
    DestroyUnowned();
    // The pruning is needed only when some shared reference was made by number, because only then
    // can made objects form a graph rather than a tree.
    if (!m_error && m_sharedByNumber) {
        ReleaseLeftBehind(object);
    }
    m_made.Clear();
    if (m_root != nullptr) {
        cObject* root = m_root;
        // A root the load created is released after an error, which destroys it unless something
        // else holds it.
        if (m_error && m_rootCreated) {
            ReleaseRoot();
        } else if (!root->GetClass()->Attributes().Has(kClassAttrCreateByReference) || m_error) {
            m_root = nullptr;
            root->DropRef();
        }
    }
    m_rootCreated = false;
    m_depth = 0;
    // After an error, null is returned even when an object or target was passed in.
    return m_error ? nullptr : object;
}

// After a failure: the caller's target lets go of what the load hung on it, the made objects
// (which hold nothing any more) and references to itself, so that nothing the load made
// outlives the load and the target is held by no more than before it.
void cObjectLoader::ReleaseFromTarget()
{
    cObject* target = m_target.Get();
    if (target == nullptr) {
        return;
    }
    // The set holds the target and every made object still alive, so that the target drops only
    // references to what this load produced.
    cObjectSet loaded;
    loaded.Add(target);
    for (const cWPtr& made : m_made) {
        if (cObject* object = made.Get()) {
            loaded.Add(object);
        }
    }
    DropReferencesInto(target, loaded);
}

// Without a shared reference by number the made objects hold one another as a tree, so what
// the root does not reach went when its last holder let go (or goes with the scratch objects).
// Shared references to the root itself (its own number, or an owner's from a nested record)
// are let go, so that the root's last release frees the graph: it comes back held by nothing
// the load made.
void cObjectLoader::ReleaseLeftBehind(cObject* root)
{
    // Holds in the scratch objects, left by skipped values, are dropped before made objects are
    // released, so that no skipped value keeps one alive.
    if (m_scratch != nullptr) {
        DropHeldObjects(m_scratch);
    }
    for (cPropertyAll* scratch : m_deeperScratch) {
        if (scratch != nullptr) {
            DropHeldObjects(scratch);
        }
    }
    ReleaseUnreachableObjects(m_made, root);
    if (root != nullptr) {
        // References the root holds to itself are dropped first, then references to the root from
        // every other made object.
        DropSharedReferencesTo(root, root);
        for (const cWPtr& made : m_made) {
            cObject* object = made.Get();
            if (object != nullptr && object != root) {
                DropSharedReferencesTo(object, root);
            }
        }
    }
    m_sharedByNumber = false;
}

void cObjectLoader::ReleaseHeld()
{
    for (const cWPtr& entry : m_held) {
        // Gone already, or a member took the object over (count -1): its owner decides its life.
        cObject* held = entry.Get();
        if (held != nullptr && held->RefCount() > 0) {
            held->Release();
        }
    }
    m_held.Clear();
}

// One reference on each counted object keeps it alive while the holds are dropped; giving them
// back destroys what nothing else holds. Owned objects (count -1) go with their owners.
void cObjectLoader::DropObjects(const cWPtrList& objects)
{
    cArray<cObject*> kept;
    for (const cWPtr& made : objects) {
        cObject* object = made.Get();
        // A count of 0 or more marks a counted object. Owned objects have a count of -1 and are
        // left to their owners.
        if (object != nullptr && object->RefCount() >= 0) {
            object->AddRef();
            // If the object cannot be kept in the list, its extra reference is given back at once.
            if (!kept.PushBack(object)) {
                object->Release();
            }
        }
    }
    // All the holds are dropped while the kept references still hold the objects, so no object is
    // destroyed halfway through this walk.
    for (const cWPtr& made : objects) {
        if (cObject* object = made.Get()) {
            DropHeldObjects(object);
        }
    }
    // Giving the kept references back destroys whatever nothing else holds.
    for (cObject* object : kept) {
        object->Release();
    }
}

void cObjectLoader::ResolveFixupsAsNone()
{
    for (cHashMapIterator<cIntHashEntry<cFixup, uint32_t>> it(m_fixups); it.Next();) {
        // An owner that has already gone is skipped.
        if (cObject* owner = it.Current().value.owner.Get()) {
            it.Current().value.descriptor->SetObject(owner, -1, nullptr);
        }
    }
    m_fixups.Destroy();
}

void cObjectLoader::DestroyUnowned()
{
    for (const cWPtr& unowned : m_unowned) {
        cObject* object = unowned.Get();
        // An object that took a reference since it was registered is left alone.
        if (object != nullptr && object->RefCount() == 0) {
            object->Destroy();
        }
    }
    m_unowned.Clear();
}

// ---- for the property kinds ----

bool cObjectLoader::TranslateClassId(uint32_t id, const cClassRecord*& cls)
{
    cls = nullptr;
    // Id 0 stands for no class and is valid.
    if (id == 0) {
        return true;
    }
    if (m_compact) {
        // In compact files the id is a registry index. Otherwise it must be a class-table entry
        // with a known class; an entry for an unknown class name gives false.
        cls = cClassRegistry::Global().FindClassByIndex(static_cast<int32_t>(id));
    } else if (const cLoaderClass* entry = m_classes.FindOr(id, nullptr)) {
        cls = entry->cls;
    }
    return cls != nullptr;
}

cObject* cObjectLoader::FindObject(uint32_t number) const
{
    // The map's Find is not const, so the const is cast away for a lookup that does not change the
    // map.
    const cWPtr* known = const_cast<cIntHashMap<cWPtr, uint32_t>&>(m_objects).Find(number);
    return known != nullptr ? known->Get() : nullptr;
}

void cObjectLoader::AddFixup(uint32_t number, cObject* owner, const cProperty& descriptor)
{
    // If the pending reference cannot be recorded, the load fails.
    if (m_fixups.Insert(number, cFixup{cWPtr(owner), &descriptor}) == nullptr) {
        SetError();
    }
}

bool cObjectLoader::ReadOwnedObject(const cProperty& descriptor, cObject* owner)
{
    uint8_t tag = 0;
    // For an owned value, tag 0 means none, and 1 or 2 mean a nested record follows. Any larger
    // tag fails.
    if (!m_stream->ReadU8(tag) || tag > 2) {
        SetError();
        return false;
    }
    if (tag != 0) {
        return ReadNestedRecord(descriptor, owner, true);
    }
    bool complete = false;
    return SetByNumber(descriptor, owner, 0, eObjectValue::Owned, complete);
}

bool cObjectLoader::ReadSharedObject(const cProperty& descriptor, cObject* owner)
{
    uint8_t tag = 0;
    uint32_t number = 0;
    // For a shared value, tag 0 means none, 1 means a U32 number follows, and 2 means a nested
    // record follows.
    if (!m_stream->ReadU8(tag) || tag > 2 || (tag == 1 && !m_stream->ReadU32(number))) {
        SetError();
        return false;
    }
    if (tag == 2) {
        return ReadNestedRecord(descriptor, owner, false);
    }
    bool complete = false;
    return SetByNumber(descriptor, owner, number, eObjectValue::Shared, complete);
}

bool cObjectLoader::ReadObjectReference(const cProperty& descriptor, cObject* owner)
{
    uint8_t tag = 0;
    uint32_t number = 0;
    // A weak reference is either none (tag 0) or a number (tag 1). It never carries a record.
    if (!m_stream->ReadU8(tag) || tag > 1 || (tag == 1 && !m_stream->ReadU32(number))) {
        SetError();
        return false;
    }
    bool complete = false;
    return SetByNumber(descriptor, owner, number, eObjectValue::Reference, complete);
}

bool cObjectLoader::SetByNumber(const cProperty& descriptor, cObject* owner, uint32_t number, eObjectValue kind,
                                bool& complete)
{
    complete = false;
    if (number == 0) {
        // An owned none for a property with kPropAttrKeepArrayCount leaves the existing element in
        // place. Every other none sets or inserts null.
        if (kind != eObjectValue::Owned || !descriptor.HasAttribute(kPropAttrKeepArrayCount)) {
            complete = descriptor.SetOrInsertObject(nullptr, owner);
        }
        return !m_error;
    }
    // An owned value may never be given by number, since the object belongs to its record.
    if (kind == eObjectValue::Owned) {
        SetError();
        return false;
    }
    // A number can be known while its object is already gone, so known and the lookup result are
    // kept apart.
    const bool known = m_objects.Find(number) != nullptr;
    cObject* object = FindObject(number);
    if (!Accepts(descriptor, object)) {
        return false;
    }
    if (kind == eObjectValue::Reference) {
        // The reference is set even when the number is unread, in which case it is null for now.
        // The fixup fills it in once the number registers.
        descriptor.SetObject(owner, -1, object);
        if (!known) {
            AddFixup(number, owner, descriptor);
        }
        return !m_error;
    }
    // An object a member owns cannot also be shared: its owner destroys it regardless.
    if (!known || (object != nullptr && object->RefCount() < 0)) {
        SetError();
        return false;
    }
    complete = descriptor.SetOrInsertObject(object, owner);
    // Shared references made by number mean the graph may not be a tree, which makes
    // ReleaseLeftBehind run at Finish.
    m_sharedByNumber = m_sharedByNumber || object != nullptr;
    return !m_error;
}

// A nested record: its header, the object (made, or with attribute 20 the one the property
// holds), set on the owner before its values are read, so that the owner holds it whatever
// happens next.
bool cObjectLoader::ReadNestedRecord(const cProperty& descriptor, cObject* owner, bool owned)
{
    uint32_t number = 0;
    const cLoaderClass* entry = nullptr;
    if (!ReadObjectHeader(number, entry)) {
        return false;
    }
    cObject* object = nullptr;
    bool complete = false;
    if (!PlaceNestedObject(descriptor, owner, entry, owned, object, complete)) {
        return false;
    }
    // The depth raised around the nested read selects the scratch object and bounds nesting
    // through kMaxNesting.
    ++m_depth;
    const bool read = ReadProperties(number, object, entry);
    --m_depth;
    return read && !m_error;
}

bool cObjectLoader::PlaceNestedObject(const cProperty& descriptor, cObject* owner, const cLoaderClass* entry, bool owned,
                                      cObject*& object, bool& complete)
{
    complete = false;
    object = nullptr;
    // The root reads at depth 0, so kMaxNesting nested levels load and the next level fails.
    if (m_depth >= kMaxNesting) {
        SetError();
        return false;
    }
    // An owned value in a property with kPropAttrKeepArrayCount reuses the existing element of the
    // record's class. If there is none and the property lacks kPropAttrCreateMissing, the object
    // stays null and its values are skipped.
    if (owned && descriptor.HasAttribute(kPropAttrKeepArrayCount)) {
        static const cString kNoName;
        object = descriptor.FindExistingElement(owner, entry->cls, kNoName);
        if (object != nullptr || !descriptor.HasAttribute(kPropAttrCreateMissing)) {
            return true;
        }
    }
    object = CreateObjectForClass(entry);
    // A class that cannot be made here (no factory, a stub, a deed without a template) is not an
    // error: its values are read into scratch.
    if (object == nullptr) {
        return true;
    }
    if (!Accepts(descriptor, object)) {
        // Made for nothing: gone now, or (class attribute 7) with the held list at the end.
        if (object->RefCount() == 0) {
            object->Destroy();
        }
        object = nullptr;
        return false;
    }
    // The object is placed on the owner before its values are read, so the owner already holds it
    // if reading fails.
    complete = descriptor.SetOrInsertObject(object, owner);
    return true;
}
