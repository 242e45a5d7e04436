/*
 * Tests the D3DX image loaders end to end through the device fixture. Files built by hand or by
 * the DDS and TGA writers go through D3DXGetImageInfoFromFileInMemory and the
 * D3DXCreate*TextureFromFileInMemoryEx calls, and each level the texture holds is compared byte
 * for byte with the payload the file carried. Further cases cover mip skipping, both TGA row
 * orders, hostile files that must fail without creating a texture, and files whose requested size
 * or format would need conversion. In sanitizer builds malloc hooks record the largest allocation,
 * to show that an oversized TGA is refused before any large buffer is made.
 */
#include "host/d3d9/d3d9_test_device.h"
#include "host/d3d9/d3dx9.h"

#include "tests/support/dds_writer.h"
#include "tests/support/tga_writer.h"

#include <atomic>
#include <cstring>
#include <functional>

namespace {

void PutLE32(std::vector<uint8_t>& out, uint32_t value) {
    // Low byte first: 124 is pushed as 7C 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(uint8_t(value >> shift));
    }
}

// A 4 x 2 X8R8G8B8 DDS with one level, every header field written out.
std::vector<uint8_t> HandAssembledDds() {
    std::vector<uint8_t> file = {'D', 'D', 'S', ' '};
    PutLE32(file, 124);          // header size
    // ReadDds looks only at the depth and mip-count bits of this word, and neither is set here.
    PutLE32(file, 0x100F);       // caps, height, width, pitch, pixel format
    PutLE32(file, 2);            // height
    PutLE32(file, 4);            // width
    PutLE32(file, 16);           // pitch
    PutLE32(file, 0);            // depth
    // A stored count of 0 is read as a single level.
    PutLE32(file, 0);            // mip count
    // Eleven zero words bring the offset to 76, where ReadDds expects the pixel format.
    for (int i = 0; i < 11; ++i) {
        PutLE32(file, 0);
    }
    PutLE32(file, 32);           // pixel format size
    // RGB without bit 0x1, so the alpha mask is not compared and the masks below match X8R8G8B8.
    PutLE32(file, 0x40);         // RGB, no alpha
    PutLE32(file, 0);            // four-character code
    PutLE32(file, 32);           // bits
    PutLE32(file, 0x00FF0000);
    PutLE32(file, 0x0000FF00);
    PutLE32(file, 0x000000FF);
    PutLE32(file, 0);
    // Caps at offset 108; the four zero words after it include caps2 at 112, so the file is
    // neither cube nor volume, and they end the header at byte 128.
    PutLE32(file, 0x1000);       // caps: texture
    for (int i = 0; i < 4; ++i) {
        PutLE32(file, 0);
    }
    // 4 × 2 pixels × 4 bytes gives 32 bytes, exactly one level.
    for (uint8_t i = 0; i < 32; ++i) {
        file.push_back(i);
    }
    return file;
}

std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        // Values wrap modulo 256, and the seed tells payloads apart.
        bytes[i] = uint8_t(i * 7 + seed);
    }
    return bytes;
}

std::vector<uint8_t> LevelBytes(IDirect3DBaseTexture9* texture, UINT face, UINT level) {
    // Reads the host-side level storage directly, without locking the texture.
    const cD3D9LazyBytes& bytes = texture->HostLevel(face, level)->bytes;
    return std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.size());
}

using D3DXImageTest = D3D9DeviceTest;

TEST_F(D3DXImageTest, AHandAssembledDdsLoadsItsPixels) {
    const std::vector<uint8_t> file = HandAssembledDds();
    D3DXIMAGE_INFO info{};
    ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(file.data(), UINT(file.size()), &info), S_OK);
    EXPECT_EQ(info.Width, 4u);
    EXPECT_EQ(info.Height, 2u);
    EXPECT_EQ(info.MipLevels, 1u);
    EXPECT_EQ(info.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(info.ResourceType, D3DRTYPE_TEXTURE);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_DDS);

    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, file.data(), UINT(file.size()), info.Width, info.Height,
                                                  info.MipLevels, 0, info.Format, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                  D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
              S_OK);
    // The pixels are the file's last 32 bytes, which the loader must copy unchanged.
    const std::vector<uint8_t> pixels(file.end() - 32, file.end());
    EXPECT_EQ(LevelBytes(texture, 0, 0), pixels);
    texture->Release();
}

