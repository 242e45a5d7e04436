#include "host/d3d9/d3d9_test_device.h"

#include "host/d3d9/d3d9_device_core.h"
#include "host/d3d9/d3d9_levels.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

namespace {

TEST(D3D9LevelsTest, PitchesAreRowsOfPixelsOrOfFourByFourBlocks) {
    struct Case {
        D3DFORMAT format;
        UINT width, height;
        UINT rowPitch, rowCount;
    };
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, 5, 3, 20, 3},  {D3DFMT_R5G6B5, 7, 2, 14, 2}, {D3DFMT_DXT1, 5, 5, 16, 2},
        {D3DFMT_DXT5, 4, 4, 16, 1},      {D3DFMT_DXT1, 1, 1, 8, 1},    {D3DFMT_A32B32G32R32F, 3, 1, 48, 1},
    };
    for (const Case& c : cases) {
        cD3D9Level level;
        ASSERT_TRUE(MakeLevel(c.format, c.width, c.height, 1, &level));
        EXPECT_EQ(level.rowPitch, c.rowPitch) << c.format;
        EXPECT_EQ(level.rowCount, c.rowCount) << c.format;
        EXPECT_EQ(level.bytes.size(), size_t(c.rowPitch) * c.rowCount);
    }
    cD3D9Level level;
    EXPECT_FALSE(MakeLevel(12345, 4, 4, 1, &level)) << "unknown format";
    EXPECT_FALSE(MakeLevel(D3DFMT_A8R8G8B8, kMaxTextureExtent + 1, 4, 1, &level)) << "beyond the extent limit";
}

// Writes a pattern through one lock and reads it back through another.
void WriteAndReadBack(IDirect3DTexture9* texture, UINT level) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), S_OK);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(level, &desc);
    auto* bytes = static_cast<uint8_t*>(locked.pBits);
    for (UINT row = 0; row < desc.Height; ++row) {
        bytes[row * locked.Pitch] = uint8_t(row + 1);
    }
    ASSERT_EQ(texture->UnlockRect(level), S_OK);
    ASSERT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), S_OK);
    bytes = static_cast<uint8_t*>(locked.pBits);
    for (UINT row = 0; row < desc.Height; ++row) {
        EXPECT_EQ(bytes[row * locked.Pitch], uint8_t(row + 1));
    }
    texture->UnlockRect(level);
}

TEST_F(D3D9DeviceTest, TexturesKeepWhatIsWrittenInEveryLevel) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(64, 32, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
    EXPECT_EQ(texture->GetLevelCount(), 7u);
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
        WriteAndReadBack(texture, level);
    }
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(6, &desc);
    EXPECT_EQ(desc.Width, 1u);
    EXPECT_EQ(desc.Height, 1u);

    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(1, &surface), S_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), S_OK);
    EXPECT_EQ(static_cast<uint8_t*>(locked.pBits)[locked.Pitch], 2) << "the surface is the texture's level";
    surface->UnlockRect();
    EXPECT_EQ(texture->Release(), 1u) << "the surface holds the texture";
    surface->Release();
}

TEST_F(D3D9DeviceTest, BlockTexturesLockByBlockRows) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(16, 8, 2, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
    EXPECT_EQ(locked.Pitch, 32) << "four blocks of 8 bytes per row of blocks";
    texture->UnlockRect(0);
    const RECT offBlock = {2, 0, 4, 4};
    EXPECT_EQ(texture->LockRect(0, &locked, &offBlock, 0), D3DERR_INVALIDCALL);
    const RECT secondBlockRow = {4, 4, 8, 8};
    void* start = nullptr;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
    start = locked.pBits;
    texture->UnlockRect(0);
    ASSERT_EQ(texture->LockRect(0, &locked, &secondBlockRow, 0), S_OK);
    EXPECT_EQ(static_cast<uint8_t*>(locked.pBits) - static_cast<uint8_t*>(start), 32 + 8);
    texture->UnlockRect(0);
    texture->Release();
}

