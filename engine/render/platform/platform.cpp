/*
 * Implements the Direct3D 9 render platform. The base class keeps the Direct3D object, the device,
 * the lock and the registry; the windowed class makes the device for the main window at Init and
 * creates device objects. Find-or-create methods search a registry list under the lock and return
 * a match or a new object, with one reference taken for the caller. The registry lists hold
 * references of their own, which ReleaseDeviceObjects drops before it releases the device. The
 * constructor installs the platform as current for the queue, window commands and display modes,
 * and the destructor clears only what still points at it.
 */
#include "engine/render/platform/platform.h"

#include "engine/core/app/current_instance.h"
#include "engine/core/app/elapsed_time.h"
#include "engine/core/app/main_window.h"
#include "engine/core/app/stub.h"
#include "engine/core/memory/memory_pools.h"
#include "engine/core/reflection/attribute.h"
#include "engine/platform/window/window_manager.h"
#include "engine/render/platform/ceil_float.h"
#include "engine/render/platform/diagnostic_resources.h"
#include "engine/render/platform/occlusion_query.h"
#include "engine/render/platform/present_parameters.h"
#include "engine/render/platform/ri_context.h"
#include "engine/render/platform/texture_formats.h"
#include "engine/render/platform/vertex_format.h"
#include "host/d3d9/d3d9_host.h"

#include <atomic>
#include <cstdio>
#include <optional>
#include <thread>

// Only cRIPlatformWDX9 is registered with a factory; the two base classes are registered without
// one.
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIPlatformBase);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cRIPlatformDX9);
BRISOLT_REGISTER_CLASS(cRIPlatformWDX9);

namespace {

constexpr UINT kSdkVersionWithDebugInfo = 0x80000020;

// Set by the windowed platform's constructor and cleared by its destructor; Current reads it.
cCurrentInstance<cRIPlatformWDX9> gPlatform;
// Written with release and read with acquire in DeviceCreationFailed, so a thread that sees true
// also sees what was written before it.
std::atomic<bool> gDeviceCreationFailed{false};

// The device description of the main window.
c3DContextDesc MainWindowDesc(const cWindow& window)
{
    // The size comes from the window's description; the handle comes from the main window handle.
    return c3DContextDesc::ForWindow(window.Desc()->Width, window.Desc()->Height, GetMainWindowHandle());
}

void FailStart(const char* reason)
{
    std::fprintf(stderr, "Cannot start: %s\n", reason);
    gDeviceCreationFailed.store(true, std::memory_order_release);
    // Quitting is asked for only when an application instance exists; the flag is set either way.
    if (cStub* application = cStub::Instance())
        application->RequestQuit();
}

}  // namespace

void cRIPlatformBase::DeclareProperties(cClassRecord& record)
{
    // The platform is marked transient as a class attribute.
    record.Attributes().Set(kClassAttrTransient);
}

cRIPlatformDX9::cRIPlatformDX9()
{
    // The lock is made before anything can enter it and is deleted last in the destructor.
    InitializeCriticalSection(&m_lock);
    // Names "Sampler0" through "Sampler15", one for each of the 16 entries.
    for (int32_t i = 0; i < 16; ++i) {
        m_samplerNames[i].Format("Sampler%d", i);
    }
    // May be null; Init checks for this and ends the start with a message.
    m_d3d = Direct3DCreate9(kSdkVersionWithDebugInfo);
}

cRIPlatformDX9::~cRIPlatformDX9()
{
    // When the derived destructor has run ReleaseDeviceObjects, both pointers are already null, so
    // nothing is released twice.
    if (m_device != nullptr)
        m_device->Release();
    if (m_d3d != nullptr)
        m_d3d->Release();
    DeleteCriticalSection(&m_lock);
}

IDirect3DVertexBuffer9* cRIPlatformDX9::CreateD3DVertexBuffer(uint32_t flags, uint32_t size)
{
    IDirect3DVertexBuffer9* buffer = nullptr;
    if (m_device != nullptr)
        m_device->CreateVertexBuffer(size, BufferUsageOf(flags), 0, PoolOf(flags), &buffer, nullptr);
    m_vertexBufferBytes += int32_t(size);
    return buffer;
}

