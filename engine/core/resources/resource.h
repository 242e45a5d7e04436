#pragma once
// Resources: named pieces of game data that the engine loads once and shares. Every kind is a
// class below cResource, most below cFileResource; the kinds belong to the subsystems that use
// them. Resources enter the resource manager through package reads.
//
// Name and key: the name is always lower case (A-Z only). The key is the zlib CRC-32 (initial
// value 0) of the name's bytes, 0 for an empty name; it is the word cGlobalObject holds as the
// global id, and a non-zero key files the resource in the global object manager's name table.
// A resource whose key is 0 gets a generated global id at Init, like any global object.
//
// Header bits of a resource (bits 0x400 and up of the object header belong to derived classes):
// 0x0800 language-dependent file, 0x1000 platform-dependent file (GetLocalizedName inserts the
// running codes), 0x8000 the kind loads its content from a stream, 0x40000 the resource is
// filled by language (SetLanguage) instead of from its package payload.
//
// Properties: Name (re-declared, flag attribute 3), PackageID (int, flag attribute 3, through
// SetPackageID), after cGlobalObject's GlobalID.

#include "engine/core/object/global_object.h"

#include <cstdint>

class cStream;

enum : uint32_t {
    kResourceLanguageDependent = 0x0800,
    kResourcePlatformDependent = 0x1000,
    kResourceStreamed = 0x8000,
    kResourceFilledByLanguage = 0x40000,
};

class cResource : public cGlobalObject {
    BRISOLT_CLASS(cResource, cGlobalObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cResource() = default;
    // Takes the key out of the name table; cGlobalObject takes the id out of the object table.
    ~cResource() override;

    // Stores the lower-cased name; the old key leaves the name table (and the object table, where
    // a generated id was filed) and the new key is filed. Two resources of one name are both
    // kept: a lookup by key finds the one filed first.
    void SetName(const cString& name) override;
    // A new id (a stored GlobalID read after the Name) takes the resource's entry under the old
    // key out of the name table, so that no entry outlives the word it was filed under.
    void SetGlobalID(uint32_t id) override;

    // The zlib CRC-32 (initial value 0) of the name's bytes as given; 0 for an empty name.
    static uint32_t ComputeResourceKey(const cString& name);

    // The lower-cased name with the running platform code (bit 0x1000) and language code (bit
    // 0x0800) inserted before its extension.
    virtual cString GetLocalizedName() const;
    // The kind's loaded content object; none for the base.
    virtual cObject* GetContent();
    // Bytes of the resource's file; 0 for the base.
    virtual uint32_t GetFileSize();
    virtual void SetPackageID(int32_t id);
    // Kinds (re)create an empty content object; nothing for the base.
    virtual void ResetContent();
    // Kinds release their content; nothing for the base.
    virtual void Unload();
    // Kinds read their content from the stream, which holds exactly their payload. False when
    // the payload is damaged: the resource then keeps no half-read content. True for the base.
    virtual bool Load(cStream& stream);
    // Kinds filled by language (bit 0x40000) pick their content; nothing for the base.
    virtual void SetLanguage(int32_t platform, int32_t language);

    uint32_t GetKey() const { return m_globalId; }
    int32_t GetPackageID() const { return m_packageId; }

protected:
    int32_t m_packageId = 0;
};

// A resource backed by a file of the file system.
class cFileResource : public cResource {
    BRISOLT_CLASS(cFileResource, cResource);

public:
    // The low 32 bits of the size the file system reports for the lower-cased name; 0 when it
    // does not know the name.
    uint32_t GetFileSize() override;
};
