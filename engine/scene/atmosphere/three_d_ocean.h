#pragma once
// c3DOcean: a level's water, one node named "OceanNode" carrying one four-vertex sub-mesh drawn
// with the system ocean material. The quad is not authored: its vertex buffer (positions of
// three floats) holds nothing until the render twin rewrites it on every scene draw to cover the
// water the camera sees. Owned by the atmosphere that enables it. Main thread only.

#include "engine/render/commands/handle_cell.h"
#include "engine/scene/buffers/three_d_buffer.h"

class c3DNode;
class c3DTexture;

class c3DOcean : public c3DResource {
    BRISOLT_CLASS(c3DOcean, c3DResource);

public:
    static constexpr const char* kMaterialPath = "common/render/materials/system/ocean.mat";

    // Builds the node (set up and described), its vertex buffer and its sub-mesh.
    c3DOcean();
    // Made in pool 5, set up and initialised; one reference for the caller, null when the pool
    // is exhausted (an ocean is never without its node and sub-mesh). c3DEngine::CreateOcean
    // forwards here; the atmosphere calls it directly.
    static c3DOcean* Create();
    // Queues the twin's release, then drops the node.
    ~c3DOcean() override;

    // Makes the handle cell and queues the twin's creation.
    void SetupProperties(int flag) override;
    // The common initialisation, the node's, then links the twin to the node's twin.
    void Init() override;

    // The normal maps of the ocean material's samplers "NormalMap1" and "NormalMap2".
    void SetNormalMap1(c3DTexture* texture);
    void SetNormalMap2(c3DTexture* texture);

    c3DNode* Node() const { return m_node; }
    cRIHandleCell* RenderCell() const { return m_cell; }

private:
    c3DNode* m_node = nullptr;   // counted
    cRIHandleCell* m_cell = nullptr;
};
