#pragma once
// The physics files.
//
// cPHResource, kind "nxb": a physics collection. Payload: a 32-bit big-endian byte count, then
// that many bytes of a collection in a form the collection utility reads. A load makes a
// template physics object (cPHActor) from it, the resource's content; with the physics server's
// SDK the collection's actors are made in the server's default scene and become the template's
// bodies. A count beyond the payload, a short read or bytes that are not a collection fail the
// load and keep the old template.
//
// cPHBResource, kind "phb": the payload's bytes as they are, for the game classes that refer to
// it; it has no content object.

#include "engine/core/containers/array.h"
#include "engine/core/resources/resource.h"

#include <cstdint>

class cPHActor;

class cPHResource : public cFileResource {
    BRISOLT_CLASS(cPHResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    cPHResource() = default;
    ~cPHResource() override;

    bool Load(cStream& stream) override;
    // Releases the template's bodies from their platform scene, then the template.
    void Unload() override;
    // The template, null until loaded.
    cObject* GetContent() override;
    cPHActor* Template() const { return m_template; }

private:
    cPHActor* m_template = nullptr;   // one reference held
};

class cPHBResource : public cFileResource {
    BRISOLT_CLASS(cPHBResource, cFileResource);

public:
    static void DeclareProperties(cClassRecord& record);

    // Every byte from the stream's position to its end; false (and nothing kept) on a read
    // error. A load replaces the bytes of the last.
    bool Load(cStream& stream) override;
    // Frees the bytes; the count becomes 0.
    void Unload() override;

    const uint8_t* Bytes() const { return m_bytes.Data(); }
    uint32_t ByteCount() const { return static_cast<uint32_t>(m_bytes.Count()); }

private:
    cArray<uint8_t> m_bytes;
};
