// Recovery from a lost device: wait until the device can be reset (one check per call, so the
// message loop keeps running), give up every default-pool resource, reset the device with the
// first context's parameters, give every other context an additional swap chain, make the
// resources again and raise the queue's device-reset flag.
//
// A device that is not lost is reset as well: that is how a resized context gets a swap chain of
// its new size, and textures sized by a newly set main window get that window's size.

#include "engine/render/platform/debug_text_line.h"
#include "engine/render/platform/occlusion_query.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/present_parameters.h"
#include "engine/render/platform/ri_context.h"
#include "engine/render/platform/ri_image.h"
#include "engine/render/platform/ri_texture.h"
#include "engine/render/platform/texture_formats.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "host/d3d9/d3d9_host.h"
#include "host/win32/threads.h"

void cRIPlatformWDX9::RecoverLostDevice()
{
    if (!HasFlags(kObjectInitialised) || m_device == nullptr)
        return;
    d3d9_host::cDeviceLoan loan(m_device);
    Sleep(0);
    if (m_device->TestCooperativeLevel() == D3DERR_DEVICELOST) {
        m_recoveryPending = true;
        return;
    }
    m_recoveryPending = false;
    ResetDevice();
    if (cRC3DToRI* queue = cRC3DToRI::Current())
        queue->RaiseDeviceReset();
}

void cRIPlatformWDX9::ResetDevice()
{
    EnterCriticalSection(&m_lock);
    if (m_registry.sharedIndexBuffer != nullptr)
        m_registry.sharedIndexBuffer->ReleaseDeviceBuffers();
    if (m_registry.sharedVertexBuffer != nullptr)
        m_registry.sharedVertexBuffer->ReleaseDeviceBuffers();
    for (int32_t i = 0; i < m_registry.vertexBuffers.Count(); ++i)
        m_registry.vertexBuffers[i]->ReleaseDeviceBuffers();
    for (int32_t i = 0; i < m_registry.indexBuffers.Count(); ++i)
        m_registry.indexBuffers[i]->ReleaseDeviceBuffers();
    for (int32_t i = 0; i < m_registry.ContextCount(); ++i)
        m_registry.Context(i)->ReleaseSurfaces();
    for (int32_t i = 0; i < m_registry.images.Count(); ++i)
        m_registry.images[i]->ReleaseSurface();
    for (int32_t i = 0; i < m_registry.textures.Count(); ++i)
        m_registry.textures[i]->ReleaseDeviceTexture();
    for (cRIOcclusionQuery* query : m_registry.queries)
        query->ReleaseDeviceQuery();
    ID3DXFont* debugFont = cRIDebugTextLine::Current() != nullptr ? cRIDebugTextLine::Current()->Font() : nullptr;
    if (debugFont != nullptr)
        debugFont->OnLostDevice();

    for (int32_t i = 0; i < m_registry.ContextCount(); ++i) {
        cRIContextWDX9* context = m_registry.Context(i);
        D3DPRESENT_PARAMETERS parameters = PresentParametersOf(context->Desc());
        IDirect3DSwapChain9* swapChain = nullptr;
        if (i == 0) {
            m_device->Reset(&parameters);
            m_device->GetSwapChain(0, &swapChain);
        } else {
            m_device->CreateAdditionalSwapChain(&parameters, &swapChain);
        }
        context->SetSwapChain(swapChain, context->Desc());
        if (swapChain != nullptr)
            swapChain->Release();
    }
    for (int32_t i = 0; i < m_registry.textures.Count(); ++i)
        m_registry.textures[i]->CreateDeviceTexture();
    for (int32_t i = 0; i < m_registry.images.Count(); ++i)
        m_registry.images[i]->CreateSurface();
    for (cRIOcclusionQuery* query : m_registry.queries)
        query->RecreateDeviceQuery();
    if (m_registry.sharedIndexBuffer != nullptr)
        m_registry.sharedIndexBuffer->CreateDeviceBuffers();
    if (m_registry.sharedVertexBuffer != nullptr)
        m_registry.sharedVertexBuffer->CreateDeviceBuffers();
    for (int32_t i = 0; i < m_registry.vertexBuffers.Count(); ++i)
        m_registry.vertexBuffers[i]->CreateDeviceBuffers();
    for (int32_t i = 0; i < m_registry.indexBuffers.Count(); ++i)
        m_registry.indexBuffers[i]->CreateDeviceBuffers();
    if (debugFont != nullptr)
        debugFont->OnResetDevice();
    m_stateCache.ResetDeviceState(m_device);
    LeaveCriticalSection(&m_lock);
}