TEST_F(D3D9DeviceTest, CubeAndVolumeTexturesKeepEveryFaceAndSlice) {
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(m_device->CreateCubeTexture(8, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), S_OK);
    for (DWORD face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(cube->LockRect(face, 1, &locked, nullptr, 0), S_OK);
        static_cast<uint8_t*>(locked.pBits)[0] = uint8_t(face + 10);
        cube->UnlockRect(face, 1);
    }
    for (DWORD face = 0; face < 6; ++face) {
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(cube->GetCubeMapSurface(face, 1, &surface), S_OK);
        D3DLOCKED_RECT locked{};
        surface->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        EXPECT_EQ(static_cast<uint8_t*>(locked.pBits)[0], face + 10);
        surface->UnlockRect();
        surface->Release();
    }
    EXPECT_EQ(cube->LockRect(6, 0, nullptr, nullptr, 0), D3DERR_INVALIDCALL);
    cube->Release();

    IDirect3DVolumeTexture9* volume = nullptr;
    ASSERT_EQ(m_device->CreateVolumeTexture(4, 4, 4, 0, 0, D3DFMT_L8, D3DPOOL_MANAGED, &volume, nullptr), S_OK);
    EXPECT_EQ(volume->GetLevelCount(), 3u);
    D3DLOCKED_BOX box{};
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, 0), S_OK);
    EXPECT_EQ(box.RowPitch, 4);
    EXPECT_EQ(box.SlicePitch, 16);
    static_cast<uint8_t*>(box.pBits)[3 * box.SlicePitch] = 77;
    volume->UnlockBox(0);
    const D3DBOX lastSlice = {0, 0, 4, 4, 3, 4};
    ASSERT_EQ(volume->LockBox(0, &box, &lastSlice, D3DLOCK_READONLY), S_OK);
    EXPECT_EQ(static_cast<uint8_t*>(box.pBits)[0], 77);
    volume->UnlockBox(0);
    volume->Release();
}

TEST_F(D3D9DeviceTest, BuffersSurfacesDeclarationsAndQueriesAreMadeAndCounted) {
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* depth = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    IDirect3DQuery9* query = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(96, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vertices, nullptr), S_OK);
    ASSERT_EQ(m_device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), S_OK);
    ASSERT_EQ(m_device->CreateRenderTarget(64, 64, D3DFMT_A8R8G8B8, 0, 0, FALSE, &target, nullptr), S_OK);
    ASSERT_EQ(m_device->CreateDepthStencilSurface(64, 64, D3DFMT_D24S8, 0, 0, TRUE, &depth, nullptr), S_OK);
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, 2, 0, 0, 0}, {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}};
    ASSERT_EQ(m_device->CreateVertexDeclaration(elements, &declaration), S_OK);
    ASSERT_EQ(m_device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), S_OK);

    void* data = nullptr;
    ASSERT_EQ(vertices->Lock(12, 24, &data, 0), S_OK);
    std::memset(data, 0xAB, 24);
    vertices->Unlock();
    EXPECT_EQ(vertices->HostBytes()[12], 0xAB);
    EXPECT_EQ(vertices->HostBytes()[11], 0);
    EXPECT_EQ(vertices->Lock(90, 12, &data, 0), D3DERR_INVALIDCALL) << "a range beyond the buffer";
    EXPECT_EQ(data, nullptr);

    D3DLOCKED_RECT locked{};
    ASSERT_EQ(target->LockRect(&locked, nullptr, 0), S_OK);
    EXPECT_EQ(locked.Pitch, 256);
    static_cast<uint8_t*>(locked.pBits)[63 * locked.Pitch] = 9;
    target->UnlockRect();
    ASSERT_EQ(target->LockRect(&locked, nullptr, D3DLOCK_READONLY), S_OK);
    EXPECT_EQ(static_cast<uint8_t*>(locked.pBits)[63 * locked.Pitch], 9);
    target->UnlockRect();
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), S_OK);
    static_cast<WORD*>(data)[5] = 0xBEEF;
    indices->Unlock();
    EXPECT_EQ(indices->HostBytes()[10], 0xEF);

    D3DINDEXBUFFER_DESC indexDesc{};
    indices->GetDesc(&indexDesc);
    EXPECT_EQ(indexDesc.Format, D3DFMT_INDEX16);
    EXPECT_EQ(indexDesc.Size, 12u);
    UINT count = 0;
    declaration->GetDeclaration(nullptr, &count);
    EXPECT_EQ(count, 2u);
    IDirect3DSurface9* refused = nullptr;
    EXPECT_EQ(m_device->CreateDepthStencilSurface(8, 8, D3DFMT_A8R8G8B8, 0, 0, TRUE, &refused, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(refused, nullptr);

    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::VertexBuffer), 1);
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::Surface), 3) << "two surfaces and the back buffer";
    for (cD3D9Object* object : std::initializer_list<cD3D9Object*>{vertices, indices, target, depth, declaration, query}) {
        object->Release();
    }
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::VertexBuffer), 0);
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::Surface), 1);
}

