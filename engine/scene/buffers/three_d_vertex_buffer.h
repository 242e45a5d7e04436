#pragma once
// c3DVertexBuffer: a game-side vertex buffer (c3DBuffer) of a shared vertex format, with the
// unpack values (scale, bias) of packed elements. A shared dynamic one keeps two halves of CPU
// copy and sends each update by reference to the half just written; Resubmit sends the last
// update again.

#include "engine/core/containers/array.h"
#include "engine/scene/buffers/three_d_buffer.h"
#include "engine/scene/geometry/vertex_format.h"

#include <cstdint>

// {usage, element count, vertex format (one reference held), unpack values}.
struct c3DVertexBufferDesc {
    c3DVertexBufferDesc() = default;
    c3DVertexBufferDesc(const c3DVertexBufferDesc&) = delete;
    c3DVertexBufferDesc& operator=(const c3DVertexBufferDesc&) = delete;
    ~c3DVertexBufferDesc() { SetFormat(nullptr); }

    void SetFormat(c3DVertexFormat* vertexFormat);

    uint32_t usage = 15;
    int32_t count = 0;
    c3DVertexFormat* format = nullptr;
    cArray<cRIUnpackValue> unpack;
};

class c3DVertexBuffer : public c3DBuffer {
    BRISOLT_CLASS(c3DVertexBuffer, c3DBuffer);

public:
    static void DeclareProperties(cClassRecord& record);

    c3DVertexBuffer();
    explicit c3DVertexBuffer(const c3DVertexBufferDesc& desc);
    ~c3DVertexBuffer() override;

    // The common set-up, the handle cell, then Create when there is a format.
    void SetupProperties(int flag) override;
    void Create() override;
    // Shared dynamic buffers whose last lock started at element 0: that update again, from the
    // half it was written to.
    void Resubmit() override;

    c3DVertexFormat* Format() const { return m_format; }
    const cArray<cRIUnpackValue>& UnpackValues() const { return m_unpack; }

protected:
    uint32_t ElementSize() const override { return m_format != nullptr ? m_format->Stride() : 0; }
    bool HasHalves() const override { return IsSharedDynamic(); }

private:
    void SetFormat(c3DVertexFormat* format);

    c3DVertexFormat* m_format = nullptr;   // counted
    cArray<cRIUnpackValue> m_unpack;
};
