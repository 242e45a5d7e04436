/*
 * Builds the render twin of a target from its description, holding counted references to an
 * optional surface image and an optional texture. A context-buffer target gets no surface at
 * construction and receives one later through SetSurface; other targets take the given surface or
 * ask the platform for a new one. The drawing queries prefer the own surface and fall back to
 * level 0 of the texture.
 */
#include "engine/render/platform/ri_render_target.h"

#include "engine/core/object/counted_slot.h"
#include "engine/render/platform/platform.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIRenderTarget);

namespace {
cRIImage* LevelZero(const cRITexture* texture)
{
    return texture != nullptr && !texture->LevelImages().IsEmpty() ? texture->LevelImages()[0] : nullptr;
}

}  // namespace

cRIRenderTarget::cRIRenderTarget(const cRIRenderTargetDesc& desc)
    : m_owner(desc.owner), m_contextBuffer(desc.contextBuffer), m_value(desc.value)
{
    SetName(desc.name);
    ReplaceCounted(m_texture, desc.texture);
    if (m_contextBuffer)
        return;
    if (desc.surface != nullptr) {
        ReplaceCounted(m_surface, desc.surface);
    } else if (desc.surfaceDesc.multiSampleType >= 2 || desc.texture == nullptr) {
        if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
            ReplaceCounted(m_surface, platform->CreateImage(desc.surfaceDesc));
    }
}

cRIRenderTarget::~cRIRenderTarget()
{
    ReleaseCounted(m_texture);
    ReleaseCounted(m_surface);
}

void cRIRenderTarget::SetSurface(cRIImage* surface)
{
    ReplaceCounted(m_surface, surface);
}

IDirect3DSurface9* cRIRenderTarget::DrawSurface() const
{
    // A multisampled target that also has a texture draws into its own surface, not the texture's
    // level.
    const cRIImage* image = m_surface != nullptr ? m_surface : LevelZero(m_texture);
    return image != nullptr ? image->Surface() : nullptr;
}

void cRIRenderTarget::DrawSize(int32_t* width, int32_t* height) const
{
    const cRIImage* image = m_surface != nullptr ? m_surface : LevelZero(m_texture);
    *width = image != nullptr ? image->Desc().width : 0;
    *height = image != nullptr ? image->Desc().height : 0;
}