TEST_F(D3D9DeviceTest, StatesStartAtTheirDefaultsAndGetReturnsTheLastSet) {
    struct Case {
        DWORD state;
        DWORD initial;
    };
    const Case renderStates[] = {
        {D3DRS_FILLMODE, 3},      {D3DRS_CULLMODE, 3},         {D3DRS_ZFUNC, 4},
        {D3DRS_ZWRITEENABLE, 1},  {D3DRS_SRCBLEND, 2},         {D3DRS_DESTBLEND, 1},
        {D3DRS_STENCILFUNC, 8},   {D3DRS_STENCILMASK, 0xFFFFFFFF}, {D3DRS_COLORWRITEENABLE, 0xF},
        {D3DRS_BLENDOP, 1},       {D3DRS_TWOSIDEDSTENCILMODE, 0},  {D3DRS_MULTISAMPLEANTIALIAS, 1},
        {D3DRS_ADAPTIVETESS_Y, 0}, {D3DRS_POINTSIZE, 0x3F800000},
    };
    for (const Case& c : renderStates) {
        DWORD value = 0;
        ASSERT_EQ(m_device->GetRenderState(c.state, &value), S_OK);
        EXPECT_EQ(value, c.initial) << "render state " << c.state;
        m_device->SetRenderState(c.state, c.initial + 5);
        m_device->GetRenderState(c.state, &value);
        EXPECT_EQ(value, c.initial + 5) << "render state " << c.state;
    }
    DWORD value = 0;
    m_device->GetSamplerState(3, D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(value, 1u);
    m_device->SetSamplerState(D3DVERTEXTEXTURESAMPLER0 + 1, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    m_device->GetSamplerState(D3DVERTEXTEXTURESAMPLER0 + 1, D3DSAMP_MINFILTER, &value);
    EXPECT_EQ(value, D3DTEXF_LINEAR);
    EXPECT_EQ(m_device->SetSamplerState(16, D3DSAMP_MINFILTER, 1), D3DERR_INVALIDCALL);
    m_device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, 4u);
    m_device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, 1u);

    D3DVIEWPORT9 viewport{};
    m_device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 320u) << "the back buffer's size";
    EXPECT_EQ(viewport.Height, 200u);
    const D3DVIEWPORT9 set = {10, 20, 30, 40, 0.25f, 0.75f};
    m_device->SetViewport(&set);
    m_device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Y, 20u);
    EXPECT_EQ(viewport.MaxZ, 0.75f);

    const float constants[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(m_device->SetVertexShaderConstantF(254, constants, 2), S_OK);
    float readBack[8] = {};
    m_device->GetVertexShaderConstantF(254, readBack, 2);
    EXPECT_EQ(std::memcmp(readBack, constants, sizeof(constants)), 0);

    IDirect3DTexture9* texture = nullptr;
    m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    m_device->SetTexture(5, texture);
    IDirect3DBaseTexture9* bound = nullptr;
    m_device->GetTexture(5, &bound);
    EXPECT_EQ(bound, texture);
    bound->Release();
    texture->Release();
    m_device->GetTexture(5, &bound);
    EXPECT_EQ(bound, nullptr) << "a destroyed texture drops out of its binding";
}

