/*
 * Keeps the loaded resources and the package descriptors, and reads packages into the resource
 * list. Init loads Static packages, then DLC ones unless a quit is requested. LoadPackage opens a
 * package's export file and reads its entries, each a size-prefixed stored object followed by a
 * size-prefixed payload. The resources one read enters are noted, so a damaged entry rolls all of
 * them back, and the descriptor's Entered list lets UnloadPackage release them later. m_lock, a
 * recursive mutex, guards walks and edits of the resource list.
 */
#include "engine/core/resources/resource_manager.h"

#include "engine/core/io/file.h"
#include "engine/core/io/memory_stream.h"
#include "engine/core/memory/memory_pools.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/object/object_set.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/core/resources/application_hooks.h"
#include "engine/core/resources/locale_codes.h"
#include "engine/core/serialization/object_loader.h"

#include <cstdio>

BRISOLT_REGISTER_CLASS(cResourceManager);

namespace {

constexpr int32_t kClassAttrServerFlag = 4;         // flag: tools read it
constexpr int32_t kClassAttrSaveAction = 70;        // Function: the tools' save action
constexpr int32_t kPropAttrElementClass = 68;       // String: the class of an array's elements

// Installed as g_findResourceByPath by the designated manager. It goes through Instance(), so it
// finds nothing once that manager is gone.
cGlobalObject* FindByPath(const cString& path)
{
    cResourceManager* manager = cResourceManager::Instance();
    return manager != nullptr ? manager->FindResourceByPath(path) : nullptr;
}

// A size read from the stream: false on a short read or when it passes what the stream holds.
bool ReadSize(cStream& stream, uint32_t& size)
{
    if (!stream.ReadU32(size)) {
        return false;
    }
    // A negative count of bytes left means the stream cannot tell, and then any size passes. With
    // 10 bytes left, a size of 12 fails.
    const int64_t left = stream.GetBytesLeft();
    return left < 0 || size <= static_cast<uint64_t>(left);
}

// One stored object in the form the package stream's flags select.
cObject* ReadStoredObject(cObjectLoader& loader, cStream& package, cPartStream& part)
{
    // Text form unless StreamBinaryObjects is set; with it set, StreamCompactObjects selects the
    // reader without a class table.
    const uint32_t mode = package.GetMode();
    if ((mode & StreamBinaryObjects) == 0) {
        return loader.LoadFromStream(0, part, nullptr);
    }
    if ((mode & StreamCompactObjects) != 0) {
        return loader.ReadBinaryWithoutClassTable(part, 0, nullptr);
    }
    return loader.ReadBinary(part, 0, nullptr);
}

}  // namespace

void cResourceManager::DeclareProperties(cClassRecord& record)
{
    // Static so that the address inserted into the record stays valid after this call.
    static cAttributeFunction saveAction(kClassAttrSaveAction, "cResourceManager", nullptr);
    record.Attributes().Set(kClassAttrServerFlag);
    record.Attributes().Insert(&saveAction);
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("PackageDescpiptors", &cResourceManager::m_packages)
        .Attribute<cAttributeString>("cPackageDescriptor", kPropAttrElementClass)
        .Flag(kPropAttrMemberObject);
}

cResourceManager::cResourceManager()
    : m_resources(cMemoryManager::GetPool(5))
    , m_packages(cMemoryManager::GetPool(5))
{
    // The first manager stays designated: a package or object file may name this class, and the
    // object it makes must not take the place of the server, nor clear it when it goes.
    if (s_instance == nullptr) {
        s_instance = this;
        g_findResourceByPath = &FindByPath;
    }
}

cResourceManager::~cResourceManager()
{
    // Only the designated manager clears the instance and the path hook; any other manager leaves
    // them alone.
    if (s_instance == this) {
        s_instance = nullptr;
        g_findResourceByPath = nullptr;
    }
}

