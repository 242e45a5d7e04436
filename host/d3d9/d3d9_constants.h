/*
 * Defines, as plain integer constants, the numbers the Direct3D 9 shaped interface exchanges with
 * its caller: result codes, surface formats and four-character codes, usage, lock and clear bit
 * flags, pools, resource and primitive types, and the numbers of render, sampler and texture stage
 * states. The *Count constants bound those numberings and the device's per-slot tables, so each
 * state or slot index must stay below its count. Formats share the DWORD type D3DFORMAT, which
 * lets small enumerated values and four-character codes travel in one field.
 */
#pragma once
// Numbers of the Direct3D-9-shaped stand-in: results, formats, usages, pools, lock flags,
// render and sampler states, and the other enumerations the renderer passes through.

#include "host/win32/win32_types.h"

using D3DFORMAT = DWORD;
using ULONG = uint32_t;

// Four-character codes, first character in the low byte.
constexpr DWORD MakeFourCC(char a, char b, char c, char d) {
    // Each char goes through uint8_t first so that a negative char cannot sign-extend into the
    // upper bytes. For example, 'D','X','T','1' (0x44, 0x58, 0x54, 0x31) gives 0x31545844.
    return DWORD(uint8_t(a)) | DWORD(uint8_t(b)) << 8 | DWORD(uint8_t(c)) << 16 | DWORD(uint8_t(d)) << 24;
}

// Results.
inline constexpr HRESULT S_OK = 0;
// S_FALSE is a success code. Only values with the top bit set, which are negative as HRESULT,
// count as failures, which is why the error codes below are built from unsigned literals of
// 0x80000000 and above.
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);
inline constexpr HRESULT D3DERR_DEVICELOST = HRESULT(0x88760868u);
inline constexpr HRESULT D3DERR_DEVICENOTRESET = HRESULT(0x88760869u);
inline constexpr HRESULT D3DERR_NOTAVAILABLE = HRESULT(0x8876086Au);
// The failure code returned by the argument and state checks in the shown device and buffer calls.
inline constexpr HRESULT D3DERR_INVALIDCALL = HRESULT(0x8876086Cu);
inline constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = HRESULT(0x8876017Cu);
inline constexpr HRESULT D3DXERR_INVALIDDATA = HRESULT(0x88760B59u);

// The debug bit below is a separate high bit, so D3D_SDK_VERSION | D3D_SDK_DEBUG_BIT is 0x80000020
// and still carries 32 in its low bits.
inline constexpr UINT D3D_SDK_VERSION = 32;
inline constexpr UINT D3D_SDK_DEBUG_BIT = 0x80000000;  // strict checks (the debug runtime)