TEST_F(D3D9DeviceTest, DrawsAdvanceTheJournalAndSnapshotTheBoundState) {
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    IDirect3DTexture9* texture = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    m_device->CreateVertexBuffer(12 * 4, 0, 0, D3DPOOL_MANAGED, &vertices, nullptr);
    m_device->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr);
    m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, 2, 0, 0, 0}, {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}};
    m_device->CreateVertexDeclaration(elements, &declaration);
    const float first[4] = {1, 2, 3, 4};
    const float second[4] = {5, 6, 7, 8};

    m_device->SetVertexDeclaration(declaration);
    m_device->SetStreamSource(0, vertices, 0, 12);
    m_device->SetIndices(indices);
    m_device->SetPixelShaderConstantF(3, first, 1);
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), S_OK);
    m_device->SetTexture(2, texture);
    m_device->SetPixelShaderConstantF(3, second, 1);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), S_OK);

    ASSERT_EQ(d3d9_host::DrawCount(), 2u);
    const d3d9_host::cDrawSnapshot draw0 = d3d9_host::DrawSnapshot(0);
    const d3d9_host::cDrawSnapshot draw1 = d3d9_host::DrawSnapshot(1);
    EXPECT_EQ(draw0.call, "DrawPrimitive");
    EXPECT_EQ(draw0.pixelConstants[3][0], 1.0f);
    EXPECT_EQ(draw1.pixelConstants[3][0], 5.0f);
    EXPECT_EQ(draw0.textures[2], 0u);
    EXPECT_EQ(draw1.textures[2], texture->HostId());
    EXPECT_EQ(draw1.streams[0].buffer, vertices->HostId());
    EXPECT_EQ(draw1.streams[0].stride, 12u);
    EXPECT_EQ(draw1.indices, indices->HostId());
    EXPECT_EQ(draw1.declaration, declaration->HostId());
    EXPECT_EQ(draw1.renderTargets[0], m_device->HostCore().implicitSwapChain->HostBackBuffer()->HostId());
    EXPECT_LT(draw0.sequence, draw1.sequence);

    const std::vector<d3d9_host::cJournalEntry> journal = d3d9_host::Journal();
    ASSERT_GE(journal.size(), 8u);
    EXPECT_EQ(journal[draw1.sequence - 1].call, "DrawIndexedPrimitive");
    EXPECT_EQ(journal[draw1.sequence - 1].arguments, "4, 0, 0, 4, 0, 2");
    EXPECT_EQ(d3d9_host::CallCount("SetPixelShaderConstantF"), 2u);
    EXPECT_EQ(d3d9_host::JournalOf("SetTexture")[0].arguments, "2, #" + std::to_string(texture->HostId()));

    for (cD3D9Object* object : std::initializer_list<cD3D9Object*>{vertices, indices, texture, declaration}) {
        object->Release();
    }
}

