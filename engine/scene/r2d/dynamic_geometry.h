#pragma once
// cDynamicGeometry: what the 2D and debug renderers draw from: a vertex format, its one-stream
// vertex declaration, and a vertex and an index buffer rewritten by their owner, all made
// through the 3D engine and held counted. Game thread only.

#include <cstdint>

class c3DIndexBuffer;
class c3DVertexBuffer;
class c3DVertexDeclaration;
class c3DVertexFormat;
struct c3DVertexFormatDesc;

class cDynamicGeometry {
public:
    cDynamicGeometry() = default;
    cDynamicGeometry(const cDynamicGeometry&) = delete;
    cDynamicGeometry& operator=(const cDynamicGeometry&) = delete;
    ~cDynamicGeometry() { Release(); }

    // Replaces what is held; false (holding what could be made) without a current 3D engine or
    // when a part cannot be made.
    bool Create(const c3DVertexFormatDesc& format, uint32_t usage, int32_t vertexCount, int32_t indexCount,
                int32_t indexFormat);
    void Release();

    c3DVertexFormat* Format() const { return m_format; }
    c3DVertexDeclaration* Declaration() const { return m_declaration; }
    c3DVertexBuffer* Vertices() const { return m_vertices; }
    c3DIndexBuffer* Indices() const { return m_indices; }

private:
    c3DVertexFormat* m_format = nullptr;
    c3DVertexDeclaration* m_declaration = nullptr;
    c3DVertexBuffer* m_vertices = nullptr;
    c3DIndexBuffer* m_indices = nullptr;
};