void cResourceManager::Init()
{
    // Stub content is initialised before the package list is walked. DLC loads are skipped when a
    // quit was requested during the static loads.
    cStubContent::Init();
    LoadStaticPackages();
    if (!IsQuitRequested()) {
        LoadDLCPackages();
    }
}

void cResourceManager::Shutdown()
{
    for (int32_t i = 0; i < m_resources.Count(); ++i) {
        m_resources[i]->Unload();
    }
    m_resources.Clear();
}

cResource* cResourceManager::FindResource(const cString& name)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Exact, case-sensitive comparison on the stored name; the first match in list order wins.
    for (int32_t i = 0; i < m_resources.Count(); ++i) {
        if (m_resources[i]->GetName() == name) {
            return m_resources[i];
        }
    }
    return nullptr;
}

cResource* cResourceManager::FindResourceByPath(const cString& path)
{
    cString search = path;
    // Lower-cased, with backslashes turned to slashes: "Data\UI\Menu.txt" is looked up as
    // "data/ui/menu.txt".
    search.ToLower();
    search.ReplaceChar('\\', '/');
    return FindResource(search);
}

cResource* cResourceManager::FindResourceByName(const cString& name)
{
    if (name.IsEmpty()) {
        return nullptr;
    }
    // The key is computed on the name as given, so "Menu" files under a different key from "menu".
    // The path search below lower-cases, so a mixed-case name can still be found there. A filed
    // object that is not a resource also falls through to it.
    cGlobalObject* filed = FindGlobal(cResource::ComputeResourceKey(name), true);
    if (filed != nullptr && filed->IsA(cResource::Class())) {
        return static_cast<cResource*>(filed);
    }
    return s_instance != nullptr ? s_instance->FindResourceByPath(name) : nullptr;
}

cResource* cResourceManager::AddResource(cResource* resource)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // By pointer identity: adding the same resource twice keeps one entry.
    if (m_resources.IndexOf(resource) < 0) {
        m_resources.PushBack(resource);
    }
    return resource;
}

cPackageDescriptor* cResourceManager::FindPackage(const cString& name)
{
    for (int32_t i = 0; i < m_packages.Count(); ++i) {
        cPackageDescriptor* descriptor = m_packages[i];
        if (descriptor != nullptr && descriptor->GetName() == name) {
            return descriptor;
        }
    }
    return nullptr;
}

bool cResourceManager::LoadPackage(const cString& name, int32_t platform)
{
    if (IsQuitRequested()) {
        return false;
    }
    cPackageDescriptor* descriptor = FindPackage(name);
    // A package that is unknown or already loaded is not read again.
    if (descriptor == nullptr || descriptor->IsLoaded()) {
        return false;
    }
    const cString fileName = cPackageDescriptor::GetExportFileName(platform, *descriptor);
    if (fileName.IsEmpty()) {
        return false;
    }
    // A package whose file does not open or is damaged is named on standard error: what it
    // holds is missing from then on. DLC packages are optional: a missing one is no fault.
    cFile file;
    if (!file.Open(fileName, StreamRead | StreamBinaryObjects)) {
        if (descriptor->GetExportType() != kExportDLC) {
            std::fprintf(stderr, "package %s: %s cannot be opened\n", name.CStr(), fileName.CStr());
        }
        return false;
    }
    // The entries read are appended to the descriptor's Entered list, which UnloadPackage releases
    // later.
    const bool read = LoadPackageResources(file, descriptor->Entered());
    file.Close();
    if (!read) {
        if (!IsQuitRequested()) {
            std::fprintf(stderr, "package %s: %s is damaged (an entry does not read), nothing of it kept\n",
                         name.CStr(), fileName.CStr());
        }
        return false;
    }
    // Marked loaded only after every entry has read; a failure leaves the flag as it was.
    descriptor->SetLoaded(true);
    return true;
}

bool cResourceManager::LoadPackageResources(cStream& stream)
{
    cWPtrList entered;
    // The entered list here is local, so the resources stay in the manager but no package records
    // them.
    return LoadPackageResources(stream, entered);
}

