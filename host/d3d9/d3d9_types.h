/*
 * Plain structs that calls fill or read. Descriptions are filled by aggregate initialisation in
 * field order. Lock results give a pitch and a pointer, and parameter blocks are copied whole into
 * the objects that keep them.
 */
#pragma once
// Structures the Direct3D-9-shaped stand-in takes and returns.

#include "host/d3d9/d3d9_constants.h"

#include "host/win32/monitors.h"  // HMONITOR: adapters name the window stand-in's monitors

// DescribeSurface fills these fields by position, so reordering them changes what GetDesc reports.
struct D3DSURFACE_DESC {
    D3DFORMAT Format;
    DWORD Type;  // D3DRTYPE_SURFACE
    DWORD Usage;
    DWORD Pool;
    DWORD MultiSampleType;
    DWORD MultiSampleQuality;
    UINT Width;
    UINT Height;
};

// IDirect3DVolume9::GetDesc fills these fields by position, so their order must stay as it is.
struct D3DVOLUME_DESC {
    D3DFORMAT Format;
    DWORD Type;  // D3DRTYPE_VOLUME
    DWORD Usage;
    DWORD Pool;
    UINT Width;
    UINT Height;
    UINT Depth;
};

struct D3DVERTEXBUFFER_DESC {
    D3DFORMAT Format;
    DWORD Type;
    DWORD Usage;
    DWORD Pool;
    UINT Size;
    DWORD FVF;
};

struct D3DINDEXBUFFER_DESC {
    D3DFORMAT Format;
    DWORD Type;
    DWORD Usage;
    DWORD Pool;
    UINT Size;
};

struct D3DLOCKED_RECT {
    // The bytes from one row to the next. For block formats a row is a row of 4x4 blocks, for
    // example 32 for DXT1 at 16 texels wide.
    int Pitch;
    void* pBits;
};

struct D3DLOCKED_BOX {
    // The bytes from one row to the next within a slice.
    int RowPitch;
    // The bytes from one slice to the next. For L8 at 4x4 this is 16.
    int SlicePitch;
    void* pBits;
};

// Right, Bottom and Back are exclusive. Front 3 with Back 4 selects one slice.
struct D3DBOX {
    UINT Left;
    UINT Top;
    UINT Right;
    UINT Bottom;
    UINT Front;
    UINT Back;
};

struct D3DVIEWPORT9 {
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    float MinZ;
    float MaxZ;
};

struct D3DRECT {
    LONG x1;
    LONG y1;
    LONG x2;
    LONG y2;
};

struct D3DVERTEXELEMENT9 {
    WORD Stream;  // kDeclarationEndStream ends the list
    WORD Offset;
    BYTE Type;
    BYTE Method;
    BYTE Usage;
    BYTE UsageIndex;
};

// A zero width or height, or a format of D3DFMT_UNKNOWN, is replaced when a swap chain is made.
struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    DWORD MultiSampleType;
    DWORD MultiSampleQuality;
    DWORD SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    // Passed to PresentFrame on every Present of the swap chain.
    UINT PresentationInterval;
};

struct D3DDISPLAYMODE {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
};

struct D3DGAMMARAMP {
    // Each channel has 256 entries.
    WORD red[256];
    WORD green[256];
    WORD blue[256];
};

// The capabilities the renderer reads.
struct D3DCAPS9 {
    DWORD DeviceType;
    UINT AdapterOrdinal;
    DWORD Caps2;  // D3DCAPS2_FULLSCREENGAMMA, D3DCAPS2_CANCALIBRATEGAMMA
    DWORD MaxTextureWidth;
    DWORD MaxTextureHeight;
    DWORD MaxVolumeExtent;
    DWORD MaxStreams;
    DWORD NumSimultaneousRTs;
    DWORD VertexShaderVersion;
    DWORD PixelShaderVersion;
    DWORD MaxVertexShaderConst;
};
