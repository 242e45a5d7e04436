#pragma once
// cRIRenderTarget: the render twin of a render target: a surface of its own, or the level 0 of
// its texture, or (context-buffer switch) the back or depth buffer surface of an output
// context, which the context hands it. Registered with the platform while it lives.

#include "engine/core/object/named_object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/render/platform/ri_image.h"
#include "engine/render/platform/ri_texture.h"

#include <cstdint>

struct cRIRenderTargetDesc {
    cString name;
    uint32_t value = 0;
    cObject* owner = nullptr;           // the output context for a context's buffer
    bool contextBuffer = false;
    cRIImage* surface = nullptr;        // the twin of the description's surface, or null
    cRIImageDesc surfaceDesc;
    cRITexture* texture = nullptr;      // the twin of the description's texture, or null
    cRITextureDesc textureDesc;
};

class cRIRenderTarget : public cNamedObject {
    BRISOLT_CLASS(cRIRenderTarget, cNamedObject);

public:
    // Takes the texture; without the context-buffer switch also the surface, or, when there is
    // none and the surface is multisampled or there is no texture, a new surface of the
    // platform's from the surface description.
    explicit cRIRenderTarget(const cRIRenderTargetDesc& desc);
    ~cRIRenderTarget() override;

    // The surface a context hands its buffer target (referenced).
    void SetSurface(cRIImage* surface);

    cObject* Owner() const { return m_owner.Get(); }
    bool IsContextBuffer() const { return m_contextBuffer; }
    cRIImage* Surface() const { return m_surface; }
    cRITexture* Texture() const { return m_texture; }
    uint32_t Value() const { return m_value; }
    // The surface drawn into: the own one, else level 0 of the texture; null without either.
    IDirect3DSurface9* DrawSurface() const;
    // The drawn surface's size; 0 x 0 without one.
    void DrawSize(int32_t* width, int32_t* height) const;

private:
    cWPtr m_owner;
    bool m_contextBuffer;
    cRIImage* m_surface = nullptr;     // counted
    cRITexture* m_texture = nullptr;   // counted
    uint32_t m_value;
};