// Formats.
inline constexpr D3DFORMAT D3DFMT_UNKNOWN = 0;
// Enumerated formats are small numbers, well below any four-character code built from printable
// characters, whose bytes are each at least 0x20, so the two kinds cannot collide.
inline constexpr D3DFORMAT D3DFMT_R8G8B8 = 20;
inline constexpr D3DFORMAT D3DFMT_A8R8G8B8 = 21;
inline constexpr D3DFORMAT D3DFMT_X8R8G8B8 = 22;
inline constexpr D3DFORMAT D3DFMT_R5G6B5 = 23;
inline constexpr D3DFORMAT D3DFMT_X1R5G5B5 = 24;
inline constexpr D3DFORMAT D3DFMT_A1R5G5B5 = 25;
inline constexpr D3DFORMAT D3DFMT_A4R4G4B4 = 26;
inline constexpr D3DFORMAT D3DFMT_A8 = 28;
inline constexpr D3DFORMAT D3DFMT_A2B10G10R10 = 31;
inline constexpr D3DFORMAT D3DFMT_A8B8G8R8 = 32;
inline constexpr D3DFORMAT D3DFMT_X8B8G8R8 = 33;
inline constexpr D3DFORMAT D3DFMT_G16R16 = 34;
inline constexpr D3DFORMAT D3DFMT_A2R10G10B10 = 35;
inline constexpr D3DFORMAT D3DFMT_A16B16G16R16 = 36;
inline constexpr D3DFORMAT D3DFMT_L8 = 50;
inline constexpr D3DFORMAT D3DFMT_A8L8 = 51;
inline constexpr D3DFORMAT D3DFMT_D32 = 71;
inline constexpr D3DFORMAT D3DFMT_D24S8 = 75;
inline constexpr D3DFORMAT D3DFMT_D24X8 = 77;
inline constexpr D3DFORMAT D3DFMT_D16 = 80;
inline constexpr D3DFORMAT D3DFMT_L16 = 81;
inline constexpr D3DFORMAT D3DFMT_D32F_LOCKABLE = 82;
// These decide index width: the device reads 4 bytes per index for D3DFMT_INDEX32 and 2 for any
// other format.
inline constexpr D3DFORMAT D3DFMT_INDEX16 = 101;
inline constexpr D3DFORMAT D3DFMT_INDEX32 = 102;
inline constexpr D3DFORMAT D3DFMT_R16F = 111;
inline constexpr D3DFORMAT D3DFMT_G16R16F = 112;
inline constexpr D3DFORMAT D3DFMT_A16B16G16R16F = 113;
inline constexpr D3DFORMAT D3DFMT_R32F = 114;
inline constexpr D3DFORMAT D3DFMT_G32R32F = 115;
inline constexpr D3DFORMAT D3DFMT_A32B32G32R32F = 116;
// The DXT codes differ only in their highest byte, which holds the last character.
inline constexpr D3DFORMAT D3DFMT_DXT1 = MakeFourCC('D', 'X', 'T', '1');
inline constexpr D3DFORMAT D3DFMT_DXT2 = MakeFourCC('D', 'X', 'T', '2');
inline constexpr D3DFORMAT D3DFMT_DXT3 = MakeFourCC('D', 'X', 'T', '3');
inline constexpr D3DFORMAT D3DFMT_DXT4 = MakeFourCC('D', 'X', 'T', '4');
inline constexpr D3DFORMAT D3DFMT_DXT5 = MakeFourCC('D', 'X', 'T', '5');
// Vendor codes the renderer asks CheckDeviceFormat about.
inline constexpr D3DFORMAT FOURCC_INTZ = MakeFourCC('I', 'N', 'T', 'Z');  // readable depth
inline constexpr D3DFORMAT FOURCC_DF16 = MakeFourCC('D', 'F', '1', '6');  // readable 16-bit depth
inline constexpr D3DFORMAT FOURCC_ATOC = MakeFourCC('A', 'T', 'O', 'C');  // alpha to coverage
inline constexpr D3DFORMAT FOURCC_A2M1 = MakeFourCC('A', '2', 'M', '1');
inline constexpr D3DFORMAT FOURCC_A2M0 = MakeFourCC('A', '2', 'M', '0');

// Usages.
inline constexpr DWORD D3DUSAGE_RENDERTARGET = 0x1;
// Usages are single bits and combine with |. The buffer keeps the combined value, and Lock hands
// it to BufferLockError together with the lock flags.
inline constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x2;
inline constexpr DWORD D3DUSAGE_WRITEONLY = 0x8;
inline constexpr DWORD D3DUSAGE_DYNAMIC = 0x200;

// Pools.
inline constexpr DWORD D3DPOOL_DEFAULT = 0;
// Pools are exclusive values, not bits, so compare them with == rather than by masking.
inline constexpr DWORD D3DPOOL_MANAGED = 1;
inline constexpr DWORD D3DPOOL_SYSTEMMEM = 2;
inline constexpr DWORD D3DPOOL_SCRATCH = 3;

// Lock flags.
inline constexpr DWORD D3DLOCK_READONLY = 0x10;
// Lock flags are bits, and Arguments logs them as one decimal number, so READONLY|DISCARD appears
// as 8208.
inline constexpr DWORD D3DLOCK_NOSYSLOCK = 0x800;
inline constexpr DWORD D3DLOCK_NOOVERWRITE = 0x1000;
inline constexpr DWORD D3DLOCK_DISCARD = 0x2000;

// Resource types.
inline constexpr DWORD D3DRTYPE_SURFACE = 1;
// These fill the Type field of the descriptions: vertex buffers report 6 and index buffers report
// 7.
inline constexpr DWORD D3DRTYPE_VOLUME = 2;
inline constexpr DWORD D3DRTYPE_TEXTURE = 3;
inline constexpr DWORD D3DRTYPE_VOLUMETEXTURE = 4;
inline constexpr DWORD D3DRTYPE_CUBETEXTURE = 5;
inline constexpr DWORD D3DRTYPE_VERTEXBUFFER = 6;
inline constexpr DWORD D3DRTYPE_INDEXBUFFER = 7;

inline constexpr DWORD D3DCUBEMAP_FACE_COUNT = 6;  // +X, -X, +Y, -Y, +Z, -Z: faces 0 to 5