TEST_F(D3DXImageTest, AHandAssembledRunLengthTgaLoadsItsPixels) {
    // Descriptor 0x28 combines the top-row-first bit 0x20 with 8 alpha bits. Header 0x81 repeats
    // the next pixel twice, and 0x01 is followed by two raw pixels.
    const std::vector<uint8_t> file = {
        0, 0, 10, 0, 0, 0, 0, 0,  // no id, no colour map, run-length true colour
        0, 0, 0, 0,               // origin
        2, 0, 2, 0,               // 2 x 2
        32, 0x28,                 // 32 bits, top row first, 8 alpha bits
        0x81, 1, 2, 3, 4,         // a run of two pixels
        0x01, 5, 6, 7, 8, 9, 10, 11, 12,  // two raw pixels
    };
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, file.data(), UINT(file.size()), 0, 0, 0, 0, D3DFMT_UNKNOWN,
                                                  D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                  &texture),
              S_OK);
    // The repeated pixel fills the top row, and the two raw pixels fill the bottom row.
    const std::vector<uint8_t> expected = {1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(LevelBytes(texture, 0, 0), expected);
    texture->Release();
}

TEST_F(D3DXImageTest, HandAssembled24BitTgaFilesLoadInTheirOwnFormatAsX8R8G8B8) {
    const uint8_t header24[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                2, 0, 2, 0,  // 2 x 2
                                24, 0x20};   // 24 bits, top row first
    std::vector<uint8_t> plain(std::begin(header24), std::end(header24));
    plain.insert(plain.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    std::vector<uint8_t> runLength(std::begin(header24), std::end(header24));
    // Only the image type changes, to run-length true colour; dimensions and descriptor stay
    // shared with the plain file.
    runLength[2] = 10;
    runLength.insert(runLength.end(), {0x81, 1, 2, 3,           // a run of two pixels
                                       0x01, 7, 8, 9, 10, 11, 12});  // two raw pixels
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::vector<uint8_t> expected;
    };
    // Both files must widen to four bytes with 0xFF in the fourth, and the run repeats 1, 2, 3
    // twice.
    const Case cases[] = {
        {"plain", plain, {1, 2, 3, 0xFF, 4, 5, 6, 0xFF, 7, 8, 9, 0xFF, 10, 11, 12, 0xFF}},
        {"run-length", runLength, {1, 2, 3, 0xFF, 1, 2, 3, 0xFF, 7, 8, 9, 0xFF, 10, 11, 12, 0xFF}},
    };
    for (const Case& c : cases) {
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(c.file.data(), UINT(c.file.size()), &info), S_OK) << c.what;
        // The info reports the file's own 24-bit format even though the texture made from it is
        // X8R8G8B8.
        EXPECT_EQ(info.Format, D3DFMT_R8G8B8) << c.what;
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, c.file.data(), UINT(c.file.size()), info.Width,
                                                      info.Height, info.MipLevels, 0, info.Format, D3DPOOL_MANAGED,
                                                      D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
                  S_OK)
            << c.what;
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8) << c.what;
        EXPECT_EQ(LevelBytes(texture, 0, 0), c.expected) << c.what;
        texture->Release();
    }
}

// The largest single allocation since the last reset, seen through the sanitizer's hooks.
#if defined(BRISOLT_SANITIZE) || defined(BRISOLT_TSAN)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
// Atomic because the allocation hook may run on any thread.
std::atomic<size_t> g_largestAllocation{0};

