#pragma once
// c3DRenderTarget: a render target made from its description and mirrored by a render twin:
// set-up makes the handle cell and queues the twin's creation from a copy of the description;
// destruction queues its release. The output-context buffer commands name the target by its
// cell. Main thread only.

#include "engine/core/object/weak_ptr.h"
#include "engine/platform/context/named_resource.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/render/platform/ri_image.h"
#include "engine/render/platform/ri_texture.h"

#include <cstdint>

struct c3DRenderTargetDesc {
    cString name;
    cObject* object = nullptr;               // the owner, such as the output context
    cRIHandleCell* objectCell = nullptr;     // the owner's render handle cell
    bool contextBuffer = false;              // draws into the owner context's own buffer
    uint32_t value = 0;
    cRIImageDesc surface;                    // the colour surface of its own
    cRIHandleCell* surfaceCell = nullptr;    // an existing image to draw into, or null
    cRITextureDesc texture;
    cRIHandleCell* textureCell = nullptr;    // the texture that receives the result, or null
};

class c3DRenderTarget : public c3DNamedResource {
    BRISOLT_CLASS(c3DRenderTarget, c3DNamedResource);

public:
    explicit c3DRenderTarget(const c3DRenderTargetDesc& desc);
    ~c3DRenderTarget() override;

    // Made from the description in pool 5, set up and initialised; one reference for the caller,
    // null when the pool is exhausted. c3DEngine::CreateRenderTarget forwards here; the
    // libraries below the engine call it directly.
    static c3DRenderTarget* Create(const c3DRenderTargetDesc& desc);

    // Makes the handle cell and queues the twin's creation.
    void SetupProperties(int flag) override;

    const c3DRenderTargetDesc& Desc() const { return m_desc; }
    cObject* Object() const { return m_object.Get(); }
    cRIHandleCell* RenderCell() const { return m_cell; }

private:
    c3DRenderTargetDesc m_desc;
    cWPtr m_object;
    cRIHandleCell* m_cell = nullptr;
};