inline constexpr DWORD D3DADAPTER_DEFAULT = 0;
inline constexpr DWORD D3DDEVTYPE_HAL = 1;
// Creation flags are bits; MULTITHREADED together with HARDWARE_VERTEXPROCESSING is 0x44.
inline constexpr DWORD D3DCREATE_MULTITHREADED = 0x4;
inline constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
inline constexpr DWORD D3DSWAPEFFECT_DISCARD = 1;
// Present reads PresentationInterval from the stored parameters and passes it to PresentFrame;
// this default is 0.
inline constexpr DWORD D3DPRESENT_INTERVAL_DEFAULT = 0;
inline constexpr DWORD D3DBACKBUFFER_TYPE_MONO = 0;
inline constexpr DWORD D3DSGR_NO_CALIBRATION = 0;
// SetGammaRamp logs its flags, but they do not change what it stores.
inline constexpr DWORD D3DSGR_CALIBRATE = 1;
inline constexpr DWORD D3DCAPS2_FULLSCREENGAMMA = 0x20000;
inline constexpr DWORD D3DCAPS2_CANCALIBRATEGAMMA = 0x100000;

// Clear flags.
inline constexpr DWORD D3DCLEAR_TARGET = 0x1;
// Clear flags are bits that ClearError judges against the bound depth surface; all three together
// make 0x7.
inline constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
inline constexpr DWORD D3DCLEAR_STENCIL = 0x4;

// Queries.
inline constexpr DWORD D3DQUERYTYPE_OCCLUSION = 9;
// Issue flags are bits: END is 1 and BEGIN is 2, so both together make 3.
inline constexpr DWORD D3DISSUE_END = 1;
inline constexpr DWORD D3DISSUE_BEGIN = 2;
inline constexpr DWORD D3DGETDATA_FLUSH = 1;

// Primitive types.
inline constexpr DWORD D3DPT_POINTLIST = 1;
inline constexpr DWORD D3DPT_LINELIST = 2;
inline constexpr DWORD D3DPT_LINESTRIP = 3;
inline constexpr DWORD D3DPT_TRIANGLELIST = 4;
inline constexpr DWORD D3DPT_TRIANGLESTRIP = 5;
inline constexpr DWORD D3DPT_TRIANGLEFAN = 6;

// Stream frequency flags.
inline constexpr DWORD D3DSTREAMSOURCE_INDEXEDDATA = 0x40000000;
inline constexpr DWORD D3DSTREAMSOURCE_INSTANCEDATA = 0x80000000;

inline constexpr DWORD D3DTEXF_NONE = 0;
inline constexpr DWORD D3DTEXF_POINT = 1;
inline constexpr DWORD D3DTEXF_LINEAR = 2;
inline constexpr DWORD D3DTEXF_ANISOTROPIC = 3;