void ResetLargestAllocation() {
    // The static local installs the hooks once per process; later calls only reset the maximum.
    static const int installed = __sanitizer_install_malloc_and_free_hooks(
        [](const volatile void*, size_t size) {
            size_t largest = g_largestAllocation.load();
            // Raises the maximum without a lock; on a failed exchange `largest` is reloaded and
            // the loop retries while size is still larger.
            while (size > largest && !g_largestAllocation.compare_exchange_weak(largest, size)) {
            }
        },
        [](const volatile void*) {});
    static_cast<void>(installed);
    g_largestAllocation = 0;
}
#endif

TEST_F(D3DXImageTest, ATgaAnnouncingMoreThanItsBytesHoldIsRefusedBeforeAnyLargeAllocation) {
#if defined(BRISOLT_SANITIZE) || defined(BRISOLT_TSAN)
    for (const uint8_t imageType : {uint8_t(2), uint8_t(10)}) {
        // Width and height bytes 0x00 0x20 give 8192, so a full image would need 256 MiB at four
        // bytes per pixel. As run-length data, 0xFF repeats 1, 2, 3, 4 128 times and 0x05 then
        // asks for six raw pixels that are absent.
        std::vector<uint8_t> file = {0, 0, imageType, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     0x00, 0x20, 0x00, 0x20,  // 8192 x 8192
                                     32, 0x28};
        file.insert(file.end(), {0xFF, 1, 2, 3, 4, 5});  // 24 bytes in all
        ResetLargestAllocation();
        D3DXIMAGE_INFO info{};
        EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(file.data(), UINT(file.size()), &info), D3DXERR_INVALIDDATA);
        IDirect3DTexture9* texture = nullptr;
        EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, file.data(), UINT(file.size()), 0, 0, 0, 0,
                                                      D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                      nullptr, nullptr, &texture),
                  D3DXERR_INVALIDDATA);
        // 1 MiB is far below the 256 MiB a full image would need, so any allocation of the whole
        // image would fail the check.
        EXPECT_LT(g_largestAllocation.load(), size_t(1) << 20) << "image type " << int(imageType);
    }
#else
    GTEST_SKIP() << "allocations are watched through the sanitizer's hooks";
#endif
}

