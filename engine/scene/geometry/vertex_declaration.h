#pragma once
// c3DVertexDeclaration: the vertex formats of the streams a draw reads (stream 0 first), holding
// a reference to each, mirrored to a render-side twin through a handle cell.

#include "engine/core/object/object.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/scene/geometry/vertex_format.h"

#include <cstdint>

struct c3DVertexDeclarationDesc {
    static constexpr int32_t kMaxStreams = 16;

    int32_t streamCount = 0;                          // streamCount <= kMaxStreams
    c3DVertexFormat* formats[kMaxStreams] = {};      // not held by the description
    int32_t elementCount = 0;                         // elements of all streams
};

class c3DVertexDeclaration : public cObject {
    BRISOLT_CLASS(c3DVertexDeclaration, cObject);

public:
    // Takes a reference to every stream's format; streams beyond 16 are dropped.
    explicit c3DVertexDeclaration(const c3DVertexDeclarationDesc& desc);
    // Queues the twin's destruction and drops the formats.
    ~c3DVertexDeclaration() override;

    // Makes the handle cell and queues the twin's creation over the formats' twins.
    void SetupProperties(int flag) override;

    const c3DVertexDeclarationDesc& Desc() const { return m_desc; }
    int32_t StreamCount() const { return m_desc.streamCount; }
    c3DVertexFormat* Stream(int32_t index) const { return m_desc.formats[index]; }
    cRIHandleCell* RenderCell() const { return m_cell; }

private:
    c3DVertexDeclarationDesc m_desc;
    cRIHandleCell* m_cell = nullptr;
};
