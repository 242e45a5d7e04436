#pragma once
// The render platform: the one server that owns the Direct3D 9 device. cRIPlatformBase is the
// engine's platform server class; cRIPlatformDX9 holds what every Direct3D 9 platform shares
// (the Direct3D object and device, the lock, the registry, split-screen views, display modes);
// cRIPlatformWDX9 is the one created: it makes the device for the main window at Init and does
// the frame's device work (clear, gamma, present, recovery after a lost device).
//
// Threads: the visualization thread runs nearly everything through render commands; the game
// thread calls Present, RecoverLostDevice and ReleaseDeviceObjects once the queue has been
// drained (cRIQueuePlatform), borrowing the device meanwhile.

#include "engine/core/object/stub_content.h"
#include "engine/core/text/string.h"
#include "engine/platform/context/display_modes.h"
#include "engine/platform/context/three_d_context.h"
#include "engine/render/context/window_commands.h"
#include "engine/render/desc/state_descs.h"
#include "engine/render/platform/device_object_registry.h"
#include "engine/render/platform/device_state_cache.h"
#include "engine/render/platform/ri_buffer.h"
#include "engine/render/platform/ri_image.h"
#include "engine/render/platform/ri_texture.h"
#include "engine/render/queue/queue_platform.h"
#include "host/d3d9/d3d9.h"
#include "host/win32/critical_section.h"

#include <cstdint>

class cRIBlendStateBlockWDX9;
class cRIContextWDX9;
class cRIDepthStencilStateBlockWDX9;
class cRIOcclusionQuery;
class cRIRasterizerStateBlockWDX9;
class cRISamplerStateBlockWDX9;
class cRITexture;
class cRIVertexDeclaration;
class cRIVertexFormat;
struct cRIVertexElement;

class cRIPlatformBase : public cStubContent {
    BRISOLT_CLASS(cRIPlatformBase, cStubContent);

public:
    static void DeclareProperties(cClassRecord& record);
};

struct cRIRect {
    int32_t x, y, width, height;
};

class cRIPlatformDX9 : public cRIPlatformBase, public cRIDisplayModeSource {
    BRISOLT_CLASS(cRIPlatformDX9, cRIPlatformBase);

public:
    static constexpr int32_t kMaxViews = 4;
    static constexpr int32_t kViewRegisters = 27;
    static constexpr int32_t kSplitScreenRegister = 26;

    cRIPlatformDX9();
    ~cRIPlatformDX9() override;

    IDirect3DDevice9* Device() const { return m_device; }
    IDirect3D9* Direct3D() const { return m_d3d; }
    cRIDeviceObjectRegistry& Registry() { return m_registry; }
    CRITICAL_SECTION* Lock() { return &m_lock; }

    // Device objects from a description's memory class (usage and pool); null without a device
    // or when the device refuses.
    IDirect3DVertexBuffer9* CreateD3DVertexBuffer(uint32_t flags, uint32_t size);
    // Index type 1: 16-bit, 2: 32-bit.
    IDirect3DIndexBuffer9* CreateD3DIndexBuffer(uint32_t flags, int32_t indexType, uint32_t size);
    int32_t CreatedVertexBufferBytes() const { return m_vertexBufferBytes; }
    int32_t CreatedIndexBufferBytes() const { return m_indexBufferBytes; }

    // Split-screen views: for each view below the count, register 26 of its constant block =
    // {x offset, y offset, factor[2], factor[3]}.
    void SetSplitScreenLayout(int32_t count, const float factor[4]);
    int32_t ViewCount() const { return m_viewCount; }
    const float* ViewRegister(int32_t view, int32_t reg) const { return m_viewConstants[view][reg]; }
    // A register of a view's constant block, for writing (view cameras and shadow matrices).
    float* MutableViewRegister(int32_t view, int32_t reg) { return m_viewConstants[view][reg]; }

    // For every record, the resolutions of at least 1024 x 720 of the adapters on its monitor,
    // each with its refresh rates; returns the number of records.
    int32_t EnumerateDisplayModes(cArray<cDisplayModeRecord>& records) override;
    // Rectangles {x, y, width, height}; point filter.
    void StretchRect(const cRIRect& source, const cRIRect& destination, cRIImage* sourceImage,
                     cRIImage* destinationImage);
    const cString& SamplerName(int32_t i) const { return m_samplerNames[i]; }

protected:
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    CRITICAL_SECTION m_lock;
    cRIDeviceObjectRegistry m_registry{&m_lock};

private:
    int32_t m_viewCount = 1;
    float m_viewConstants[kMaxViews][kViewRegisters][4] = {};
    int32_t m_vertexBufferBytes = 0;
    int32_t m_indexBufferBytes = 0;
    cString m_samplerNames[16];
};

class cRIPlatformWDX9 : public cRIPlatformDX9, public cRIQueuePlatform, public cRIWindowCommandTarget {
    BRISOLT_CLASS(cRIPlatformWDX9, cRIPlatformDX9);

public:
    static constexpr uint32_t kBehaviourFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;
    static constexpr uint32_t kSharedVertexBytes = 16777216;
    static constexpr uint32_t kSharedIndexBytes = 4194304;

    cRIPlatformWDX9();
    ~cRIPlatformWDX9() override;

    // The platform, null when none exists.
    static cRIPlatformWDX9* Current();
    // True when the last platform's device could not be created (the run then ends with exit
    // code 1).
    static bool DeviceCreationFailed();

    // Common Init, the alpha-to-coverage check, then the device for the main window. Without a
    // main window or device, says why on standard error and asks the application to quit.
    void Init() override;
    bool AlphaToCoverageSupported() const { return m_alphaToCoverage; }
    const D3DCAPS9& Caps() const { return m_caps; }

