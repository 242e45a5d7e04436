/*
 * Holds a reference to each stream's format for the declaration's lifetime and mirrors the
 * declaration to a render-side twin. SetupProperties queues the twin's creation over the formats'
 * render cells. The destructor queues its destruction, or releases it directly when no queue is
 * current.
 */
#include "engine/scene/geometry/vertex_declaration.h"

#include "engine/render/commands/resource_commands.h"
#include "engine/render/commands/twin_cell.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3DVertexDeclaration);

c3DVertexDeclaration::c3DVertexDeclaration(const c3DVertexDeclarationDesc& desc) : m_desc(desc)
{
    // Clamping keeps every loop within the formats array: 20 streams become 16, and -1 becomes 0.
    m_desc.streamCount = std::clamp(m_desc.streamCount, 0, c3DVertexDeclarationDesc::kMaxStreams);
    for (int32_t i = 0; i < m_desc.streamCount; ++i) {
        if (m_desc.formats[i] != nullptr)
            m_desc.formats[i]->AddRef();
    }
}

c3DVertexDeclaration::~c3DVertexDeclaration()
{
    if (m_cell != nullptr) {
        if (cRC3DToRI* queue = cRC3DToRI::Current(); queue != nullptr)
            EnqueueDestroyVertexDeclaration(*queue, m_cell);
        else
            ReleaseTwinAndFreeCell(m_cell);
    }
    for (int32_t i = 0; i < m_desc.streamCount; ++i) {
        if (m_desc.formats[i] != nullptr)
            m_desc.formats[i]->Release();
    }
}

void c3DVertexDeclaration::SetupProperties(int flag)
{
    cObject::SetupProperties(flag);
    cRC3DToRI* queue = AllocateTwinCell(m_cell);
    if (queue == nullptr)
        return;
    // Zero-filled, so slots past streamCount stay null.
    cRIHandleCell* formatCells[c3DVertexDeclarationDesc::kMaxStreams] = {};
    for (int32_t i = 0; i < m_desc.streamCount; ++i)
        formatCells[i] = m_desc.formats[i] != nullptr ? m_desc.formats[i]->RenderCell() : nullptr;
    EnqueueCreateVertexDeclaration(*queue, m_cell, formatCells, m_desc.streamCount);
}
