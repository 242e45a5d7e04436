#pragma once
// cResourceManager: the server that keeps the loaded resources and the package descriptors,
// reads packages and releases them.
//
// Resource list: owned (each entered resource has count -1; removing it destroys it); guarded
// by the lock for FindResource, AddResource and UnloadPackage, which any thread may call.
// Package descriptors: owned, filled from the stub content file (property
// PackageDescpiptors) before Init; no lock: packages are loaded and unloaded from one thread.
//
// Export file (".exp", big-endian, opened with StreamRead | StreamBinaryObjects, so it may start
// with the stream envelope):
//   u32 N, then N entries { u32 S1, S1 bytes: one stored resource object in the object form
//   the stream's flags select; u32 S2, S2 bytes: the payload the resource's Load reads }.
// A resource filled by language (header bit 0x40000) gets SetLanguage instead of Load.
//
// A package read is all or nothing: a short or damaged file (a size past the end, a stored
// object that does not read, a payload its Load refuses) removes every resource that read
// entered and reports failure. An entry whose class this program does not know, or that is no
// resource, is skipped. A quit requested meanwhile stops after the current entry and keeps what
// was read.
//
// Message PackageLoaded {class index of cResourceManager, 0}: sent from the manager after a DLC
// package loads, with a cVariantStack holding the package id as "int".

#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/core/resources/resource.h"

#include <cstdint>
#include <mutex>

class cPartStream;

class cResourceManager : public cStubContent {
    BRISOLT_CLASS(cResourceManager, cStubContent);

public:
    static constexpr int32_t kMessagePackageLoaded = 0;

    static void DeclareProperties(cClassRecord& record);

    cResourceManager();
    // Destroys the descriptors and any resources left.
    ~cResourceManager() override;

    // The first manager made while none was designated; null while none exists.
    static cResourceManager* Instance() { return s_instance; }

    // The common Init, then the Static packages, then the DLC packages, in descriptor order.
    void Init() override;
    // Unload on every resource in list order, then destroys them all. No lock.
    void Shutdown() override;

    // The first resource whose name has exactly these bytes; null when none.
    cResource* FindResource(const cString& name);
    // FindResource on a lower-cased copy with every "\" turned into "/".
    cResource* FindResourceByPath(const cString& path);
    // Null for an empty name; else the name table by the key of the name as given, then
    // FindResourceByPath on the manager when there is one.
    static cResource* FindResourceByName(const cString& name);
    // Enters the resource (marks it owned) unless the list holds it already.
    cResource* AddResource(cResource* resource);
    const cMPtrArray<cResource>& GetResources() const { return m_resources; }

    // The first descriptor whose name has exactly these bytes; null when none.
    cPackageDescriptor* FindPackage(const cString& name);
    cMPtrArray<cPackageDescriptor>& GetPackageDescriptors() { return m_packages; }
    // Reads the export file of the named package once. False on a requested quit, an unknown or
    // already loaded package, a file that does not open, or a damaged file (nothing kept).
    bool LoadPackage(const cString& name, int32_t platform);
    // Reads the entries of an open export stream; false on a damaged stream (nothing kept).
    bool LoadPackageResources(cStream& stream);
    // The same; the resources entered are appended (weakly) to `entered`, for UnloadResources.
    bool LoadPackageResources(cStream& stream, cWPtrList& entered);
    // Unload and destroys, last first, every listed resource the manager holds; empties the list.
    void UnloadResources(cWPtrList& resources);
    // Destroys, last first, every resource carrying the package's id or entered by its load, after
    // Unload on each. Static packages stay; a package not loaded stays unless its id is 0.
    void UnloadPackage(const cString& name);
    // Loads every DLC package not loaded yet and sends PackageLoaded for each one loaded.
    void LoadDLCPackages();

private:
    enum class eEntry { Read, Skipped, Damaged };

    void LoadStaticPackages();
    bool ReadPackageResources(cStream& stream, cArray<cResource*>& added);
    eEntry ReadEntry(cStream& stream, cPartStream& part, int32_t error, cArray<cResource*>& added);
    bool EnterResource(cResource* resource, cStream& stream, cPartStream& part, uint32_t payloadSize, int32_t error);
    void RemoveResources(const cArray<cResource*>& added);
    // Unload and destroys, last first, the resources that `entered` names (emptied) and, with
    // `byId`, those carrying `packageId`.
    void ReleaseResources(cWPtrList& entered, bool byId, int32_t packageId);
    void SendPackageLoaded(int32_t packageId);

    static inline cResourceManager* s_instance = nullptr;

    std::recursive_mutex m_lock;
    cMPtrArray<cResource> m_resources;              // storage from pool 5
    cMPtrArray<cPackageDescriptor> m_packages;      // storage from pool 5
};