    // Makes the calling thread the device's user (the visualization thread, by a command).
    void AdoptDeviceThread();

    // The device and its shared buffers for `desc`; false when the device cannot be made.
    bool CreateDevice(const c3DContextDesc& desc);
    // By the description's kind: a volume (3), cube (4) or 2D (1, 2) texture; null for the format
    // 34, another kind, or without a device.
    IDirect3DBaseTexture9* CreateD3DTexture(const cRITextureDesc& desc);
    // Colour and depth-stencil targets of kind 6 (flag 0x20, else 0x40); null otherwise.
    IDirect3DSurface9* CreateSurface(const cRIImageDesc& desc);
    // A device surface and the image around it; the image holds the only reference to it.
    cRIImage* CreateImage(const cRIImageDesc& desc);
    // A context without swap chain, then its swap chain (the device's own for the first).
    cRIContextWDX9* CreateContextObject(uintptr_t owner, const c3DContextDesc& desc);
    void CreateSwapChain(cRIContextWDX9* context);
    // The size of a window-relative texture or image: ceil(main window size / divisor).
    void ApplyWindowRelativeSize(int32_t widthDivisor, int32_t heightDivisor, int32_t* width, int32_t* height) const;

    // The first registered format with these elements, else a new one; with a reference taken
    // for the caller.
    cRIVertexFormat* FindOrCreateVertexFormat(const cRIVertexElement* elements, int32_t count);
    // The registered declaration over these very formats, else a new one around a device
    // declaration; with a reference taken for the caller. At most 16 streams.
    cRIVertexDeclaration* FindOrCreateVertexDeclaration(cRIVertexFormat* const* streams, int32_t count);
    // Drops the caller's reference; the registry lets go of a declaration no one else holds.
    void ReleaseVertexDeclaration(cRIVertexDeclaration* declaration);

    // A buffer with its own device buffer, or, for a shared dynamic one, a share of the
    // platform's shared buffer; under the lock; with a reference taken for the caller.
    cRIVertexBufferWDX9* CreateVertexBuffer(const cRIVertexBufferDesc& desc);
    cRIIndexBufferWDX9* CreateIndexBuffer(const cRIIndexBufferDesc& desc);

    // The first live block whose translated values equal the description's, else a new one
    // (initialised); with a reference taken for the caller.
    cRIBlendStateBlockWDX9* FindOrCreateBlendStateBlock(const c3DBlendStateDesc& desc);
    cRIDepthStencilStateBlockWDX9* FindOrCreateDepthStencilStateBlock(const c3DDepthStencilStateDesc& desc);
    cRIRasterizerStateBlockWDX9* FindOrCreateRasterizerStateBlock(const c3DRasterizerStateDesc& desc);
    cRISamplerStateBlockWDX9* FindOrCreateSamplerStateBlock(const c3DSamplerStateDesc& desc);
    // The mirror of the states sent to the device; forgotten when the device is made or reset.
    cRIDeviceStateCache& StateCache() { return m_stateCache; }

    // Textures by name (the error textures "ErrorTexture2D", "ErrorTexture3D" and
    // "ErrorTextureCube" among them); the platform holds a reference until it releases its
    // device objects. Setting a name again replaces the texture.
    void SetNamedTexture(const cString& name, cRITexture* texture);
    cRITexture* FindNamedTexture(const char* name) const;

    // The query list takes a reference; ReleaseQuery drops it and the caller's.
    void RegisterQuery(cRIOcclusionQuery* query);
    void ReleaseQuery(cRIOcclusionQuery* query);

    // Frame work, on the visualization thread.
    void SetContext(cRIContextWDX9* context) { m_currentContext = context; }
    cRIContextWDX9* CurrentContext() const { return m_currentContext; }
    void BeginScene();
    void EndScene();
    void Clear(const cRIClearRecord& clear) override;
    // The twin of `context` takes the size; its back-buffer target follows its surface, which the
    // recovery that follows a resize remakes at that size.
    void SetContextSize(cRIHandleCell* context, int32_t width, int32_t height) override;
    // Ramp pow(x, 1 / gamma) on swap chain 0, only with full-screen gamma support.
    void SetGamma(float gamma);
    void UpdateFrameStats();
    // "Time" = {synchronised clock in milliseconds, the current context's last frame time}.
    void UpdateTimeConstant();
    uint64_t LastPresentTime() const { return m_lastPresent; }

    // cRIQueuePlatform, on the game thread once the queue is drained.
    void Present() override;
    // Waits no longer than one check: a device still lost stays pending and the next Present
    // or recovery call tries again.
    void RecoverLostDevice() override;
    void ReleaseDeviceObjects() override;
    bool RecoveryPending() const { return m_recoveryPending; }

    // Release, reset and remake every registered object; under the lock.
    void ResetDevice();

private:
    void CreateSharedBuffers();
    // The readable depth format the adapter supports.
    static D3DFORMAT QueryReadableDepthFormat();

    D3DCAPS9 m_caps{};
    cRIDeviceStateCache m_stateCache;
    bool m_alphaToCoverage = false;
    bool m_recoveryPending = false;
    cRIContextWDX9* m_currentContext = nullptr;
    uint64_t m_lastPresent = 0;
};

// Adds `object` to one of the current platform's object lists (add) or removes it; nothing
// without a platform.
template <typename T>
void EnlistWithPlatform(T* object, cRIObjectList<T> cRIDeviceObjectRegistry::* list, bool add)
{
    if (cRIPlatformWDX9* platform = cRIPlatformWDX9::Current()) {
        if (add)
            (platform->Registry().*list).Add(object);
        else
            (platform->Registry().*list).Remove(object);
    }
}
