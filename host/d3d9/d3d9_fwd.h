#pragma once
// The stand-in device's interface classes by name, with its plain types and constants: for headers
// that only hold or pass interface pointers. The classes themselves, and the standard headers they
// need, are in host/d3d9/d3d9.h.

#include "host/d3d9/d3d9_types.h"

class IDirect3D9;
class IDirect3DBaseTexture9;
class IDirect3DCubeTexture9;
class IDirect3DDevice9;
class IDirect3DIndexBuffer9;
class IDirect3DPixelShader9;
class IDirect3DQuery9;
class IDirect3DSurface9;
class IDirect3DSwapChain9;
class IDirect3DTexture9;
class IDirect3DVertexBuffer9;
class IDirect3DVertexDeclaration9;
class IDirect3DVertexShader9;
class IDirect3DVolume9;
class IDirect3DVolumeTexture9;
