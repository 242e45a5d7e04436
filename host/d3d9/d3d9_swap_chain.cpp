// Swap chains and occlusion queries.
#include "host/d3d9/d3d9.h"
#include "host/d3d9/d3d9_arguments.h"
#include "host/d3d9/d3d9_device_core.h"
#include "host/d3d9/d3d9_faults.h"
#include "host/d3d9/d3d9_levels.h"

#include <cstring>

namespace {

// A headless window has no client size to fall back on.
constexpr UINT kDefaultBackBufferWidth = 1280;
constexpr UINT kDefaultBackBufferHeight = 720;

}  // namespace

// Fills in the size and format that D3DPRESENT_PARAMETERS left open. It then makes the back buffer
// over a level the surface owns, and registers the chain as something that blocks Reset until it
// is destroyed.
IDirect3DSwapChain9::IDirect3DSwapChain9(std::shared_ptr<cD3D9DeviceCore> core, const D3DPRESENT_PARAMETERS& parameters,
                                         bool implicit)
    : cD3D9Object(eD3D9Kind::SwapChain), m_core(std::move(core)), m_parameters(parameters), m_implicit(implicit) {
    // If either width or height is 0, both are replaced. A request for 0x600 therefore becomes
    // 1280x720, not 1280x600.
    if (m_parameters.BackBufferWidth == 0 || m_parameters.BackBufferHeight == 0) {
        m_parameters.BackBufferWidth = kDefaultBackBufferWidth;
        m_parameters.BackBufferHeight = kDefaultBackBufferHeight;
    }
    if (m_parameters.BackBufferFormat == D3DFMT_UNKNOWN) {
        m_parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    }
    auto level = std::make_unique<cD3D9Level>();
    // If the requested format or size cannot be made into a level, the back buffer falls back to
    // X8R8G8B8 at the default size.
    if (!MakeLevel(m_parameters.BackBufferFormat, m_parameters.BackBufferWidth, m_parameters.BackBufferHeight, 1,
                   level.get())) {
        MakeLevel(D3DFMT_X8R8G8B8, kDefaultBackBufferWidth, kDefaultBackBufferHeight, 1, level.get());
    }
    // The back buffer takes ownership of the level and has its own reference count, which the
    // destructor releases.
    m_backBuffer = new IDirect3DSurface9(m_core, std::move(level), D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                                         m_parameters.MultiSampleType, m_parameters.MultiSampleQuality);
    m_core->AddResetBlocker(this);
}

// Releases the back buffer before leaving the core's reset-blocker list, which pairs with the
// AddResetBlocker in the constructor.
IDirect3DSwapChain9::~IDirect3DSwapChain9() {
    m_backBuffer->Release();
    m_core->Forget(this);
}

HRESULT IDirect3DSwapChain9::Present(const RECT* source, const RECT* destination, HWND window,
                                     const void* dirtyRegion, DWORD flags) {
    m_core->Record("SwapChain::Present", Arguments(this, source, destination, window, dirtyRegion, flags), true);
    return m_core->PresentFrame(m_parameters.PresentationInterval);
}

HRESULT IDirect3DSwapChain9::GetBackBuffer(UINT index, DWORD type, IDirect3DSurface9** surface) {
    m_core->Record("SwapChain::GetBackBuffer", Arguments(this, index, type));
    // The out pointer is nulled before the index and type checks, so every later failure leaves it
    // null.
    if (surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *surface = nullptr;
    if (index != 0 || type != D3DBACKBUFFER_TYPE_MONO) {
        return D3DERR_INVALIDCALL;
    }
    // Each hand-out adds a reference that the caller must Release.
    m_backBuffer->AddRef();
    *surface = m_backBuffer;
    return S_OK;
}

HRESULT IDirect3DSwapChain9::GetPresentParameters(D3DPRESENT_PARAMETERS* parameters) {
    if (parameters == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *parameters = m_parameters;
    return S_OK;
}

IDirect3DQuery9::IDirect3DQuery9(std::shared_ptr<cD3D9DeviceCore> core)
    : cD3D9Object(eD3D9Kind::Query), m_core(std::move(core)) {
    // A live query blocks Reset in the same way a swap chain does, until its destructor calls
    // Forget.
    m_core->AddResetBlocker(this);
}

IDirect3DQuery9::~IDirect3DQuery9() { m_core->Forget(this); }

HRESULT IDirect3DQuery9::Issue(DWORD flags) {
    m_core->Record("Query::Issue", Arguments(this, flags));
    std::lock_guard lock(m_core->mutex);
    // BEGIN only clears the ended state. END asks QueryScript for the number of polls to refuse
    // and for the answer to return.
    if (flags == D3DISSUE_BEGIN) {
        m_ended = false;
    } else if (flags == D3DISSUE_END) {
        m_ended = true;
        d3d9_host::QueryScript(&m_pendingPolls, &m_answer);
    } else {
        return D3DERR_INVALIDCALL;
    }
    return S_OK;
}

// A lost device is reported before any argument check. A null data pointer is a plain poll and is
// not refused for its size.
HRESULT IDirect3DQuery9::GetData(void* data, DWORD size, DWORD flags) {
    m_core->Record("Query::GetData", Arguments(this, size, flags));
    std::lock_guard lock(m_core->mutex);
    if (m_core->lost) {
        return D3DERR_DEVICELOST;
    }
    if (data != nullptr && size < sizeof(DWORD)) {
        return D3DERR_INVALIDCALL;
    }
    // Before END, every poll returns S_FALSE without counting. After END, each poll uses up one
    // pending poll. A count of 2 gives S_FALSE, S_FALSE, then S_OK.
    if (!m_ended || m_pendingPolls > 0) {
        if (m_ended) {
            --m_pendingPolls;
        }
        return S_FALSE;
    }
    if (data != nullptr) {
        std::memcpy(data, &m_answer, sizeof(m_answer));
    }
    return S_OK;
}