TEST_F(D3D9DeviceTest, StrictChecksListTheirErrorsAndRefuseTheCall) {
    IDirect3DVertexBuffer9* managed = nullptr;
    IDirect3DVertexBuffer9* dynamic = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    IDirect3DSurface9* depthOnly = nullptr;
    IDirect3DTexture9* texture = nullptr;
    m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    m_device->CreateVertexBuffer(48, 0, 0, D3DPOOL_MANAGED, &managed, nullptr);
    m_device->CreateVertexBuffer(48, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &dynamic, nullptr);
    m_device->CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr);
    m_device->CreateDepthStencilSurface(16, 16, D3DFMT_D24X8, 0, 0, TRUE, &depthOnly, nullptr);
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, 2, 0, 0, 0}, {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}};
    m_device->CreateVertexDeclaration(elements, &declaration);
    m_device->SetVertexDeclaration(declaration);
    m_device->SetStreamSource(0, managed, 0, 12);  // four vertices
    m_device->SetIndices(indices);
    const WORD highIndex[3] = {0, 1, 4};
    void* data = nullptr;
    indices->Lock(0, 0, &data, 0);
    std::memcpy(data, highIndex, sizeof(highIndex));
    indices->Unlock();
    const float constants[8] = {};

    struct Case {
        const char* what;
        std::function<HRESULT()> call;
    };
    const Case cases[] = {
        {"discard on a managed buffer", [&] { return managed->Lock(0, 0, &data, D3DLOCK_DISCARD); }},
        {"no-overwrite on a managed buffer", [&] { return managed->Lock(0, 0, &data, D3DLOCK_NOOVERWRITE); }},
        {"locking a locked buffer",
         [&] {
             dynamic->Lock(0, 0, &data, D3DLOCK_DISCARD);
             const HRESULT result = dynamic->Lock(0, 0, &data, D3DLOCK_NOOVERWRITE);
             dynamic->Unlock();
             return result;
         }},
        {"locking a locked texture level",
         [&] {
             D3DLOCKED_RECT locked{};
             texture->LockRect(0, &locked, nullptr, 0);
             const HRESULT result = texture->LockRect(0, &locked, nullptr, 0);
             texture->UnlockRect(0);
             return result;
         }},
        {"a draw beyond the vertex buffer", [&] { return m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2); }},
        {"an index beyond the vertex buffer",
         [&] { return m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1); }},
        {"a draw beyond the index buffer",
         [&] { return m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 1, 1); }},
        {"vertex constants beyond c255", [&] { return m_device->SetVertexShaderConstantF(255, constants, 2); }},
        {"pixel constants beyond c223", [&] { return m_device->SetPixelShaderConstantF(223, constants, 2); }},
        {"stencil clear without a depth surface", [&] { return m_device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1, 0); }},
        {"stencil clear on a depth surface without stencil",
         [&] {
             m_device->SetDepthStencilSurface(depthOnly);
             const HRESULT result = m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1, 0);
             m_device->SetDepthStencilSurface(nullptr);
             return result;
         }},
    };
    for (const Case& c : cases) {
        d3d9_host::ClearErrors();
        EXPECT_EQ(c.call(), D3DERR_INVALIDCALL) << c.what;
        EXPECT_EQ(d3d9_host::Errors().size(), 1u) << c.what;
    }
    d3d9_host::ClearErrors();
    EXPECT_EQ(dynamic->Lock(0, 0, &data, D3DLOCK_DISCARD), S_OK) << "dynamic buffers take discard";
    dynamic->Unlock();
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), S_OK) << "exactly the four vertices";
    EXPECT_TRUE(d3d9_host::Errors().empty());

    for (cD3D9Object* object :
         std::initializer_list<cD3D9Object*>{managed, dynamic, indices, declaration, depthOnly, texture}) {
        object->Release();
    }
}

TEST(D3D9RetailTest, WithoutTheDebugBitOnlyUnsafeCallsFail) {
    d3d9_host::ResetHost();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters{};
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x44, &parameters, &device), S_OK);
    IDirect3DVertexBuffer9* buffer = nullptr;
    device->CreateVertexBuffer(16, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr);
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), S_OK);
    buffer->Unlock();
    const float constants[8] = {};
    EXPECT_EQ(device->SetVertexShaderConstantF(255, constants, 2), D3DERR_INVALIDCALL);
    EXPECT_TRUE(d3d9_host::Errors().empty());
    buffer->Release();
    device->Release();
    d3d->Release();
    EXPECT_EQ(Direct3DCreate9(31), nullptr) << "another SDK version";
}