// Render states.
inline constexpr DWORD D3DRS_ZENABLE = 7;
inline constexpr DWORD D3DRS_FILLMODE = 8;
inline constexpr DWORD D3DRS_SHADEMODE = 9;
inline constexpr DWORD D3DRS_ZWRITEENABLE = 14;
inline constexpr DWORD D3DRS_ALPHATESTENABLE = 15;
inline constexpr DWORD D3DRS_LASTPIXEL = 16;
inline constexpr DWORD D3DRS_SRCBLEND = 19;
inline constexpr DWORD D3DRS_DESTBLEND = 20;
inline constexpr DWORD D3DRS_CULLMODE = 22;
inline constexpr DWORD D3DRS_ZFUNC = 23;
inline constexpr DWORD D3DRS_ALPHAREF = 24;
inline constexpr DWORD D3DRS_ALPHAFUNC = 25;
inline constexpr DWORD D3DRS_DITHERENABLE = 26;
inline constexpr DWORD D3DRS_ALPHABLENDENABLE = 27;
inline constexpr DWORD D3DRS_FOGENABLE = 28;
inline constexpr DWORD D3DRS_SPECULARENABLE = 29;
inline constexpr DWORD D3DRS_FOGCOLOR = 34;
inline constexpr DWORD D3DRS_FOGTABLEMODE = 35;
inline constexpr DWORD D3DRS_FOGSTART = 36;
inline constexpr DWORD D3DRS_FOGEND = 37;
inline constexpr DWORD D3DRS_FOGDENSITY = 38;
inline constexpr DWORD D3DRS_RANGEFOGENABLE = 48;
inline constexpr DWORD D3DRS_STENCILENABLE = 52;
inline constexpr DWORD D3DRS_STENCILFAIL = 53;
inline constexpr DWORD D3DRS_STENCILZFAIL = 54;
inline constexpr DWORD D3DRS_STENCILPASS = 55;
inline constexpr DWORD D3DRS_STENCILFUNC = 56;
inline constexpr DWORD D3DRS_STENCILREF = 57;
inline constexpr DWORD D3DRS_STENCILMASK = 58;
inline constexpr DWORD D3DRS_STENCILWRITEMASK = 59;
inline constexpr DWORD D3DRS_TEXTUREFACTOR = 60;
// D3DRS_WRAP0 + i names wrap state i for i from 0 to 7, and D3DRS_WRAP8 + (i - 8) names it for i
// from 8 to 15, because the numbers from 136 onward belong to other states.
inline constexpr DWORD D3DRS_WRAP0 = 128;  // to D3DRS_WRAP7 = 135
inline constexpr DWORD D3DRS_CLIPPING = 136;
inline constexpr DWORD D3DRS_LIGHTING = 137;
inline constexpr DWORD D3DRS_AMBIENT = 139;
inline constexpr DWORD D3DRS_FOGVERTEXMODE = 140;
inline constexpr DWORD D3DRS_COLORVERTEX = 141;
inline constexpr DWORD D3DRS_LOCALVIEWER = 142;
inline constexpr DWORD D3DRS_NORMALIZENORMALS = 143;
inline constexpr DWORD D3DRS_DIFFUSEMATERIALSOURCE = 145;
inline constexpr DWORD D3DRS_SPECULARMATERIALSOURCE = 146;
inline constexpr DWORD D3DRS_AMBIENTMATERIALSOURCE = 147;
inline constexpr DWORD D3DRS_EMISSIVEMATERIALSOURCE = 148;
inline constexpr DWORD D3DRS_VERTEXBLEND = 151;
inline constexpr DWORD D3DRS_CLIPPLANEENABLE = 152;
inline constexpr DWORD D3DRS_POINTSIZE = 154;
inline constexpr DWORD D3DRS_POINTSIZE_MIN = 155;
inline constexpr DWORD D3DRS_POINTSPRITEENABLE = 156;
inline constexpr DWORD D3DRS_POINTSCALEENABLE = 157;
inline constexpr DWORD D3DRS_POINTSCALE_A = 158;
inline constexpr DWORD D3DRS_POINTSCALE_B = 159;
inline constexpr DWORD D3DRS_POINTSCALE_C = 160;
inline constexpr DWORD D3DRS_MULTISAMPLEANTIALIAS = 161;
inline constexpr DWORD D3DRS_MULTISAMPLEMASK = 162;
inline constexpr DWORD D3DRS_PATCHEDGESTYLE = 163;
inline constexpr DWORD D3DRS_DEBUGMONITORTOKEN = 165;
inline constexpr DWORD D3DRS_POINTSIZE_MAX = 166;
inline constexpr DWORD D3DRS_INDEXEDVERTEXBLENDENABLE = 167;
inline constexpr DWORD D3DRS_COLORWRITEENABLE = 168;
inline constexpr DWORD D3DRS_TWEENFACTOR = 170;
inline constexpr DWORD D3DRS_BLENDOP = 171;
inline constexpr DWORD D3DRS_POSITIONDEGREE = 172;
inline constexpr DWORD D3DRS_NORMALDEGREE = 173;
inline constexpr DWORD D3DRS_SCISSORTESTENABLE = 174;
inline constexpr DWORD D3DRS_SLOPESCALEDEPTHBIAS = 175;
inline constexpr DWORD D3DRS_ANTIALIASEDLINEENABLE = 176;
inline constexpr DWORD D3DRS_MINTESSELLATIONLEVEL = 178;
inline constexpr DWORD D3DRS_MAXTESSELLATIONLEVEL = 179;
inline constexpr DWORD D3DRS_ADAPTIVETESS_X = 180;
inline constexpr DWORD D3DRS_ADAPTIVETESS_Y = 181;
inline constexpr DWORD D3DRS_ADAPTIVETESS_Z = 182;
inline constexpr DWORD D3DRS_ADAPTIVETESS_W = 183;
inline constexpr DWORD D3DRS_ENABLEADAPTIVETESSELLATION = 184;
inline constexpr DWORD D3DRS_TWOSIDEDSTENCILMODE = 185;
inline constexpr DWORD D3DRS_CCW_STENCILFAIL = 186;
inline constexpr DWORD D3DRS_CCW_STENCILZFAIL = 187;
inline constexpr DWORD D3DRS_CCW_STENCILPASS = 188;
inline constexpr DWORD D3DRS_CCW_STENCILFUNC = 189;
inline constexpr DWORD D3DRS_COLORWRITEENABLE1 = 190;
inline constexpr DWORD D3DRS_COLORWRITEENABLE2 = 191;
inline constexpr DWORD D3DRS_COLORWRITEENABLE3 = 192;
inline constexpr DWORD D3DRS_BLENDFACTOR = 193;
inline constexpr DWORD D3DRS_SRGBWRITEENABLE = 194;
inline constexpr DWORD D3DRS_DEPTHBIAS = 195;
inline constexpr DWORD D3DRS_WRAP8 = 198;  // to D3DRS_WRAP15 = 205
inline constexpr DWORD D3DRS_SEPARATEALPHABLENDENABLE = 206;
inline constexpr DWORD D3DRS_SRCBLENDALPHA = 207;
inline constexpr DWORD D3DRS_DESTBLENDALPHA = 208;
inline constexpr DWORD D3DRS_BLENDOPALPHA = 209;
// A table of this size has 210 slots, numbered 0 to 209, so D3DRS_BLENDOPALPHA (209) is the last
// valid index.
inline constexpr DWORD kRenderStateCount = 210;  // states are numbered below this

