/*
 * A render context, in its base and Direct3D 9 forms, for one window's output. The base keeps the
 * description, a viewport covering the whole size, and referenced back- and depth-buffer render
 * targets. The DX9 form adds a counted swap chain and the two images wrapping its surfaces. Set-up
 * runs in order: TakeSwapChain, CreateBackBufferImage, then CreateDepthImage. On device loss,
 * ReleaseSurfaces empties the images and drops the chain. After the reset, SetSwapChain refills
 * the same image objects, so holders of those images keep valid pointers.
 */
#include "engine/render/platform/ri_context.h"

#include "engine/core/object/counted_slot.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/ri_image.h"
#include "engine/render/platform/ri_render_target.h"
#include "engine/render/platform/ri_viewport.h"
#include "engine/render/platform/texture_formats.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIContext);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIContextWDX9);

namespace {
constexpr uint32_t kBackBufferFlags = kMemoryDevice | kFlagColourTarget;   // 35
constexpr uint32_t kDepthBufferFlags = kMemoryDevice | kFlagDepthTarget;   // 67

// Format and size come from the surface the swap chain actually made, not from the description.
cRIImageDesc BackBufferDesc(const cString& name, const D3DSURFACE_DESC& surface)
{
    cRIImageDesc desc;
    desc.kind = kKindSurface;
    desc.name = name;
    desc.format = EngineFormatOf(surface.Format);
    desc.flags = kBackBufferFlags;
    desc.width = int32_t(surface.Width);
    desc.height = int32_t(surface.Height);
    return desc;
}

// Format, size, multisampling and the discard switch all come from the context description.
cRIImageDesc DepthBufferDesc(const cString& name, const c3DContextDesc& context)
{
    cRIImageDesc desc;
    desc.kind = kKindSurface;
    desc.name = name;
    desc.format = context.depthFormat;
    desc.flags = kDepthBufferFlags;
    desc.width = context.width;
    desc.height = context.height;
    desc.multiSampleType = context.multiSampleType;
    desc.multiSampleQuality = context.multiSampleQuality;
    desc.discard = context.depthDiscard;
    return desc;
}

cString Suffixed(const cString& name, const char* suffix)
{
    cString text(name);
    text.AppendCStr(suffix);
    return text;
}

}  // namespace

cRIContext::cRIContext(const c3DContextDesc& desc) : m_desc(desc)
{
    // Sizes the viewport at once. ResizeFullViewport tolerates a failed allocation.
    ReplaceCounted(m_fullViewport, new (5) cRIViewport());
    ResizeFullViewport();
}

cRIContext::~cRIContext()
{
    ReleaseCounted(m_fullViewport);
    ReleaseCounted(m_backBufferTarget);
    ReleaseCounted(m_depthBufferTarget);
}

void cRIContext::ResizeFullViewport()
{
    if (m_fullViewport == nullptr)
        return;
    m_fullViewport->width = m_desc.width;
    m_fullViewport->height = m_desc.height;
}

void cRIContext::SetBackBufferTarget(cRIRenderTarget* target)
{
    ReplaceCounted(m_backBufferTarget, target);
}

void cRIContext::SetDepthBufferTarget(cRIRenderTarget* target)
{
    ReplaceCounted(m_depthBufferTarget, target);
}

cRIContextWDX9::cRIContextWDX9(uintptr_t owner, const c3DContextDesc& desc) : cRIContext(desc), m_owner(owner)
{
    // Statistics are cleared before registration, and the registry decides whether this is the
    // platform's first context.
    FrameStats::Reset(m_stats);
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        platform->Registry().AddContext(this);
}

cRIContextWDX9::~cRIContextWDX9()
{
    // Leaves the registry first, so a reset running after this point no longer touches the images
    // or swap chain released below.
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current())
        platform->Registry().RemoveContext(this);
    ReleaseCounted(m_backBuffer);
    ReleaseCounted(m_depthBuffer);
    TakeSwapChain(nullptr);
}