TEST_F(D3D9DeviceTest, ResetIsRefusedWhileDefaultPoolObjectsLive) {
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = 640;
    parameters.BackBufferHeight = 480;
    struct Case {
        const char* what;
        std::function<cD3D9Object*()> make;
    };
    const Case cases[] = {
        {"a default-pool texture",
         [&]() -> cD3D9Object* {
             IDirect3DTexture9* texture = nullptr;
             m_device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr);
             return texture;
         }},
        {"a render target",
         [&]() -> cD3D9Object* {
             IDirect3DSurface9* surface = nullptr;
             m_device->CreateRenderTarget(4, 4, D3DFMT_A8R8G8B8, 0, 0, FALSE, &surface, nullptr);
             return surface;
         }},
        {"an additional swap chain",
         [&]() -> cD3D9Object* {
             IDirect3DSwapChain9* chain = nullptr;
             m_device->CreateAdditionalSwapChain(&parameters, &chain);
             return chain;
         }},
        {"a query",
         [&]() -> cD3D9Object* {
             IDirect3DQuery9* query = nullptr;
             m_device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query);
             return query;
         }},
        {"a held back buffer",
         [&]() -> cD3D9Object* {
             IDirect3DSurface9* surface = nullptr;
             m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface);
             return surface;
         }},
    };
    for (const Case& c : cases) {
        d3d9_host::ClearErrors();
        cD3D9Object* object = c.make();
        ASSERT_NE(object, nullptr) << c.what;
        EXPECT_EQ(m_device->Reset(&parameters), D3DERR_INVALIDCALL) << c.what;
        EXPECT_EQ(d3d9_host::Errors().size(), 1u) << c.what;
        object->Release();
    }
    IDirect3DTexture9* managed = nullptr;
    m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr);
    EXPECT_EQ(m_device->Reset(&parameters), S_OK) << "managed objects survive a reset";
    D3DVIEWPORT9 viewport{};
    m_device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 640u);
    managed->Release();
}

TEST_F(D3D9DeviceTest, InjectedFaultsReachTheirCallers) {
    D3DPRESENT_PARAMETERS chainParameters{};
    const D3DVERTEXELEMENT9 elements[] = {{0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}};
    struct CreationCase {
        eD3D9Kind kind;
        std::function<cD3D9Object*()> create;
    };
    // Each creator reports what it made, null when the creation failed.
    const CreationCase creations[] = {
        {eD3D9Kind::Texture,
         [&]() -> cD3D9Object* {
             IDirect3DTexture9* made = reinterpret_cast<IDirect3DTexture9*>(1);
             m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &made, nullptr);
             return made;
         }},
        {eD3D9Kind::CubeTexture,
         [&]() -> cD3D9Object* {
             IDirect3DCubeTexture9* made = nullptr;
             m_device->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &made, nullptr);
             return made;
         }},
        {eD3D9Kind::VolumeTexture,
         [&]() -> cD3D9Object* {
             IDirect3DVolumeTexture9* made = nullptr;
             m_device->CreateVolumeTexture(4, 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &made, nullptr);
             return made;
         }},
        {eD3D9Kind::Surface,
         [&]() -> cD3D9Object* {
             IDirect3DSurface9* made = nullptr;
             m_device->CreateRenderTarget(4, 4, D3DFMT_A8R8G8B8, 0, 0, FALSE, &made, nullptr);
             return made;
         }},
        {eD3D9Kind::VertexBuffer,
         [&]() -> cD3D9Object* {
             IDirect3DVertexBuffer9* made = nullptr;
             m_device->CreateVertexBuffer(16, 0, 0, D3DPOOL_MANAGED, &made, nullptr);
             return made;
         }},
        {eD3D9Kind::IndexBuffer,
         [&]() -> cD3D9Object* {
             IDirect3DIndexBuffer9* made = nullptr;
             m_device->CreateIndexBuffer(16, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &made, nullptr);
             return made;
         }},
        {eD3D9Kind::VertexDeclaration,
         [&]() -> cD3D9Object* {
             IDirect3DVertexDeclaration9* made = nullptr;
             m_device->CreateVertexDeclaration(elements, &made);
             return made;
         }},
        {eD3D9Kind::Query,
         [&]() -> cD3D9Object* {
             IDirect3DQuery9* made = nullptr;
             m_device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &made);
             return made;
         }},
        {eD3D9Kind::SwapChain,
         [&]() -> cD3D9Object* {
             IDirect3DSwapChain9* made = nullptr;
             m_device->CreateAdditionalSwapChain(&chainParameters, &made);
             return made;
         }},
    };
    for (const CreationCase& c : creations) {
        d3d9_host::FailCreation(c.kind);
        EXPECT_EQ(c.create(), nullptr) << "kind " << int(c.kind) << ": a failed creation leaves a null object";
        d3d9_host::FailCreation(c.kind, false);
        cD3D9Object* made = c.create();
        ASSERT_NE(made, nullptr) << "kind " << int(c.kind);
        made->Release();
    }

    d3d9_host::LoseDeviceAtPresent(2);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST) << "stays lost";
    d3d9_host::ScriptTestCooperativeLevel({D3DERR_DEVICELOST, D3DERR_DEVICELOST});
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET) << "script used up";
    D3DPRESENT_PARAMETERS parameters{};
    ASSERT_EQ(m_device->Reset(&parameters), S_OK);
    EXPECT_EQ(m_device->TestCooperativeLevel(), S_OK);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);

    d3d9_host::ScriptQueries(2, 1234);
    IDirect3DQuery9* query = nullptr;
    m_device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query);
    query->Issue(D3DISSUE_BEGIN);
    query->Issue(D3DISSUE_END);
    DWORD pixels = 0;
    EXPECT_EQ(query->GetData(&pixels, sizeof(pixels), 0), S_FALSE);
    EXPECT_EQ(query->GetData(&pixels, sizeof(pixels), 0), S_FALSE);
    EXPECT_EQ(query->GetData(&pixels, sizeof(pixels), 0), S_OK);
    EXPECT_EQ(pixels, 1234u);
    query->Release();

    struct FormatCase {
        D3DFORMAT format;
        DWORD usage;
        DWORD resourceType;
    };
    const FormatCase vendorCodes[] = {{FOURCC_ATOC, 0, D3DRTYPE_SURFACE},
                                      {FOURCC_INTZ, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE},
                                      {FOURCC_DF16, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE}};
    for (const FormatCase& c : vendorCodes) {
        EXPECT_EQ(m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.resourceType, c.format), S_OK);
        d3d9_host::SetFormatSupported(c.format, false);
        EXPECT_EQ(m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.resourceType, c.format),
                  D3DERR_NOTAVAILABLE);
    }

    D3DCAPS9 caps{};
    m_d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
    EXPECT_EQ(caps.Caps2 & D3DCAPS2_FULLSCREENGAMMA, D3DCAPS2_FULLSCREENGAMMA);
    d3d9_host::SetCaps2(0);
    m_d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
    EXPECT_EQ(caps.Caps2, 0u);

    d3d9_host::SetAdapters({{reinterpret_cast<HMONITOR>(7), {{1024, 768, 60, D3DFMT_X8R8G8B8}, {640, 480, 60, 23}}},
                            {reinterpret_cast<HMONITOR>(8), {}}});
    EXPECT_EQ(m_d3d->GetAdapterCount(), 2u);
    EXPECT_EQ(m_d3d->GetAdapterMonitor(1), reinterpret_cast<HMONITOR>(8));
    EXPECT_EQ(m_d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 1u);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(m_d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 0, &mode), S_OK);
    EXPECT_EQ(mode.Width, 1024u);
    EXPECT_EQ(m_d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 1, &mode), D3DERR_INVALIDCALL);
}