IDirect3DIndexBuffer9* cRIPlatformDX9::CreateD3DIndexBuffer(uint32_t flags, int32_t indexType, uint32_t size)
{
    const D3DFORMAT format = indexType == 1 ? D3DFMT_INDEX16 : indexType == 2 ? D3DFMT_INDEX32 : D3DFMT_UNKNOWN;
    IDirect3DIndexBuffer9* buffer = nullptr;
    if (m_device != nullptr)
        m_device->CreateIndexBuffer(size, BufferUsageOf(flags), format, PoolOf(flags), &buffer, nullptr);
    m_indexBufferBytes += int32_t(size);
    return buffer;
}

cRIPlatformWDX9::cRIPlatformWDX9()
{
    gPlatform.Set(this);
    // The flag starts false for each new platform, so DeviceCreationFailed always refers to the
    // latest one.
    gDeviceCreationFailed.store(false, std::memory_order_release);
    cRIQueuePlatform::SetCurrent(this);
    cRIWindowCommandTarget::SetCurrent(this);
    cRIDisplayModeSource::SetCurrent(this);
    // The static QueryReadableDepthFormat is installed as a plain callback; the destructor removes
    // it.
    SetReadableDepthQuery(&QueryReadableDepthFormat);
    // Frame timing starts from construction, so the first LastPresentTime is the creation time.
    m_lastPresent = GetElapsedMilliseconds();
}

cRIPlatformWDX9::~cRIPlatformWDX9()
{
    // Device objects go first, while the interfaces still point here. Each current slot is then
    // cleared only if it is still this platform, so a newer platform's registration stays in
    // place.
    ReleaseDeviceObjects();
    SetReadableDepthQuery(nullptr);
    if (cRIDisplayModeSource::Current() == this)
        cRIDisplayModeSource::SetCurrent(nullptr);
    if (cRIWindowCommandTarget::Current() == this)
        cRIWindowCommandTarget::SetCurrent(nullptr);
    if (cRIQueuePlatform::Current() == this)
        cRIQueuePlatform::SetCurrent(nullptr);
    gPlatform.Set(nullptr);
}

cRIPlatformWDX9* cRIPlatformWDX9::Current()
{
    return gPlatform.Get();
}

bool cRIPlatformWDX9::DeviceCreationFailed()
{
    return gDeviceCreationFailed.load(std::memory_order_acquire);
}

D3DFORMAT cRIPlatformWDX9::QueryReadableDepthFormat()
{
    // Static, so it reaches the platform through Current; it gives D3DFMT_UNKNOWN when there is no
    // platform or no Direct3D object.
    cRIPlatformWDX9* platform = Current();
    if (platform == nullptr || platform->m_d3d == nullptr)
        return D3DFMT_UNKNOWN;
    // Checked against the first adapter's hardware device with an X8R8G8B8 display format. INTZ is
    // tried before DF16, and the first one accepted wins.
    for (D3DFORMAT candidate : {FOURCC_INTZ, FOURCC_DF16}) {
        if (platform->m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                               D3DRTYPE_TEXTURE, candidate) == S_OK)
            return candidate;
    }
    return D3DFMT_UNKNOWN;
}

void cRIPlatformWDX9::Init()
{
    // The common Init runs first, even when Direct3D is missing.
    cRIPlatformDX9::Init();
    if (m_d3d == nullptr) {
        FailStart("Direct3D 9 is not available");
        return;
    }
    // Alpha to coverage is found by checking the FOURCC_ATOC format as a plain surface with usage
    // 0.
    m_alphaToCoverage =
        m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_SURFACE, FOURCC_ATOC) == S_OK;
    cWindowManager* windows = cWindowManager::Instance();
    cWindow* mainWindow = windows != nullptr ? windows->GetMainWindow() : nullptr;
    if (mainWindow == nullptr || mainWindow->Desc() == nullptr) {
        FailStart("there is no main window to create the Direct3D 9 device for");
        return;
    }
    // Every failure path calls FailStart once and stops, so no device work follows a failed start.
    if (!CreateDevice(MainWindowDesc(*mainWindow)))
        FailStart("the Direct3D 9 device cannot be created for the main window");
}