bool cResourceManager::LoadPackageResources(cStream& stream, cWPtrList& entered)
{
    cArray<cResource*> added;
    if (!ReadPackageResources(stream, added)) {
        return false;
    }
    // Appends to `entered` without clearing it; reached only when the whole stream has read.
    for (cResource* resource : added) {
        entered.EmplaceBack(resource);
    }
    return true;
}

// Every resource entered is noted in `added`; a damaged stream destroys them again.
bool cResourceManager::ReadPackageResources(cStream& stream, cArray<cResource*>& added)
{
    if (IsQuitRequested()) {
        // A quit request counts as success with nothing read. One that arrives mid-loop stops the
        // loop, which also returns true and keeps the entries already entered.
        return true;
    }
    // A read error that was there before this read says nothing about the package.
    const int32_t error = stream.GetError();
    uint32_t count = 0;
    if (!stream.ReadU32(count)) {
        return false;
    }
    cPartStream part;
    for (uint32_t i = 0; i < count && !IsQuitRequested(); ++i) {
        if (ReadEntry(stream, part, error, added) == eEntry::Damaged) {
            // Rolls back every resource this read entered, not only the damaged entry's.
            RemoveResources(added);
            return false;
        }
    }
    return true;
}

// Reads one entry; the resource it holds is entered and noted in `added`.
cResourceManager::eEntry cResourceManager::ReadEntry(cStream& stream, cPartStream& part, int32_t error,
                                                     cArray<cResource*>& added)
{
    // Entry layout: a u32 size, the stored object in that many bytes, another u32 size, then the
    // payload in that many bytes.
    uint32_t descriptorSize = 0;
    if (!ReadSize(stream, descriptorSize) || !part.Open(&stream, descriptorSize)) {
        return eEntry::Damaged;
    }
    cObject* object = nullptr;
    bool damaged = false;
    {
        // The loader may hold a root until it ends: the extra reference keeps the object alive.
        cObjectLoader loader;
        object = ReadStoredObject(loader, stream, part);
        damaged = loader.HasError();
        if (object != nullptr) {
            object->AddRef();
        }
    }
    part.Close();
    uint32_t payloadSize = 0;
    // A stream error counts only when there was none before this read (error 0).
    damaged = damaged || !ReadSize(stream, payloadSize) || (error == 0 && stream.GetError() != 0);
    if (damaged || object == nullptr || !object->IsA(cResource::Class())) {
        if (object != nullptr) {
            object->Release();
        }
        // An object that is not a resource, or a null object from an undamaged read, is skipped.
        // Its payload part is opened and closed unread, and the entry reports Skipped unless that
        // raised a new stream error.
        if (damaged || !part.Open(&stream, payloadSize)) {
            return eEntry::Damaged;
        }
        part.Close();
        return error == 0 && stream.GetError() != 0 ? eEntry::Damaged : eEntry::Skipped;
    }
    auto* resource = static_cast<cResource*>(object);
    // On failure the resource is released; it was never added to the list.
    if (!EnterResource(resource, stream, part, payloadSize, error)) {
        resource->Release();
        return eEntry::Damaged;
    }
    if (!added.PushBack(resource)) {
        resource->Release();
        return eEntry::Damaged;
    }
    // Reached only once the resource is noted in `added`; AddResource then enters it in the
    // manager's list.
    resource->DropRef();
    AddResource(resource);
    return eEntry::Read;
}

// Fills and initialises the resource from its payload; false when the payload is damaged.
bool cResourceManager::EnterResource(cResource* resource, cStream& stream, cPartStream& part, uint32_t payloadSize,
                                     int32_t error)
{
    if (!part.Open(&stream, payloadSize)) {
        return false;
    }
    bool loaded = true;
    // Filled-by-language resources pick their content from the running locale and leave the
    // payload unread; others read it through Load.
    if (resource->HasFlags(kResourceFilledByLanguage)) {
        resource->SetLanguage(g_runningLocale.platform, g_runningLocale.language);
    } else {
        loaded = resource->Load(part);
    }
    part.Close();
    // Unload runs before returning false, so no half-read content is kept; Init runs only on
    // success.
    if (!loaded || (error == 0 && stream.GetError() != 0)) {
        resource->Unload();
        return false;
    }
    resource->Init();
    return true;
}