TEST_F(D3D9DeviceTest, SwapChainsPresentAndTheImplicitOneIsSharedBySwapChainZero) {
    IDirect3DSwapChain9* implicit = nullptr;
    ASSERT_EQ(m_device->GetSwapChain(0, &implicit), S_OK);
    IDirect3DSwapChain9* again = nullptr;
    m_device->GetSwapChain(0, &again);
    EXPECT_EQ(implicit, again);
    again->Release();
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = 100;
    parameters.BackBufferHeight = 50;
    IDirect3DSwapChain9* additional = nullptr;
    ASSERT_EQ(m_device->CreateAdditionalSwapChain(&parameters, &additional), S_OK);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(additional->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), S_OK);
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 100u);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    backBuffer->Release();
    EXPECT_EQ(additional->Present(nullptr, nullptr, nullptr, nullptr, 0), S_OK);
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::SwapChain), 2);
    additional->Release();
    implicit->Release();

    D3DGAMMARAMP ramp{};
    ramp.red[255] = 65535;
    m_device->SetGammaRamp(0, D3DSGR_CALIBRATE, &ramp);
    D3DGAMMARAMP readBack{};
    m_device->GetGammaRamp(0, &readBack);
    EXPECT_EQ(readBack.red[255], 65535);
    EXPECT_EQ(d3d9_host::JournalOf("SetGammaRamp")[0].arguments, "0, 1, ptr");
}

