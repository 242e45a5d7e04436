#pragma once
// D3DX-shaped helpers of the stand-in: textures made from DDS and TGA files in memory, byte
// buffers, constant tables read from the byte-code container (shader_bytecode.h), the include
// handler interface, and a font that records what it was asked to draw.
// Image and byte-code readers take outside bytes: every size, count and offset is checked
// against the bytes present, and a refused file creates nothing.

#include "host/d3d9/d3d9.h"
#include "host/d3d9/shader_bytecode.h"

#include <string>
#include <vector>

using WCHAR = char16_t;
using LPCWSTR = const WCHAR*;
using D3DXHANDLE = const char*;

inline constexpr UINT D3DX_DEFAULT = 0xFFFFFFFF;
inline constexpr UINT D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFE;
inline constexpr D3DFORMAT D3DFMT_FROM_FILE = 0xFFFFFFFD;
inline constexpr DWORD D3DX_FILTER_NONE = 1;
inline constexpr DWORD D3DX_FILTER_POINT = 2;
inline constexpr DWORD D3DX_FILTER_LINEAR = 3;
inline constexpr DWORD D3DX_FILTER_BOX = 5;
// A mip filter of (n & 31) << 26 | filter skips the top n levels of a DDS file.
inline constexpr DWORD D3DX_SKIP_DDS_MIP_LEVELS_SHIFT = 26;
inline constexpr DWORD D3DX_SKIP_DDS_MIP_LEVELS_MASK = 0x1F;

inline constexpr DWORD D3DXIFF_TGA = 2;
inline constexpr DWORD D3DXIFF_DDS = 4;

struct D3DXIMAGE_INFO {
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format;     // as stored in the file (24-bit TGA: D3DFMT_R8G8B8)
    DWORD ResourceType;   // D3DRTYPE_TEXTURE, D3DRTYPE_CUBETEXTURE or D3DRTYPE_VOLUMETEXTURE
    DWORD ImageFileFormat;
};

// D3DXERR_INVALIDDATA for bytes that are no sound DDS or TGA file.
HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info);

// Sizes: 0, D3DX_DEFAULT, D3DX_DEFAULT_NONPOW2 or the file's (after skipped levels); mip levels
// 0 or D3DX_DEFAULT take every level the file has, more are cut to those; format D3DFMT_UNKNOWN,
// D3DFMT_FROM_FILE or the file's (24-bit TGA loads as D3DFMT_X8R8G8B8). Nothing is resampled
// or converted: other values give D3DERR_NOTAVAILABLE. A file of another resource type gives
// D3DXERR_INVALIDDATA. The colour key and palette are not used.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, DWORD pool,
                                            DWORD filter, DWORD mipFilter, DWORD colourKey, D3DXIMAGE_INFO* info,
                                            void* palette, IDirect3DTexture9** texture);
HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT edge,
                                                UINT mipLevels, DWORD usage, D3DFORMAT format, DWORD pool,
                                                DWORD filter, DWORD mipFilter, DWORD colourKey,
                                                D3DXIMAGE_INFO* info, void* palette, IDirect3DCubeTexture9** texture);
HRESULT D3DXCreateVolumeTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                                  UINT height, UINT depth, UINT mipLevels, DWORD usage,
                                                  D3DFORMAT format, DWORD pool, DWORD filter, DWORD mipFilter,
                                                  DWORD colourKey, D3DXIMAGE_INFO* info, void* palette,
                                                  IDirect3DVolumeTexture9** texture);

class ID3DXBuffer : public cD3D9Object {
public:
    void* GetBufferPointer() { return m_bytes.data(); }
    DWORD GetBufferSize() const { return DWORD(m_bytes.size()); }

    explicit ID3DXBuffer(DWORD size);
    ~ID3DXBuffer() override;

private:
    std::vector<uint8_t> m_bytes;
};

// A zero-filled buffer; a size of 0 fails.
HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** buffer);