bool cRIPlatformWDX9::CreateDevice(const c3DContextDesc& desc)
{
    // An existing device is kept and reported as true. Without a Direct3D object this returns
    // false, and it also does after ReleaseDeviceObjects, which nulls m_d3d.
    if (m_d3d == nullptr || m_device != nullptr)
        return m_device != nullptr;
    D3DPRESENT_PARAMETERS parameters = PresentParametersOf(desc);
    // The caps are read before creation, so they are filled even when creation fails.
    m_d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &m_caps);
    // On any failure m_device is nulled, so later device checks see no device.
    if (m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, desc.window, kBehaviourFlags, &parameters, &m_device) != S_OK ||
        m_device == nullptr) {
        m_device = nullptr;
        return false;
    }
    // For a new device, the cached readable depth format and the state mirror are forgotten.
    ForgetReadableDepthFormat();
    m_stateCache.ResetDeviceState(m_device);
    CreateSharedBuffers();
    (new cRIDiagnosticResources(*this))->AddRef();
    return true;
}

void cRIPlatformWDX9::AdoptDeviceThread()
{
    if (m_device != nullptr)
        d3d9_host::SetDeviceThread(m_device, std::this_thread::get_id());
}

void cRIPlatformWDX9::CreateSharedBuffers()
{
    // The pool index is set before each pooled new in this file.
    SetCurrentPoolIndex(5);
    // The shared buffers are 16 MiB for vertices and 4 MiB for indices.
    m_registry.sharedVertexBuffer = new (5) cRISharedVertexBufferWDX9(kSharedVertexBytes);
    m_registry.sharedIndexBuffer = new (5) cRISharedIndexBufferWDX9(kSharedIndexBytes);
    for (cRISharedBuffer* shared : {static_cast<cRISharedBuffer*>(m_registry.sharedVertexBuffer),
                                    static_cast<cRISharedBuffer*>(m_registry.sharedIndexBuffer)}) {
        if (shared != nullptr) {
            // This is the registry's reference; ReleaseDeviceObjects releases the device buffers
            // first and then drops it.
            shared->AddRef();
            shared->CreateDeviceBuffers();
        }
    }
}

IDirect3DBaseTexture9* cRIPlatformWDX9::CreateD3DTexture(const cRITextureDesc& desc)
{
    // An out-of-range format is rejected before D3DFormatOf looks it up.
    if (m_device == nullptr || desc.format >= kFormatCount)
        return nullptr;
    const D3DFORMAT format = D3DFormatOf(desc.format);
    const DWORD usage = TextureUsageOf(desc.flags);
    const DWORD pool = PoolOf(desc.flags);
    const UINT levels = UINT(desc.levelCount);
    switch (desc.kind) {
    case kKindVolumeTexture: {
        IDirect3DVolumeTexture9* texture = nullptr;
        m_device->CreateVolumeTexture(UINT(desc.width), UINT(desc.height), UINT(desc.depth), levels, usage, format,
                                      pool, &texture, nullptr);
        return texture;
    }
    case kKindCubeTexture: {
        IDirect3DCubeTexture9* texture = nullptr;
        m_device->CreateCubeTexture(UINT(desc.width), levels, usage, format, pool, &texture, nullptr);
        return texture;
    }
    // Kind 1 is made as a 2D texture, like kKindTexture2D.
    case 1:
    case kKindTexture2D: {
        IDirect3DTexture9* texture = nullptr;
        m_device->CreateTexture(UINT(desc.width), UINT(desc.height), levels, usage, format, pool, &texture, nullptr);
        return texture;
    }
    default:
        return nullptr;
    }
}

IDirect3DSurface9* cRIPlatformWDX9::CreateSurface(const cRIImageDesc& desc)
{
    IDirect3DSurface9* surface = nullptr;
    if (desc.kind != kKindSurface || m_device == nullptr)
        return nullptr;
    const D3DFORMAT format = D3DFormatOf(desc.format);
    const DWORD multiSample = DWORD(desc.multiSampleType) * 2;
    // The colour flag is checked first, so it wins when both are set; with neither, the result is
    // null.
    if (desc.flags & kFlagColourTarget) {
        m_device->CreateRenderTarget(UINT(desc.width), UINT(desc.height), format, multiSample,
                                     DWORD(desc.multiSampleQuality), desc.lockable, &surface, nullptr);
    } else if (desc.flags & kFlagDepthTarget) {
        m_device->CreateDepthStencilSurface(UINT(desc.width), UINT(desc.height), format, multiSample,
                                            DWORD(desc.multiSampleQuality), desc.discard, &surface, nullptr);
    }
    return surface;
}

