/*
 * Binds colour and depth targets through the device state cache. Every call first copies each
 * currently bound target's own surface into its texture. Slots that change are then rebound. A new
 * target 0 updates "invRT0Size" from its draw size. Finally, any texture stage that samples one of
 * the new colour targets' textures is emptied.
 */
#include "engine/render/draw/render_targets.h"

#include "engine/render/draw/well_known_constants.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/ri_render_target.h"
#include "engine/render/shaders/shader_const_server.h"

namespace {

constexpr int32_t kColourTargets = cRIDeviceStateCache::kColourTargets;

// The cache holds bound targets as objects; only this file's calls bind them, always as
// cRIRenderTarget.
cRIRenderTarget* BoundTarget(const cRIDeviceStateCache& cache, int32_t index)
{
    return static_cast<cRIRenderTarget*>(cache.RenderTarget(index));
}

// A bound target with a surface of its own copies it into level 0 of its texture.
void Resolve(cRIPlatformWDX9& platform, const cRIRenderTarget& target)
{
    cRITexture* texture = target.Texture();
    cRIImage* surface = target.Surface();
    // Context buffers, targets without a surface of their own (they draw straight into their
    // texture), and textures without level images have nothing to copy.
    if (target.IsContextBuffer() || surface == nullptr || texture == nullptr || texture->LevelImages().IsEmpty())
        return;
    cRIImage* level = texture->LevelImages()[0];
    // Full-surface rectangles on both sides, so StretchRect scales when the surface and level 0
    // differ in size.
    const cRIRect source{0, 0, surface->Desc().width, surface->Desc().height};
    const cRIRect destination{0, 0, level->Desc().width, level->Desc().height};
    platform.StretchRect(source, destination, surface, level);
}

void WriteInverseSize(const cRIRenderTarget& target)
{
    cRIShaderConstServer* server = cRIShaderConstServer::Current();
    int32_t width = 0;
    int32_t height = 0;
    target.DrawSize(&width, &height);
    // Skipped when there is no server or the draw size is not positive, which also keeps the
    // reciprocals finite. 64 by 32 gives {1/64, 1/32}.
    if (server == nullptr || width <= 0 || height <= 0)
        return;
    const float inverse[2] = {1.0f / float(width), 1.0f / float(height)};
    server->SetGlobalValue(server->WellKnownIndex(kConstInvRT0Size), inverse, 2);
}

}  // namespace

void SetRenderTargets(cRIPlatformWDX9& platform, cRIRenderTarget* const colour[4], cRIRenderTarget* depth)
{
    cRIDeviceStateCache& cache = platform.StateCache();
    IDirect3DDevice9* device = platform.Device();
    // Runs before any rebinding, and for unchanged slots too, so a texture always holds what was
    // drawn so far.
    for (int32_t i = 0; i < kColourTargets; ++i)
        if (const cRIRenderTarget* bound = BoundTarget(cache, i))
            Resolve(platform, *bound);
    for (int32_t i = 0; i < kColourTargets; ++i) {
        // An unchanged slot makes no device call and does not rewrite the inverse size.
        if (BoundTarget(cache, i) == colour[i])
            continue;
        cache.SetRenderTarget(device, i, colour[i], colour[i] != nullptr ? colour[i]->DrawSurface() : nullptr);
        if (i == 0 && colour[0] != nullptr)
            WriteInverseSize(*colour[0]);
    }
    // The depth target is passed on every call.
    cache.SetDepthTarget(device, depth, depth != nullptr ? depth->DrawSurface() : nullptr);
    for (int32_t stage = 0; stage < cRIDeviceStateCache::kStages; ++stage) {
        const cObject* texture = cache.Texture(stage);
        // The first match empties the stage; `break` stops the search, since the stage now samples
        // nothing.
        for (int32_t i = 0; i < kColourTargets && texture != nullptr; ++i) {
            if (colour[i] != nullptr && colour[i]->Texture() == texture) {
                cache.SetTexture(device, stage, nullptr, nullptr);
                break;
            }
        }
    }
}
