// The Direct3D object: adapters, capabilities, format checks and device creation.
#include "host/d3d9/d3d9.h"
#include "host/d3d9/d3d9_arguments.h"
#include "host/d3d9/d3d9_faults.h"
#include "host/d3d9/d3d9_journal.h"
#include "host/d3d9/d3d9_levels.h"
#include "host/d3d9/shader_bytecode.h"

namespace {

// Every call on the Direct3D object is recorded with foreign set to false, so no call made here is
// ever marked as coming from another thread.
void Record(const char* call, std::string arguments) { d3d9_host::RecordCall(call, std::move(arguments), false); }

// These vendor codes skip the format table in CheckDeviceFormat and are answered from the fault
// settings instead, so a test can withdraw INTZ or DF16 even though the table gives them layouts.
bool IsVendorCode(D3DFORMAT format) {
    return format == FOURCC_INTZ || format == FOURCC_DF16 || format == FOURCC_ATOC;
}

}  // namespace

IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
    Record("Direct3DCreate9", Arguments(sdkVersion));
    // Only the debug bit may differ from D3D_SDK_VERSION; any other changed bit, or an injected
    // failure for the Direct3D kind, gives null. The call is recorded first, so a rejected
    // creation still appears in the journal.
    if ((sdkVersion & ~D3D_SDK_DEBUG_BIT) != D3D_SDK_VERSION || d3d9_host::CreationFails(eD3D9Kind::Direct3D)) {
        return nullptr;
    }
    // The debug bit becomes m_strict, which CreateDevice hands to every device made from this
    // object.
    return new IDirect3D9((sdkVersion & D3D_SDK_DEBUG_BIT) != 0);
}

IDirect3D9::IDirect3D9(bool strict) : cD3D9Object(eD3D9Kind::Direct3D), m_strict(strict) {}

UINT IDirect3D9::GetAdapterCount() { return UINT(d3d9_host::Adapters().size()); }

HMONITOR IDirect3D9::GetAdapterMonitor(UINT adapter) {
    // A copy is taken under the faults mutex, so a concurrent SetAdapters cannot change the list
    // while it is read. An index past the end gives a null monitor, not an error.
    const std::vector<d3d9_host::cHostAdapter> adapters = d3d9_host::Adapters();
    return adapter < adapters.size() ? adapters[adapter].monitor : nullptr;
}

UINT IDirect3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format) {
    const std::vector<d3d9_host::cHostAdapter> adapters = d3d9_host::Adapters();
    if (adapter >= adapters.size()) {
        return 0;
    }
    UINT count = 0;
    // Only modes of exactly that format are counted, and an unknown adapter gives 0. With the
    // default adapter, X8R8G8B8 gives 4 and any other format gives 0.
    for (const D3DDISPLAYMODE& mode : adapters[adapter].modes) {
        count += mode.Format == format ? 1 : 0;
    }
    return count;
}

HRESULT IDirect3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) {
    const std::vector<d3d9_host::cHostAdapter> adapters = d3d9_host::Adapters();
    if (adapter >= adapters.size() || displayMode == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    UINT index = 0;
    for (const D3DDISPLAYMODE& candidate : adapters[adapter].modes) {
        // index moves on only for modes of the asked format, and it is compared before it is
        // incremented. So mode numbers count only modes of that format, in adapter order. For
        // example, mode 2 for X8R8G8B8 on the default adapter is 1280x720.
        if (candidate.Format == format && index++ == mode) {
            *displayMode = candidate;
            return S_OK;
        }
    }
    // A mode number at or beyond GetAdapterModeCount for that format ends here.
    return D3DERR_INVALIDCALL;
}

HRESULT IDirect3D9::CheckDeviceFormat(UINT adapter, DWORD deviceType, D3DFORMAT adapterFormat, DWORD usage,
                                      DWORD resourceType, D3DFORMAT checkFormat) {
    Record("CheckDeviceFormat", Arguments(adapter, deviceType, adapterFormat, usage, resourceType, checkFormat));
    if (adapter >= GetAdapterCount()) {
        return D3DERR_INVALIDCALL;
    }
    if (IsVendorCode(checkFormat)) {
        return d3d9_host::VendorFormatSupported(checkFormat) ? S_OK : D3DERR_NOTAVAILABLE;
    }
    cD3D9FormatLayout layout;
    // Any other format is available only if the table knows it and its depth flag matches whether
    // D3DUSAGE_DEPTHSTENCIL was asked for. D24S8 with that usage gives S_OK; D24S8 without it, or
    // A8R8G8B8 with it, gives D3DERR_NOTAVAILABLE. deviceType, adapterFormat and resourceType do
    // not change the answer.
    if (!DescribeFormat(checkFormat, &layout) || ((usage & D3DUSAGE_DEPTHSTENCIL) != 0) != layout.depth) {
        return D3DERR_NOTAVAILABLE;
    }
    return S_OK;
}

HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, DWORD deviceType, D3DCAPS9* caps) {
    Record("GetDeviceCaps", Arguments(adapter, deviceType));
    if (caps == nullptr || adapter >= GetAdapterCount()) {
        return D3DERR_INVALIDCALL;
    }
    *caps = D3DCAPS9{};
    // Because the caps were zeroed just above, every field not set below reads 0. Caps2 comes from
    // the fault settings, which hold both gamma bits by default.
    caps->DeviceType = deviceType;
    caps->AdapterOrdinal = adapter;
    caps->Caps2 = d3d9_host::Caps2();
    caps->MaxTextureWidth = kMaxTextureExtent;
    caps->MaxTextureHeight = kMaxTextureExtent;
    caps->MaxVolumeExtent = kMaxVolumeExtent;
    caps->MaxStreams = kStreamCount;
    caps->NumSimultaneousRTs = kRenderTargetCount;
    caps->VertexShaderVersion = kVertexShaderVersionToken;
    caps->PixelShaderVersion = kPixelShaderVersionToken;
    caps->MaxVertexShaderConst = kVertexShaderConstantRegisters;
    return S_OK;
}

HRESULT IDirect3D9::CreateDevice(UINT adapter, DWORD deviceType, HWND focusWindow, DWORD behaviourFlags,
                                 D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device) {
    Record("CreateDevice", Arguments(adapter, deviceType, focusWindow, behaviourFlags,
                                     static_cast<const D3DPRESENT_PARAMETERS*>(parameters)));
    if (device == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *device = nullptr;
    // *device has already been set to null, so a caller that passed a valid out pointer finds null
    // after every failure below.
    if (parameters == nullptr || adapter >= GetAdapterCount()) {
        return D3DERR_INVALIDCALL;
    }
    if (d3d9_host::CreationFails(eD3D9Kind::Device)) {
        return D3DERR_NOTAVAILABLE;
    }
    *device = new IDirect3DDevice9(m_strict, *parameters);
    return S_OK;
}