TEST_F(D3D9DeviceTest, CallsFromAForeignThreadAreFlaggedExceptPresentAndLoans) {
    std::thread([&] {
        m_device->SetRenderState(D3DRS_ZENABLE, 1);
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
        m_device->TestCooperativeLevel();
    }).join();
    ASSERT_EQ(d3d9_host::Errors().size(), 1u);
    EXPECT_EQ(d3d9_host::Errors()[0], "SetRenderState: called from a thread other than the device's");
    EXPECT_TRUE(d3d9_host::JournalOf("SetRenderState")[0].foreign);
    EXPECT_FALSE(d3d9_host::JournalOf("Present")[0].foreign);

    d3d9_host::ClearErrors();
    std::thread([&] {
        d3d9_host::cDeviceLoan loan(m_device);
        m_device->SetRenderState(D3DRS_ZENABLE, 0);
    }).join();
    EXPECT_TRUE(d3d9_host::Errors().empty()) << "a loan lends the device";
    m_device->SetRenderState(D3DRS_ZENABLE, 0);
    EXPECT_TRUE(d3d9_host::Errors().empty()) << "the loan ended: the owner is back";
}

// A frame of work: what the visualization thread does with the device.
void DrawOneFrame(IDirect3DDevice9* device) {
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    device->CreateVertexBuffer(36, 0, 0, D3DPOOL_MANAGED, &vertices, nullptr);
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, 2, 0, 0, 0}, {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}};
    device->CreateVertexDeclaration(elements, &declaration);
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetVertexDeclaration(declaration);
    device->SetStreamSource(0, vertices, 0, 12);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
    device->EndScene();
    vertices->Release();
    declaration->Release();
}

TEST_F(D3D9DeviceTest, AFrameRunsTheSameOnTheCallingThreadAndOnAnOwningThread) {
    DrawOneFrame(m_device);
    std::promise<void> owned;
    std::thread visualization([&, handedOver = owned.get_future()]() mutable {
        handedOver.wait();
        DrawOneFrame(m_device);
    });
    d3d9_host::SetDeviceThread(m_device, visualization.get_id());
    owned.set_value();
    visualization.join();
    d3d9_host::SetDeviceThread(m_device, std::this_thread::get_id());
    EXPECT_EQ(d3d9_host::DrawCount(), 2u);
    EXPECT_TRUE(d3d9_host::Errors().empty());
    const std::vector<d3d9_host::cJournalEntry> journal = d3d9_host::Journal();
    ASSERT_EQ(journal.size() % 2, 0u);
    const size_t half = journal.size() / 2;
    for (size_t i = 0; i < half; ++i) {
        EXPECT_EQ(journal[i].call, journal[half + i].call);
    }
}

}  // namespace

namespace {

TEST_F(D3D9DeviceTest, TheJournalFileNamedByTheEnvironmentGetsEveryEntry) {
    const std::string path = ::testing::TempDir() + "d3d9_journal_test.txt";
    std::remove(path.c_str());
    setenv("ZARNITH_HOST_D3D9_JOURNAL", path.c_str(), 1);
    d3d9_host::ResetHost();
    m_device->SetRenderState(D3DRS_CULLMODE, 1);
    m_device->Present(nullptr, nullptr, nullptr, nullptr);
    unsetenv("ZARNITH_HOST_D3D9_JOURNAL");
    d3d9_host::ResetHost();
    m_device->SetRenderState(D3DRS_CULLMODE, 2);

    std::ifstream file(path);
    std::string first, second, third;
    std::getline(file, first);
    std::getline(file, second);
    EXPECT_EQ(first.rfind("1 SetRenderState(22, 1) thread ", 0), 0u) << first;
    EXPECT_EQ(second.rfind("2 Present(null, null, null, null) thread ", 0), 0u) << second;
    EXPECT_FALSE(std::getline(file, third)) << "nothing is written once the setting is gone";
    std::remove(path.c_str());
}

}  // namespace