// Parameter classes and types of constant descriptions.
inline constexpr DWORD D3DXPC_SCALAR = 0;
inline constexpr DWORD D3DXPC_VECTOR = 1;
inline constexpr DWORD D3DXPC_MATRIX_ROWS = 2;
inline constexpr DWORD D3DXPC_MATRIX_COLUMNS = 3;
inline constexpr DWORD D3DXPC_OBJECT = 4;
inline constexpr DWORD D3DXPC_STRUCT = 5;
inline constexpr DWORD D3DXPT_FLOAT = 3;
inline constexpr DWORD D3DXPT_SAMPLER = 10;
inline constexpr DWORD D3DXPT_SAMPLER1D = 11;
inline constexpr DWORD D3DXPT_SAMPLER2D = 12;
inline constexpr DWORD D3DXPT_SAMPLER3D = 13;
inline constexpr DWORD D3DXPT_SAMPLERCUBE = 14;
inline constexpr DWORD D3DXRS_FLOAT4 = 2;
inline constexpr DWORD D3DXRS_SAMPLER = 3;

struct D3DXCONSTANTTABLE_DESC {
    const char* Creator;
    DWORD Version;
    UINT Constants;
};

struct D3DXCONSTANT_DESC {
    const char* Name;  // valid while the table lives
    DWORD RegisterSet;
    UINT RegisterIndex;
    UINT RegisterCount;
    DWORD Class;
    DWORD Type;
    UINT Rows;
    UINT Columns;
    UINT Elements;
    UINT StructMembers;
    UINT Bytes;
    const void* DefaultValue;
};

class ID3DXConstantTable : public cD3D9Object {
public:
    HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc);
    // The handle of top-level constant `index` (parent null); null beyond the count.
    D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index);
    // One description for a handle of this table; *count becomes 1.
    HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count);

    ID3DXConstantTable(DWORD version, std::vector<cShaderConstantRecord> constants);
    ~ID3DXConstantTable() override;

private:
    DWORD m_version;
    std::vector<cShaderConstantRecord> m_constants;
};

// The table of byte code that lies in a live D3DX buffer (the buffer bounds every read);
// D3DXERR_INVALIDDATA for byte code that is not a sound container.
HRESULT D3DXGetShaderConstantTable(const DWORD* function, ID3DXConstantTable** table);

inline constexpr DWORD D3DXINC_LOCAL = 0;
inline constexpr DWORD D3DXINC_SYSTEM = 1;

// Serves included files to a shader compiler.
class ID3DXInclude {
public:
    virtual HRESULT Open(DWORD includeType, const char* fileName, const void* parentData, const void** data,
                         UINT* bytes) = 0;
    virtual HRESULT Close(const void* data) = 0;

protected:
    ~ID3DXInclude() = default;
};

inline constexpr DWORD DT_NOCLIP = 256;

struct cFontDraw {
    std::u16string text;
    RECT rect;
    DWORD format;
    DWORD colour;
};

class ID3DXFont : public cD3D9Object {
public:
    // Records the text (count -1: up to the terminator) and returns the height of one line.
    int DrawTextW(void* sprite, LPCWSTR text, int count, RECT* rect, DWORD format, DWORD colour);
    HRESULT OnLostDevice();
    HRESULT OnResetDevice();

    ID3DXFont(int height, UINT weight, std::u16string faceName);
    const std::vector<cFontDraw>& HostDraws() const { return m_draws; }
    const std::u16string& HostFaceName() const { return m_faceName; }
    int HostHeight() const { return m_height; }
    UINT HostWeight() const { return m_weight; }
    bool HostLost() const { return m_lost; }

private:
    int m_height;
    UINT m_weight;
    std::u16string m_faceName;
    std::vector<cFontDraw> m_draws;
    bool m_lost = false;
};

HRESULT D3DXCreateFontW(IDirect3DDevice9* device, int height, UINT width, UINT weight, UINT mipLevels, BOOL italic,
                        DWORD charSet, DWORD outputPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName,
                        ID3DXFont** font);
