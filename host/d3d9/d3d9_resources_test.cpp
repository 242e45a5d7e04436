/*
 * Tests for how memory is laid out and kept. MakeLevel is checked for row pitch and row count;
 * textures, cube textures and volume textures are checked for per-level locking; buffers,
 * surfaces, declarations and queries are checked for creation, locking and live-object counts.
 * Each test writes bytes through one lock and reads them back through another lock or through
 * HostBytes. That proves both paths reach the same memory. The fixture builds a strict device with
 * a 320x200 back buffer. That back buffer is the one surface still counted once the test's own
 * objects are released.
 */
#include "host/d3d9/d3d9_test_device.h"

#include "host/d3d9/d3d9_levels.h"

#include <cstring>

namespace {

// Block formats count rows of 4x4 blocks. For DXT1 at 5x5 that is ceil(5/4) = 2 blocks across at 8
// bytes each, so the pitch is 16 bytes over 2 block rows. Other formats count pixel rows:
// A32B32G32R32F at 3x1 is 3 texels of 16 bytes, so the pitch is 48.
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
        // The fourth argument is 1 in every case here, matching how the swap chain makes its back
        // buffer level.
        ASSERT_TRUE(MakeLevel(c.format, c.width, c.height, 1, &level));
        EXPECT_EQ(level.rowPitch, c.rowPitch) << c.format;
        EXPECT_EQ(level.rowCount, c.rowCount) << c.format;
        // The buffer is exactly pitch times rows, with no slack at the end.
        EXPECT_EQ(level.bytes.size(), size_t(c.rowPitch) * c.rowCount);
        // Reading the last byte also shows the buffer really reaches rowPitch * rowCount bytes.
        EXPECT_EQ(level.bytes.data()[level.bytes.size() - 1], 0) << "a new level reads as zero";
    }
    cD3D9Level level;
    // MakeLevel refuses a format it cannot describe, rather than guessing a size for it.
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
    // The row offset uses the reported Pitch, not width times texel size, so any row padding is
    // stepped over. A value of row + 1 keeps row 0 from reading as the zero a new level starts
    // with.
    for (UINT row = 0; row < desc.Height; ++row) {
        bytes[row * locked.Pitch] = uint8_t(row + 1);
    }
    ASSERT_EQ(texture->UnlockRect(level), S_OK);
    // The second lock is read-only, so the check goes through the read path rather than the
    // pointer the write used.
    ASSERT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), S_OK);
    bytes = static_cast<uint8_t*>(locked.pBits);
    for (UINT row = 0; row < desc.Height; ++row) {
        EXPECT_EQ(bytes[row * locked.Pitch], uint8_t(row + 1));
    }
    texture->UnlockRect(level);
}

// A level count of 0 asks for the full chain. For 64x32 that is 64x32, 32x16, 16x8, 8x4, 4x2, 2x1
// and 1x1, which makes 7 levels. Height stops at 1 while width keeps halving.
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
    // WriteAndReadBack left the byte row + 1 at the start of every row. The first byte of row 1 of
    // level 1 is therefore 2.
    ASSERT_EQ(texture->GetSurfaceLevel(1, &surface), S_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), S_OK);
    EXPECT_EQ(static_cast<uint8_t*>(locked.pBits)[locked.Pitch], 2) << "the surface is the texture's level";
    surface->UnlockRect();
    // The level's surface forwards AddRef and Release to the texture. While the surface is held,
    // the texture's count drops to 1 rather than 0, and the surface's Release then frees both.
    EXPECT_EQ(texture->Release(), 1u) << "the surface holds the texture";
    surface->Release();
}