// Sampler states and samplers.
inline constexpr DWORD D3DSAMP_ADDRESSU = 1;
inline constexpr DWORD D3DSAMP_ADDRESSV = 2;
inline constexpr DWORD D3DSAMP_ADDRESSW = 3;
inline constexpr DWORD D3DSAMP_BORDERCOLOR = 4;
inline constexpr DWORD D3DSAMP_MAGFILTER = 5;
inline constexpr DWORD D3DSAMP_MINFILTER = 6;
inline constexpr DWORD D3DSAMP_MIPFILTER = 7;
inline constexpr DWORD D3DSAMP_MIPMAPLODBIAS = 8;
inline constexpr DWORD D3DSAMP_MAXMIPLEVEL = 9;
inline constexpr DWORD D3DSAMP_MAXANISOTROPY = 10;
inline constexpr DWORD D3DSAMP_SRGBTEXTURE = 11;
inline constexpr DWORD D3DSAMP_ELEMENTINDEX = 12;
inline constexpr DWORD D3DSAMP_DMAPOFFSET = 13;
// Number 0 has no named state here, but it still lies below the count.
inline constexpr DWORD kSamplerStateCount = 14;  // states are numbered below this
// The displacement-map sampler and the four vertex samplers are numbered past the 16 pixel
// samplers. The device maps them onto table slots through SamplerSlot; for example,
// D3DVERTEXTEXTURESAMPLER0 + 2 is sampler 259.
inline constexpr DWORD D3DDMAPSAMPLER = 256;
inline constexpr DWORD D3DVERTEXTEXTURESAMPLER0 = 257;  // to 260
inline constexpr DWORD kPixelSamplerCount = 16;
inline constexpr DWORD kVertexSamplerCount = 4;

// Texture stage states (8 stages).
inline constexpr DWORD D3DTSS_COLOROP = 1;
inline constexpr DWORD D3DTSS_COLORARG1 = 2;
inline constexpr DWORD D3DTSS_COLORARG2 = 3;
inline constexpr DWORD D3DTSS_ALPHAOP = 4;
inline constexpr DWORD D3DTSS_ALPHAARG1 = 5;
inline constexpr DWORD D3DTSS_ALPHAARG2 = 6;
inline constexpr DWORD D3DTSS_TEXCOORDINDEX = 11;
inline constexpr DWORD D3DTSS_TEXTURETRANSFORMFLAGS = 24;
inline constexpr DWORD D3DTSS_COLORARG0 = 26;
inline constexpr DWORD D3DTSS_ALPHAARG0 = 27;
inline constexpr DWORD D3DTSS_RESULTARG = 28;
inline constexpr DWORD D3DTSS_CONSTANT = 32;
inline constexpr DWORD kTextureStageStateCount = 33;  // states are numbered below this
inline constexpr DWORD kTextureStageCount = 8;

// Shader constant registers the device has.
inline constexpr UINT kVertexShaderConstantRegisters = 256;
inline constexpr UINT kPixelShaderConstantRegisters = 224;
// Streams are 0 to 15. Vertex elements that name a stream at or above kStreamCount are skipped by
// the device's stream range check.
inline constexpr UINT kStreamCount = 16;
inline constexpr UINT kRenderTargetCount = 4;

// Vertex declarations.
inline constexpr BYTE D3DDECLTYPE_UNUSED = 17;
// A stream of 0xFF lies outside 0 to 15, so StreamRangeError skips an element that names it
// instead of reading a stream binding.
inline constexpr WORD kDeclarationEndStream = 0xFF;
