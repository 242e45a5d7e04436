#pragma once
// cShaderCacheResource: the platform's shader cache file ("<name>_pc.sbin" on the PC), variation
// entries back to back without a header. Loading keeps a copy of the bytes and hands every entry
// to each loaded shader resource whose base name occurs in the entry's key. Created by class
// name (no file kind).

#include "engine/core/io/memory_stream.h"
#include "engine/core/resources/resource.h"

class cShaderResource;

// Platform numbers of the settings' ecPlatform enumeration.
inline constexpr int32_t kPlatformPC = 1;
inline constexpr int32_t kPlatformXbox360 = 2;

class cShaderCacheResource : public cFileResource {
    BRISOLT_CLASS(cShaderCacheResource, cFileResource);

public:
    cShaderCacheResource();

    // The lower-case name without its extension, then "_pc.sbin", "_x360.sbin" or "_ps3.sbin".
    cString GetFileName(int32_t platform) const;
    // Nothing with the "BuildShaderCache" setting on. Otherwise keeps the bytes and distributes
    // the entries; stops at the first damaged entry (false), keeping what was handed out before.
    bool Load(cStream& stream) override;
    // Copies the byte code into the resource's variations unless the key is listed there.
    static bool AddEntry(const cString& key, uint32_t size, const uint8_t* byteCode, cShaderResource& resource);

    // The part of the name after the last '/', without its last five characters (".hlsl");
    // empty when five characters or fewer are left.
    static cString BaseNameOf(const cString& name);

    bool IsLoaded() const { return m_loaded; }

private:
    // Hands the kept bytes' entries to one resource; false at a damaged entry.
    bool Distribute(cShaderResource& resource);

    bool m_loaded = false;
    cMemoryStream m_bytes;
};
