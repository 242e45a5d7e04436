#pragma once
// Vertex formats (one stream's elements and stride) and vertex declarations (the formats of the
// streams a draw reads), the render-side twins of the game-side format and declaration, and the
// tables that turn engine element types and usages into Direct3D 9 declaration values.
// Formats register with the platform while they live; the platform shares equal formats and
// declarations (cRIPlatformWDX9::FindOrCreateVertexFormat / FindOrCreateVertexDeclaration).

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"
#include "host/d3d9/d3d9_fwd.h"

#include <cstdint>

struct cRIVertexElement {
    uint32_t offset;
    uint32_t type;
    uint32_t usage;
    bool operator==(const cRIVertexElement&) const = default;
};

// Byte size of an engine element type; 0 for an unknown type.
uint32_t ElementTypeBytes(uint32_t type);
// D3DDECLTYPE of an engine element type; D3DDECLTYPE_UNUSED for an unknown type.
BYTE DeclarationTypeOf(uint32_t type);
// D3DDECLUSAGE of an engine usage; 0xFF (-1, no usage) for usages 0 and 10 and unknown ones.
BYTE DeclarationUsageOf(uint32_t usage);

class cRIVertexFormat : public cObject {
    BRISOLT_CLASS(cRIVertexFormat, cObject);

public:
    // Copies the elements; the stride is the last element's offset plus its type's size.
    cRIVertexFormat(const cRIVertexElement* elements, int32_t count);
    ~cRIVertexFormat() override;

    const cArray<cRIVertexElement>& Elements() const { return m_elements; }
    uint32_t Stride() const { return m_stride; }
    bool HasElements(const cRIVertexElement* elements, int32_t count) const;

private:
    cArray<cRIVertexElement> m_elements;
    uint32_t m_stride = 0;
};

class cRIVertexDeclaration : public cObject {
    BRISOLT_CLASS(cRIVertexDeclaration, cObject);

public:
    static constexpr int32_t kMaxStreams = 16;

    // Holds a counted reference to each stream's format.
    cRIVertexDeclaration(cRIVertexFormat* const* streams, int32_t count);
    ~cRIVertexDeclaration() override;

    int32_t StreamCount() const { return m_streamCount; }
    cRIVertexFormat* Stream(int32_t i) const { return m_streams[i]; }
    bool HasStreams(cRIVertexFormat* const* streams, int32_t count) const;

private:
    cRIVertexFormat* m_streams[kMaxStreams] = {};
    int32_t m_streamCount = 0;
};

class cRIVertexDeclarationWDX9 : public cRIVertexDeclaration {
    BRISOLT_CLASS(cRIVertexDeclarationWDX9, cRIVertexDeclaration);

public:
    cRIVertexDeclarationWDX9() : cRIVertexDeclaration(nullptr, 0) {}
    // Takes over the reference to `device`.
    cRIVertexDeclarationWDX9(IDirect3DVertexDeclaration9* device, cRIVertexFormat* const* streams, int32_t count);
    ~cRIVertexDeclarationWDX9() override;

    IDirect3DVertexDeclaration9* DeviceDeclaration() const { return m_device; }

private:
    IDirect3DVertexDeclaration9* m_device = nullptr;
};

// The Direct3D 9 elements of the streams in order, usage indices counted per engine usage over
// all streams, then the end marker.
cArray<D3DVERTEXELEMENT9> BuildDeclarationElements(cRIVertexFormat* const* streams, int32_t count);