// Takes the new reference before releasing the old one, so passing the current chain again cannot
// drop it to zero. Null just clears it.
void cRIContextWDX9::TakeSwapChain(IDirect3DSwapChain9* swapChain)
{
    if (swapChain != nullptr)
        swapChain->AddRef();
    if (m_swapChain != nullptr)
        m_swapChain->Release();
    m_swapChain = swapChain;
}

bool cRIContextWDX9::Present()
{
    // Having no swap chain counts as success.
    if (m_swapChain == nullptr)
        return true;
    // Only D3DERR_DEVICELOST returns false; other failures still return true.
    return m_swapChain->Present(nullptr, nullptr, m_desc.window, nullptr, 0) != D3DERR_DEVICELOST;
}

void cRIContextWDX9::ReleaseSurfaces()
{
    // The image objects survive; only their surfaces go, so they can be refilled after the reset.
    if (m_backBuffer != nullptr)
        m_backBuffer->ReleaseSurface();
    if (m_depthBuffer != nullptr)
        m_depthBuffer->ReleaseSurface();
    TakeSwapChain(nullptr);
}

void cRIContextWDX9::CreateBackBufferImage()
{
    IDirect3DSurface9* surface = nullptr;
    // Without a chain, or if the back buffer cannot be had, no image is made and any old one
    // stays.
    if (m_swapChain == nullptr || m_swapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface) != S_OK)
        return;
    D3DSURFACE_DESC surfaceDesc{};
    surface->GetDesc(&surfaceDesc);
    cRIImage* image = new (5) cRIImage(surface, BackBufferDesc(Suffixed(m_desc.name, " BackBuffer"), surfaceDesc));
    ReplaceCounted(m_backBuffer, image);
    // Gives back the reference GetBackBuffer handed out, once the image has been built from the
    // surface.
    surface->Release();
}

void cRIContextWDX9::CreateDepthImage()
{
    // A context whose description turns depth off, such as a tool window, gets no depth image.
    if (!m_desc.depthWanted)
        return;
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (platform == nullptr)
        return;
    cRIImage* image = platform->CreateImage(DepthBufferDesc(Suffixed(m_desc.name, " DepthBuffer"), m_desc));
    ReplaceCounted(m_depthBuffer, image);
}

void cRIContextWDX9::SetSwapChain(IDirect3DSwapChain9* swapChain, const c3DContextDesc& desc)
{
    // The new chain and description come first, so the back buffer below is read from the new
    // chain and the depth size from the new description.
    TakeSwapChain(swapChain);
    m_desc = desc;
    ResizeFullViewport();
    IDirect3DSurface9* surface = nullptr;
    // Only an existing image is refilled, and it keeps its old name.
    if (m_backBuffer != nullptr && m_swapChain != nullptr &&
        m_swapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface) == S_OK) {
        D3DSURFACE_DESC surfaceDesc{};
        surface->GetDesc(&surfaceDesc);
        m_backBuffer->Update(surface, BackBufferDesc(m_backBuffer->Desc().name, surfaceDesc));
        surface->Release();
    }
    cRIPlatformWDX9* platform = cRIPlatformWDX9::Current();
    if (m_desc.depthWanted && m_depthBuffer != nullptr && platform != nullptr) {
        cRIImageDesc depthDesc = DepthBufferDesc(m_depthBuffer->Desc().name, m_desc);
        IDirect3DSurface9* depth = platform->CreateSurface(depthDesc);
        m_depthBuffer->Update(depth, depthDesc);
        if (depth != nullptr)
            depth->Release();
    }
}

// Changes only the description and viewport; the surfaces keep their old size until the next
// recovery remakes them.
void cRIContextWDX9::SetSize(int32_t width, int32_t height)
{
    m_desc.width = width;
    m_desc.height = height;
    ResizeFullViewport();
}