TEST_F(D3DXImageTest, WrittenDdsFilesLoadEveryLevelOfEveryFace) {
    struct Case {
        const char* what;
        cDdsDescription description;
    };
    // The DXT5 case is 8 × 4 with 4 levels, reaching a 1 × 1 last level, and the float case passes
    // a format number as its four-character code.
    const Case cases[] = {
        {"2D with mips", {eDdsKind::Texture2D, D3DFMT_A8R8G8B8, 8, 8, 1, 4}},
        {"DXT1", {eDdsKind::Texture2D, D3DFMT_DXT1, 8, 8, 1, 2}},
        {"DXT3 not square", {eDdsKind::Texture2D, D3DFMT_DXT3, 16, 4, 1, 3}},
        {"DXT5 with 1x1 tail", {eDdsKind::Texture2D, D3DFMT_DXT5, 8, 4, 1, 4}},
        {"float format by number", {eDdsKind::Texture2D, D3DFMT_A16B16G16R16F, 2, 2, 1, 2}},
        {"cube", {eDdsKind::Cube, D3DFMT_DXT1, 8, 8, 1, 2}},
        {"volume", {eDdsKind::Volume, D3DFMT_A8R8G8B8, 4, 4, 4, 3}},
    };
    for (const Case& c : cases) {
        const cDdsDescription& d = c.description;
        // The pattern fills the payload exactly, so every level's bytes are distinct and traceable
        // to their offset.
        const std::vector<uint8_t> payload = Pattern(DdsPayloadSize(d), 3);
        const std::vector<uint8_t> file = WriteDds(d, payload);
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(file.data(), UINT(file.size()), &info), S_OK) << c.what;
        EXPECT_EQ(info.Format, d.format) << c.what;
        EXPECT_EQ(info.MipLevels, d.mipLevels) << c.what;

        IDirect3DBaseTexture9* texture = nullptr;
        HRESULT result = E_FAIL;
        if (d.kind == eDdsKind::Cube) {
            EXPECT_EQ(info.ResourceType, D3DRTYPE_CUBETEXTURE);
            IDirect3DCubeTexture9* cube = nullptr;
            result = D3DXCreateCubeTextureFromFileInMemoryEx(m_device, file.data(), UINT(file.size()), info.Width,
                                                             info.MipLevels, 0, info.Format, D3DPOOL_MANAGED,
                                                             D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &cube);
            texture = cube;
        } else if (d.kind == eDdsKind::Volume) {
            EXPECT_EQ(info.ResourceType, D3DRTYPE_VOLUMETEXTURE);
            EXPECT_EQ(info.Depth, d.depth);
            IDirect3DVolumeTexture9* volume = nullptr;
            result = D3DXCreateVolumeTextureFromFileInMemoryEx(
                m_device, file.data(), UINT(file.size()), info.Width, info.Height, info.Depth, info.MipLevels, 0,
                info.Format, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &volume);
            texture = volume;
        } else {
            IDirect3DTexture9* plain = nullptr;
            result = D3DXCreateTextureFromFileInMemoryEx(m_device, file.data(), UINT(file.size()), info.Width,
                                                         info.Height, info.MipLevels, 0, info.Format, D3DPOOL_MANAGED,
                                                         D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &plain);
            texture = plain;
        }
        ASSERT_EQ(result, S_OK) << c.what;
        ASSERT_EQ(texture->GetLevelCount(), d.mipLevels) << c.what;
        size_t position = 0;
        // The payload holds face after face, level after level, and position walks it in that
        // order.
        for (UINT face = 0; face < (d.kind == eDdsKind::Cube ? 6u : 1u); ++face) {
            for (UINT level = 0; level < d.mipLevels; ++level) {
                const size_t size = DdsLevelSize(d, level);
                const std::vector<uint8_t> expected(payload.begin() + position, payload.begin() + position + size);
                EXPECT_EQ(LevelBytes(texture, face, level), expected) << c.what << " face " << face << " level " << level;
                position += size;
            }
        }
        texture->Release();
    }
}

TEST_F(D3DXImageTest, MipSkipDropsTheTopLevelsOfADds) {
    const cDdsDescription d{eDdsKind::Texture2D, D3DFMT_DXT1, 16, 8, 1, 4};
    const std::vector<uint8_t> payload = Pattern(DdsPayloadSize(d), 9);
    const std::vector<uint8_t> file = WriteDds(d, payload);
    IDirect3DTexture9* texture = nullptr;
    D3DXIMAGE_INFO info{};
    // The skip count sits above D3DX_SKIP_DDS_MIP_LEVELS_SHIFT: skipping one level of a 4-level 16
    // × 8 file leaves 3 levels starting at 8 × 4.
    const DWORD skipOne = (1 & 31) << D3DX_SKIP_DDS_MIP_LEVELS_SHIFT | D3DX_FILTER_BOX;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, file.data(), UINT(file.size()), 16, 8, 4, 0, D3DFMT_DXT1,
                                                  D3DPOOL_MANAGED, D3DX_DEFAULT, skipOne, 0, &info, nullptr, &texture),
              S_OK);
    // The returned info must still describe the file, not the smaller texture made from it.
    EXPECT_EQ(info.Width, 16u) << "the info describes the file";
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 8u);
    EXPECT_EQ(desc.Height, 4u);
    const size_t first = DdsLevelSize(d, 0);
    // The texture's first level must equal the file's second level.
    const std::vector<uint8_t> level1(payload.begin() + first, payload.begin() + first + DdsLevelSize(d, 1));
    EXPECT_EQ(LevelBytes(texture, 0, 0), level1);
    texture->Release();
}