void cResourceManager::RemoveResources(const cArray<cResource*>& added)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Walks `added` backwards, unloading and removing each resource still in the list; ones
    // already gone are ignored.
    for (int32_t i = added.Count() - 1; i >= 0; --i) {
        const int32_t index = m_resources.IndexOf(added[i]);
        if (index >= 0) {
            m_resources[index]->Unload();
            m_resources.RemoveAt(index);
        }
    }
}

void cResourceManager::UnloadPackage(const cString& name)
{
    cPackageDescriptor* descriptor = FindPackage(name);
    // Static packages are never unloaded.
    if (descriptor == nullptr || descriptor->GetExportType() == kExportStatic) {
        return;
    }
    const int32_t packageId = descriptor->GetPackageID();
    // A package that is not loaded is skipped unless its id is 0; in that case resources carrying
    // id 0 are still released.
    if (!descriptor->IsLoaded() && packageId != 0) {
        return;
    }
    // With id 7, every listed resource whose PackageID is 7 goes, plus any that the last load
    // entered.
    ReleaseResources(descriptor->Entered(), true, packageId);
    descriptor->SetLoaded(false);
}

void cResourceManager::UnloadResources(cWPtrList& resources)
{
    // Releases only what the list names, with no id match.
    ReleaseResources(resources, false, 0);
}

void cResourceManager::ReleaseResources(cWPtrList& entered, bool byId, int32_t packageId)
{
    // Live targets are gathered into a set, and the weak list is cleared before the lock is taken;
    // dead weak pointers are dropped.
    cObjectSet named;
    for (const cWPtr& resource : entered) {
        if (const cObject* object = resource.Get()) {
            named.Add(object);
        }
    }
    entered.Clear();
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Walks backwards so that RemoveAt does not skip the element that slides into index i.
    for (int32_t i = m_resources.Count() - 1; i >= 0; --i) {
        cResource* resource = m_resources[i];
        if ((byId && resource->GetPackageID() == packageId) || named.Contains(resource)) {
            resource->Unload();
            m_resources.RemoveAt(i);
        }
    }
}

void cResourceManager::LoadStaticPackages()
{
    for (int32_t i = 0; i < m_packages.Count(); ++i) {
        // The quit check runs before each descriptor, so a quit stops the walk between packages.
        if (IsQuitRequested()) {
            return;
        }
        cPackageDescriptor* descriptor = m_packages[i];
        if (descriptor != nullptr && descriptor->GetExportType() == kExportStatic) {
            // Platform 0 selects the running platform's export file.
            LoadPackage(descriptor->GetName(), 0);
        }
    }
}

void cResourceManager::LoadDLCPackages()
{
    for (int32_t i = 0; i < m_packages.Count(); ++i) {
        if (IsQuitRequested()) {
            return;
        }
        cPackageDescriptor* descriptor = m_packages[i];
        if (descriptor != nullptr && descriptor->GetExportType() == kExportDLC && !descriptor->IsLoaded() &&
            LoadPackage(descriptor->GetName(), 0)) {
            SendPackageLoaded(descriptor->GetPackageID());
        }
    }
}

void cResourceManager::SendPackageLoaded(int32_t packageId)
{
    cMessageServer* server = cMessageServer::Instance();
    if (server == nullptr) {
        return;
    }
    cVariantStack payload;
    // The payload is a single int, the package id; with no message server nothing is sent.
    payload.FromInt(packageId);
    server->Send(&payload, this, cMessageType{Class()->Index(), kMessagePackageLoaded});
}