cRIImage* cRIPlatformWDX9::CreateImage(const cRIImageDesc& desc)
{
    EnterCriticalSection(&m_lock);
    SetCurrentPoolIndex(5);
    IDirect3DSurface9* surface = CreateSurface(desc);
    // The image is made even when the surface is null.
    cRIImage* image = new (5) cRIImage(surface, desc);
    if (surface != nullptr)
        surface->Release();
    LeaveCriticalSection(&m_lock);
    return image;
}

cRIContextWDX9* cRIPlatformWDX9::CreateContextObject(uintptr_t owner, const c3DContextDesc& desc)
{
    SetCurrentPoolIndex(5);
    cRIContextWDX9* context = new (5) cRIContextWDX9(owner, desc);
    if (context != nullptr)
        context->SetUsesDeviceSwapChain(m_registry.ContextCount() > 0 && m_registry.Context(0) == context);
    return context;
}

void cRIPlatformWDX9::CreateSwapChain(cRIContextWDX9* context)
{
    // Marked as made even without a device, when no swap chain follows.
    context->MarkSwapChainMade();
    if (m_device == nullptr)
        return;
    IDirect3DSwapChain9* swapChain = nullptr;
    if (context->UsesDeviceSwapChain()) {
        m_device->GetSwapChain(0, &swapChain);
    } else {
        D3DPRESENT_PARAMETERS parameters = PresentParametersOf(context->Desc());
        m_device->CreateAdditionalSwapChain(&parameters, &swapChain);
    }
    context->TakeSwapChain(swapChain);
    // The local reference from GetSwapChain or CreateAdditionalSwapChain is dropped once the
    // context has it.
    if (swapChain != nullptr)
        swapChain->Release();
}

void cRIPlatformWDX9::ApplyWindowRelativeSize(int32_t widthDivisor, int32_t heightDivisor, int32_t* width,
                                              int32_t* height) const
{
    cWindowManager* windows = cWindowManager::Instance();
    cWindow* window = windows != nullptr ? windows->GetMainWindow() : nullptr;
    // Without a main window or with a divisor of 0 or less, the outputs stay untouched.
    if (window == nullptr || window->Desc() == nullptr || widthDivisor <= 0 || heightDivisor <= 0)
        return;
    *width = int32_t(CeilFloat(float(window->Desc()->Width) / float(widthDivisor)));
    *height = int32_t(CeilFloat(float(window->Desc()->Height) / float(heightDivisor)));
}

cRIVertexFormat* cRIPlatformWDX9::FindOrCreateVertexFormat(const cRIVertexElement* elements, int32_t count)
{
    EnterCriticalSection(&m_lock);
    cRIVertexFormat* format = nullptr;
    // The search stops at the first matching format.
    for (int32_t i = 0; i < m_registry.vertexFormats.Count() && format == nullptr; ++i) {
        if (m_registry.vertexFormats[i]->HasElements(elements, count))
            format = m_registry.vertexFormats[i];
    }
    if (format == nullptr) {
        SetCurrentPoolIndex(5);
        format = new (5) cRIVertexFormat(elements, count);
    }
    // The caller's reference is taken on both paths, found or new.
    if (format != nullptr)
        format->AddRef();
    LeaveCriticalSection(&m_lock);
    return format;
}

cRIVertexDeclaration* cRIPlatformWDX9::FindOrCreateVertexDeclaration(cRIVertexFormat* const* streams, int32_t count)
{
    // The count is checked before the lock is taken, so a bad count returns null without locking.
    if (count < 0 || count > cRIVertexDeclaration::kMaxStreams)
        return nullptr;
    EnterCriticalSection(&m_lock);
    cRIVertexDeclaration* declaration = nullptr;
    for (cRIVertexDeclaration* listed : m_registry.declarations) {
        if (listed->HasStreams(streams, count)) {
            declaration = listed;
            break;
        }
    }
    if (declaration == nullptr) {
        const cArray<D3DVERTEXELEMENT9> elements = BuildDeclarationElements(streams, count);
        IDirect3DVertexDeclaration9* device = nullptr;
        // Without a device, the declaration is still made, around a null device declaration.
        if (m_device != nullptr)
            m_device->CreateVertexDeclaration(elements.Data(), &device);
        SetCurrentPoolIndex(5);
        declaration = new (5) cRIVertexDeclarationWDX9(device, streams, count);
        if (declaration != nullptr) {
            // This is the registry list's reference; the AddRef below is the caller's, taken on
            // both paths.
            declaration->AddRef();
            m_registry.declarations.PushBack(declaration);
        }
    }
    if (declaration != nullptr)
        declaration->AddRef();
    LeaveCriticalSection(&m_lock);
    return declaration;
}