TEST_F(D3DXImageTest, TgaFilesLoadTopRowFirstInEitherStoredOrder) {
    struct Case {
        const char* what;
        cTgaDescription description;
    };
    const Case cases[] = {
        {"32-bit bottom first", {3, 2, 32, false, false}},
        {"32-bit run-length top first", {3, 2, 32, true, true}},
        {"24-bit run-length", {3, 2, 24, true, false}},
        {"24-bit", {3, 2, 24, false, true}},
    };
    for (const Case& c : cases) {
        const size_t pixelBytes = c.description.bitsPerPixel / 8;
        std::vector<uint8_t> pixels;
        for (int pixel = 0; pixel < 6; ++pixel) {
            // The first three pixels are equal so a run-length writer can form a run in the top
            // row, while the bottom pixels stay distinct.
            const uint8_t value = pixel < 3 ? 0x40 : uint8_t(0x80 + pixel);  // a run in the top row
            for (size_t channel = 0; channel < pixelBytes; ++channel) {
                pixels.push_back(uint8_t(value + channel));
            }
        }
        const std::vector<uint8_t> file = WriteTga(c.description, pixels);
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(D3DXGetImageInfoFromFileInMemory(file.data(), UINT(file.size()), &info), S_OK) << c.what;
        EXPECT_EQ(info.ImageFileFormat, D3DXIFF_TGA);
        EXPECT_EQ(info.Format, pixelBytes == 4 ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8) << c.what;
        IDirect3DTexture9* texture = nullptr;
        ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, file.data(), UINT(file.size()), 3, 2, 1, 0,
                                                      D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                      nullptr, nullptr, &texture),
                  S_OK)
            << c.what;
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Format, pixelBytes == 4 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8) << c.what;
        const std::vector<uint8_t> level = LevelBytes(texture, 0, 0);
        for (size_t pixel = 0; pixel < 6; ++pixel) {
            for (size_t channel = 0; channel < 4; ++channel) {
                // Pixels are given top row first, so the level must match them whatever order the
                // writer stored; 24-bit pixels gain 0xFF.
                const uint8_t expected = channel < pixelBytes ? pixels[pixel * pixelBytes + channel] : 0xFF;
                EXPECT_EQ(level[pixel * 4 + channel], expected) << c.what << " pixel " << pixel;
            }
        }
        texture->Release();
    }
}