TEST_F(D3D9DeviceTest, BlockTexturesLockByBlockRows) {
    IDirect3DTexture9* texture = nullptr;
    // DXT1 at 16x8 is 4 blocks across and 2 block rows down.
    ASSERT_EQ(m_device->CreateTexture(16, 8, 2, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
    EXPECT_EQ(locked.Pitch, 32) << "four blocks of 8 bytes per row of blocks";
    texture->UnlockRect(0);
    // A left edge of 2 is not on a 4-texel block boundary, so the lock is refused.
    const RECT offBlock = {2, 0, 4, 4};
    EXPECT_EQ(texture->LockRect(0, &locked, &offBlock, 0), D3DERR_INVALIDCALL);
    const RECT secondBlockRow = {4, 4, 8, 8};
    void* start = nullptr;
    // A full lock supplies the level's base pointer, so the offset of a rect lock can be measured
    // against it.
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
    start = locked.pBits;
    texture->UnlockRect(0);
    ASSERT_EQ(texture->LockRect(0, &locked, &secondBlockRow, 0), S_OK);
    // The rect starts one block row down (32 bytes) and one block across (8 bytes), so its pointer
    // is 40 bytes past the start.
    EXPECT_EQ(static_cast<uint8_t*>(locked.pBits) - static_cast<uint8_t*>(start), 32 + 8);
    texture->UnlockRect(0);
    texture->Release();
}

TEST_F(D3D9DeviceTest, CubeAndVolumeTexturesKeepEveryFaceAndSlice) {
    IDirect3DCubeTexture9* cube = nullptr;
    // An 8-texel edge with 2 levels gives six faces of 8x8 and 4x4.
    ASSERT_EQ(m_device->CreateCubeTexture(8, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), S_OK);
    for (DWORD face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(cube->LockRect(face, 1, &locked, nullptr, 0), S_OK);
        static_cast<uint8_t*>(locked.pBits)[0] = uint8_t(face + 10);
        cube->UnlockRect(face, 1);
    }
    for (DWORD face = 0; face < 6; ++face) {
        IDirect3DSurface9* surface = nullptr;
        // Reading through GetCubeMapSurface shows each face's surface sits over the same level
        // memory that LockRect(face, 1) wrote.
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
    // A 4x4x4 volume with a level count of 0 has levels of 4, 2 and 1, so 3 levels. L8 is one byte
    // per texel, giving a row pitch of 4 and a slice pitch of 4 * 4 = 16.
    ASSERT_EQ(m_device->CreateVolumeTexture(4, 4, 4, 0, 0, D3DFMT_L8, D3DPOOL_MANAGED, &volume, nullptr), S_OK);
    EXPECT_EQ(volume->GetLevelCount(), 3u);
    D3DLOCKED_BOX box{};
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, 0), S_OK);
    EXPECT_EQ(box.RowPitch, 4);
    EXPECT_EQ(box.SlicePitch, 16);
    // This writes the first byte of slice 3, the last slice.
    static_cast<uint8_t*>(box.pBits)[3 * box.SlicePitch] = 77;
    volume->UnlockBox(0);
    // Front 3 to Back 4 selects slice 3 alone, since Back is exclusive. The locked pointer then
    // starts at the byte written above.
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
    // This locks bytes 12 to 35 of the 96-byte buffer. Byte 11 lies just outside the range and
    // keeps its zero.
    ASSERT_EQ(vertices->Lock(12, 24, &data, 0), S_OK);
    std::memset(data, 0xAB, 24);
    vertices->Unlock();
    EXPECT_EQ(vertices->HostBytes()[12], 0xAB);
    EXPECT_EQ(vertices->HostBytes()[11], 0);
    // An offset of 90 plus 12 bytes ends at 102, past the 96 bytes. The lock fails and sets the
    // out pointer to null.
    EXPECT_EQ(vertices->Lock(90, 12, &data, 0), D3DERR_INVALIDCALL) << "a range beyond the buffer";
    EXPECT_EQ(data, nullptr);

    D3DLOCKED_RECT locked{};
    ASSERT_EQ(target->LockRect(&locked, nullptr, 0), S_OK);
    // 64 texels of A8R8G8B8 at 4 bytes each give 256 bytes per row.
    EXPECT_EQ(locked.Pitch, 256);
    static_cast<uint8_t*>(locked.pBits)[63 * locked.Pitch] = 9;
    target->UnlockRect();
    ASSERT_EQ(target->LockRect(&locked, nullptr, D3DLOCK_READONLY), S_OK);
    EXPECT_EQ(static_cast<uint8_t*>(locked.pBits)[63 * locked.Pitch], 9);
    target->UnlockRect();
    // An offset and size of 0 lock the whole 12-byte buffer. Index 5 then covers bytes 10 and 11,
    // and on a little-endian host byte 10 holds the low byte 0xEF.
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), S_OK);
    static_cast<WORD*>(data)[5] = 0xBEEF;
    indices->Unlock();
    EXPECT_EQ(indices->HostBytes()[10], 0xEF);

    D3DINDEXBUFFER_DESC indexDesc{};
    indices->GetDesc(&indexDesc);
    EXPECT_EQ(indexDesc.Format, D3DFMT_INDEX16);
    EXPECT_EQ(indexDesc.Size, 12u);
    UINT count = 0;
    // A null element array asks only for the count. That count includes the end element, so the
    // two entries above give 2.
    declaration->GetDeclaration(nullptr, &count);
    EXPECT_EQ(count, 2u);
    IDirect3DSurface9* refused = nullptr;
    // A colour format is refused for a depth-stencil surface, and the out pointer is left null.
    EXPECT_EQ(m_device->CreateDepthStencilSurface(8, 8, D3DFMT_A8R8G8B8, 0, 0, TRUE, &refused, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(refused, nullptr);

    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::VertexBuffer), 1);
    // The render target, the depth-stencil surface and the implicit swap chain's back buffer make
    // three.
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::Surface), 3) << "two surfaces and the back buffer";
    // Each of these interfaces derives from cD3D9Object, so a single Release loop drops them all.
    for (cD3D9Object* object : std::initializer_list<cD3D9Object*>{vertices, indices, target, depth, declaration, query}) {
        object->Release();
    }
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::VertexBuffer), 0);
    // Only the back buffer, owned by the device's swap chain, is still live.
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::Surface), 1);
}

}  // namespace