void cRIPlatformWDX9::ReleaseVertexDeclaration(cRIVertexDeclaration* declaration)
{
    if (declaration == nullptr)
        return;
    EnterCriticalSection(&m_lock);
    const int32_t index = m_registry.declarations.IndexOf(declaration);
    // Held only by the registry and the caller.
    if (index >= 0 && declaration->RefCount() == 2) {
        // The entry is swapped with the last one and popped: constant time, but the list order is
        // not kept.
        m_registry.declarations[index] = m_registry.declarations.Back();
        m_registry.declarations.PopBack();
        declaration->Release();
    }
    LeaveCriticalSection(&m_lock);
    // The caller's reference is always dropped, whether or not the registry let go.
    declaration->Release();
}

void cRIPlatformWDX9::RegisterQuery(cRIOcclusionQuery* query)
{
    EnterCriticalSection(&m_lock);
    // The list's own reference, dropped by ReleaseQuery or ReleaseDeviceObjects.
    query->AddRef();
    m_registry.queries.PushBack(query);
    LeaveCriticalSection(&m_lock);
}

void cRIPlatformWDX9::ReleaseQuery(cRIOcclusionQuery* query)
{
    if (query == nullptr)
        return;
    EnterCriticalSection(&m_lock);
    const int32_t index = m_registry.queries.IndexOf(query);
    // A query that is not listed loses only the caller's reference.
    if (index >= 0) {
        m_registry.queries[index] = m_registry.queries.Back();
        m_registry.queries.PopBack();
        query->Release();
    }
    LeaveCriticalSection(&m_lock);
    query->Release();
}

void cRIPlatformWDX9::ReleaseDeviceObjects()
{
    // The current context is forgotten first, so no frame work uses it afterwards.
    m_currentContext = nullptr;
    // The visualization thread owns the device but is idle now: the releases below, which
    // unbind what they release, borrow it as recovery does.
    std::optional<d3d9_host::cDeviceLoan> loan;
    // The loan is taken only when a device exists and spans every release below.
    if (m_device != nullptr)
        loan.emplace(m_device);
    // The textures go first, then the reference taken in CreateDevice.
    if (cRIDiagnosticResources* diagnostics = cRIDiagnosticResources::Of(*this)) {
        diagnostics->ReleaseTextures();
        diagnostics->Release();
    }
    EnterCriticalSection(&m_lock);
    for (cRIOcclusionQuery* query : m_registry.queries)
        query->Release();
    m_registry.queries.Clear();
    for (const cRINamedTexture& named : m_registry.namedTextures)
        named.texture->Release();
    m_registry.namedTextures.Clear();
    for (cRIVertexDeclaration* declaration : m_registry.declarations)
        declaration->Release();
    m_registry.declarations.Clear();
    // The presets and materials are cleared here without a release for each entry.
    m_registry.materialPresets.Clear();
    m_registry.ClearMaterials();
    for (cRISharedBuffer* shared : {static_cast<cRISharedBuffer*>(m_registry.sharedVertexBuffer),
                                    static_cast<cRISharedBuffer*>(m_registry.sharedIndexBuffer)}) {
        if (shared != nullptr) {
            // The device buffers are released first, then the registry's reference from
            // CreateSharedBuffers.
            shared->ReleaseDeviceBuffers();
            shared->Release();
        }
    }
    m_registry.sharedVertexBuffer = nullptr;
    m_registry.sharedIndexBuffer = nullptr;
    m_stateCache.ReleaseDefaults();
    LeaveCriticalSection(&m_lock);
    // The loan ends while m_device still points at the live device, before this reference to it is
    // dropped.
    loan.reset();
    if (m_device != nullptr)
        m_device->Release();
    if (m_d3d != nullptr)
        m_d3d->Release();
    // Both pointers are nulled, so the base destructor releases nothing again and CreateDevice
    // returns false from here on.
    m_device = nullptr;
    m_d3d = nullptr;
}