TEST_F(D3DXImageTest, HostileImagesFailCleanlyAndMakeNothing) {
    const cDdsDescription d{eDdsKind::Texture2D, D3DFMT_A8R8G8B8, 8, 8, 1, 4};
    const std::vector<uint8_t> dds = WriteDds(d, Pattern(DdsPayloadSize(d), 1));
    // Overwrites one little-endian 32-bit field at a file offset: 16 is the width, 28 the mip
    // count, 80 the pixel flags, 92 the red mask and 112 caps2.
    auto patched = [&](size_t offset, uint32_t value) {
        std::vector<uint8_t> file = dds;
        for (int i = 0; i < 4; ++i) {
            file[offset + i] = uint8_t(value >> (8 * i));
        }
        return file;
    };
    const cTgaDescription t{4, 4, 32, true, false};
    const std::vector<uint8_t> tga = WriteTga(t, Pattern(64, 5));
    // A 2 × 1 image cut back to its 18-byte header, then given a run-length header 0x85 asking for
    // six pixels.
    std::vector<uint8_t> tgaLongRun = WriteTga({2, 1, 32, false, false}, Pattern(8, 2));
    tgaLongRun[2] = 10;
    tgaLongRun.resize(18);
    tgaLongRun.push_back(0x85);  // a run of six pixels in an image of two
    tgaLongRun.insert(tgaLongRun.end(), {1, 2, 3, 4});

    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    };
    const Case cases[] = {
        {"empty", {}},
        {"truncated header", std::vector<uint8_t>(dds.begin(), dds.begin() + 100)},
        {"pixels cut short", std::vector<uint8_t>(dds.begin(), dds.end() - 1)},
        {"width beyond the data", patched(16, 4096)},
        {"huge mip count", patched(28, 0xFFFFFFFF)},
        {"mip count above the chain", patched(28, 5)},
        {"zero width", patched(16, 0)},
        {"width beyond every limit", patched(16, 0x7FFFFFFF)},
        {"unknown four-character code", [&] { auto f = patched(80, 0x4); f[84] = 'X'; return f; }()},
        {"unknown masks", patched(92, 0x1234)},
        {"wrong header size", patched(4, 123)},
        {"cube without every face", patched(112, 0x200 | 0x400)},
        {"tga truncated", std::vector<uint8_t>(tga.begin(), tga.end() - 3)},
        {"tga run beyond the image", tgaLongRun},
        {"tga colour-mapped", [&] { auto f = tga; f[2] = 1; return f; }()},
        {"tga 16-bit", [&] { auto f = tga; f[16] = 16; return f; }()},
        {"tga zero height", [&] { auto f = tga; f[14] = 0; f[15] = 0; return f; }()},
        {"tga id beyond the file", [&] { auto f = tga; f[0] = 255; f.resize(40); return f; }()},
    };
    for (const Case& c : cases) {
        // The journal is cleared per case, so the CreateTexture count below covers only this case.
        d3d9_host::ClearJournal();
        D3DXIMAGE_INFO info{};
        EXPECT_EQ(D3DXGetImageInfoFromFileInMemory(c.file.data(), UINT(c.file.size()), &info), D3DXERR_INVALIDDATA)
            << c.what;
        // A non-null value proves the failing call writes null rather than leaving the output
        // alone.
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(1);
        EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, c.file.data(), UINT(c.file.size()), 0, 0, 0, 0,
                                                      D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                      nullptr, nullptr, &texture),
                  D3DXERR_INVALIDDATA)
            << c.what;
        EXPECT_EQ(texture, nullptr) << c.what;
        EXPECT_EQ(d3d9_host::CallCount("CreateTexture"), 0u) << c.what;
        EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::Texture), 0) << c.what;
    }
}

TEST_F(D3DXImageTest, FilesOfAnotherKindOrSizeAreNotConverted) {
    const cDdsDescription cube{eDdsKind::Cube, D3DFMT_A8R8G8B8, 4, 4, 1, 1};
    const std::vector<uint8_t> cubeFile = WriteDds(cube, Pattern(DdsPayloadSize(cube), 0));
    IDirect3DTexture9* texture = nullptr;
    // A cube file handed to the 2D loader must be refused as invalid data.
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, cubeFile.data(), UINT(cubeFile.size()), 0, 0, 0, 0, 0,
                                                  D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                  &texture),
              D3DXERR_INVALIDDATA);
    const cDdsDescription plain{eDdsKind::Texture2D, D3DFMT_A8R8G8B8, 4, 4, 1, 1};
    const std::vector<uint8_t> file = WriteDds(plain, Pattern(DdsPayloadSize(plain), 0));
    // The file is 4 × 4, so an 8 × 8 request would need scaling and is refused as not available.
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, file.data(), UINT(file.size()), 8, 8, 0, 0, 0,
                                                  D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                  &texture),
              D3DERR_NOTAVAILABLE);
    // A DXT1 request for an A8R8G8B8 file would need format conversion and is likewise refused.
    EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(m_device, file.data(), UINT(file.size()), 0, 0, 0, 0, D3DFMT_DXT1,
                                                  D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                  &texture),
              D3DERR_NOTAVAILABLE);
    // Every refused call must leave the output null.
    EXPECT_EQ(texture, nullptr);
}

}  // namespace
