/*
 * Tests cRITexture against the recording Direct3D 9 host: each test builds textures, drives
 * creation, locking, reshaping, device reset or binding, then checks the description, level images
 * and the host's call journal. The d3d9_host journal is cleared right before the step under test,
 * so CallCount and JournalOf see only that step's calls. WindowRelativeSizeTest adds a window
 * manager with a 1000 x 500 main window, so textures flagged as window-relative can take their
 * size from it. Each texture is made with one AddRef and given up with Release before its test
 * ends.
 */
#include "engine/platform/window/window_manager_win32.h"
#include "engine/render/platform/platform_test_fixture.h"
#include "engine/render/platform/ri_texture.h"

#include <cstring>
#include <string>

namespace {

// Fills a description with the given name, format, flags, size and level count, makes the texture
// with a null first argument, takes the caller's reference and creates the device texture at once;
// the caller must Release it.
cRITexture* MakeTexture(const char* name, int32_t format, uint32_t flags, int32_t width, int32_t height, int32_t levels)
{
    cRITextureDesc desc;
    desc.name = name;
    desc.format = format;
    desc.flags = flags;
    desc.width = width;
    desc.height = height;
    desc.levelCount = levels;
    cRITexture* texture = new cRITexture(nullptr, desc);
    texture->AddRef();
    texture->CreateDeviceTexture();
    return texture;
}

}  // namespace

TEST_F(RenderPlatformTest, RenderTargetTexturesExposeTheirLevelsAsNamedImages)
{
    // A 256 x 128 colour target in device memory with three levels; each level gets an image named
    // after the texture plus its level number.
    cRITexture* texture = MakeTexture("rt", kFormatA8R8G8B8, kMemoryDevice | kFlagColourTarget, 256, 128, 3);
    ASSERT_NE(texture->DeviceTexture(), nullptr);
    const cArray<cRIImage*>& images = texture->LevelImages();
    ASSERT_EQ(images.Count(), 3);
    const char* names[] = {"rt MipLevel 0", "rt MipLevel 1", "rt MipLevel 2"};
    // Level widths halve from 256, and heights are half the width at every level because the base
    // is 256 x 128: 128, 64, 32.
    const int32_t widths[] = {256, 128, 64};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(images[i]->Desc().name, cString(names[i]));
        EXPECT_EQ(images[i]->Desc().width, widths[i]);
        EXPECT_EQ(images[i]->Desc().height, widths[i] / 2);
        EXPECT_NE(images[i]->Surface(), nullptr);
    }
    cRITexture* plain = MakeTexture("plain", kFormatA8R8G8B8, kMemoryManaged, 16, 16, 1);
    // A managed texture without target flags gets no level images.
    EXPECT_EQ(plain->LevelImages().Count(), 0) << "only render-target and depth textures";

    // A reset gives up the default-pool texture and makes it again with its level images.
    d3d9_host::ClearJournal();
    m_platform->ResetDevice();
    // The journal was cleared just before the reset, so a count of one means only the
    // device-memory target texture was created again.
    EXPECT_EQ(d3d9_host::CallCount("CreateTexture"), 1u) << "the managed texture is kept";
    EXPECT_EQ(texture->LevelImages().Count(), 3);
    EXPECT_TRUE(d3d9_host::Errors().empty());
    texture->Release();
    plain->Release();
}

TEST_F(RenderPlatformTest, LocksCoverTheLevelAtLeastOnePixelAndAbsentTexturesLockNothing)
{
    // 256 x 64 with nine levels: level 8 is 256 >> 8 = 1 wide and 64 >> 8 = 0 high, so this lock
    // shows whether a side that halves to zero is held at one pixel.
    cRITexture* texture = MakeTexture("t", kFormatA8R8G8B8, kMemoryManaged, 256, 64, 9);
    d3d9_host::ClearJournal();
    const cRILockedRect locked = texture->LockRect(8, nullptr, 0);
    ASSERT_NE(locked.data, nullptr);
    const auto locks = d3d9_host::JournalOf("Texture::LockRect");
    ASSERT_EQ(locks.size(), 1u);
    // The journalled lock rectangle must be {0 0 1 1}, the one-pixel level.
    EXPECT_NE(locks[0].arguments.find("{0 0 1 1}"), std::string::npos) << locks[0].arguments;
    // LockedLevels is a bit mask by level: locking level 8 sets bit 8, the value 256, and Unlock
    // clears it.
    EXPECT_EQ(texture->LockedLevels(), 1u << 8);
    // A second lock of an already locked level returns null data instead of locking the device
    // level again.
    EXPECT_EQ(texture->LockRect(8, nullptr, 0).data, nullptr) << "a locked level is not locked twice";
    texture->Unlock(8);
    EXPECT_EQ(texture->LockedLevels(), 0u);

    // With kFormatUnspecified no device texture is made, and each lock, the volume conversion and
    // the memory estimate come back empty: null data, false and zero.
    cRITexture* absent = MakeTexture("absent", kFormatUnspecified, kMemoryManaged, 16, 16, 1);
    EXPECT_EQ(absent->DeviceTexture(), nullptr);
    EXPECT_EQ(absent->LockRect(0, nullptr, 0).data, nullptr);
    EXPECT_EQ(absent->LockBox(0).data, nullptr);
    EXPECT_FALSE(absent->MakeVolumeFromStrip());
    EXPECT_EQ(absent->DeviceMemoryEstimate(), 0u);
    texture->Release();
    absent->Release();
}

TEST_F(RenderPlatformTest, MemoryEstimatesAddTheLevels)
{
    // Two levels of 256 x 256 in format 16: level 0 counts 32768 bytes and level 1, with both
    // sides halved, a quarter of that, 8192; the estimate is their sum.
    cRITexture* dxt = MakeTexture("dxt", 16, kMemoryManaged, 256, 256, 2);
    EXPECT_EQ(dxt->DeviceMemoryEstimate(), 32768u + 8192u);
    cRITexture* argb = MakeTexture("argb", kFormatA8R8G8B8, kMemoryManaged, 4, 2, 1);
    // One level of 4 x 2 A8R8G8B8 pixels at four bytes each: 8 x 4 = 32 bytes.
    EXPECT_EQ(argb->DeviceMemoryEstimate(), 32u);
    dxt->Release();
    argb->Release();
}

TEST_F(RenderPlatformTest, AStripOfNSlicesBecomesAVolumeSliceBySliceRowByRow)
{
    constexpr int32_t kEdge = 4;
    // A 4-wide, 16-high strip holds four 4 x 4 slices stacked top to bottom.
    cRITexture* strip = MakeTexture("strip", kFormatA8R8G8B8, kMemoryManaged, kEdge, kEdge * kEdge, 1);
    cRILockedRect pixels = strip->LockRect(0, nullptr, 0);
    ASSERT_NE(pixels.data, nullptr);
    // Each pixel holds row * 16 + x, unique since x stays below 4; rows are stepped by the lock's
    // pitch, not the width, because a locked row may be padded.
    for (int32_t row = 0; row < kEdge * kEdge; ++row) {
        auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels.data) + row * pixels.pitch);
        for (int32_t x = 0; x < kEdge; ++x)
            line[x] = uint32_t(row * 16 + x);
    }
    strip->Unlock(0);

    // After the conversion the description says volume, 4 x 4 x 4, with the made-volume flag set.
    ASSERT_TRUE(strip->MakeVolumeFromStrip());
    EXPECT_EQ(strip->Desc().kind, kKindVolumeTexture);
    EXPECT_EQ(strip->Desc().height, kEdge);
    EXPECT_EQ(strip->Desc().depth, kEdge);
    EXPECT_NE(strip->Desc().flags & kFlagMadeVolume, 0u);
    const cRILockedBox box = strip->LockBox(0);
    ASSERT_NE(box.data, nullptr);
    for (int32_t slice = 0; slice < kEdge; ++slice) {
        for (int32_t row = 0; row < kEdge; ++row) {
            // Volume texel (slice, row, x) must hold what strip row slice * 4 + row held: slice 2,
            // row 1, x 3 comes from strip row 9 and reads 9 * 16 + 3 = 147.
            const auto* line = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(box.data) +
                                                                 slice * box.slicePitch + row * box.rowPitch);
            for (int32_t x = 0; x < kEdge; ++x)
                EXPECT_EQ(line[x], uint32_t((slice * kEdge + row) * 16 + x)) << slice << " " << row << " " << x;
        }
    }
    strip->Unlock(0);
    strip->Release();

    // None of these heights equals width x width = 16, so each conversion fails and leaves the 2D
    // texture and its device texture in place.
    const int32_t heights[] = {12, 20, 4};
    for (int32_t height : heights) {
        cRITexture* other = MakeTexture("other", kFormatA8R8G8B8, kMemoryManaged, kEdge, height, 1);
        EXPECT_FALSE(other->MakeVolumeFromStrip()) << "height " << height << " is not 4 x 4";
        EXPECT_EQ(other->Desc().kind, kKindTexture2D) << "the 2D texture is kept";
        EXPECT_NE(other->DeviceTexture(), nullptr);
        other->Release();
    }
}

TEST_F(RenderPlatformTest, InPlaceChangesKeepTheTwinAndTakeNameDescriptionAndDeviceTexture)
{
    // A single-level 8 x 8 colour target, so it has exactly one level image to follow the renames.
    cRITexture* texture = MakeTexture("rt", kFormatA8R8G8B8, kMemoryDevice | kFlagColourTarget, 8, 8, 1);
    IDirect3DBaseTexture9* first = texture->DeviceTexture();
    ASSERT_NE(first, nullptr);
    // A freed device texture's address can come back at once, so new ones are told apart by id.
    const uint32_t firstId = first->HostId();

    // SetName renames in place: the device texture stays and the level image's name follows as
    // "renamed MipLevel 0".
    texture->SetName(cString("renamed"));
    EXPECT_EQ(texture->Desc().name, cString("renamed"));
    EXPECT_EQ(texture->DeviceTexture(), first);
    ASSERT_EQ(texture->LevelImages().Count(), 1);
    EXPECT_EQ(texture->LevelImages()[0]->Desc().name, cString("renamed MipLevel 0"));

    cRITextureDesc sameFormat = texture->Desc();
    sameFormat.width = 16;
    // A change of width alone keeps the same device texture object while the description takes the
    // new width.
    texture->Rebuild(sameFormat);
    EXPECT_EQ(texture->DeviceTexture(), first) << "the same format keeps the device texture";
    EXPECT_EQ(texture->Desc().width, 16);

    cRITextureDesc otherFormat = texture->Desc();
    otherFormat.format = kFormatX8R8G8B8;
    // A new format replaces the device texture; its level 0 must be X8R8G8B8 at the width 16 set
    // by the previous Rebuild.
    texture->Rebuild(otherFormat);
    ASSERT_NE(texture->DeviceTexture(), nullptr);
    EXPECT_NE(texture->DeviceTexture()->HostId(), firstId) << "another format makes a new one";
    D3DSURFACE_DESC level{};
    static_cast<IDirect3DTexture9*>(texture->DeviceTexture())->GetLevelDesc(0, &level);
    EXPECT_EQ(level.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(level.Width, 16u);

    cRITexture* source = MakeTexture("source", kFormatA8R8G8B8, kMemoryManaged, 4, 2, 1);
    // AdoptFrom takes the source's device texture and its description except the name, so after
    // taking the managed 4 x 2 source the texture has no level images.
    texture->AdoptFrom(*source);
    EXPECT_EQ(texture->DeviceTexture(), source->DeviceTexture());
    EXPECT_EQ(texture->Desc().name, cString("renamed")) << "keeps its own name";
    EXPECT_EQ(texture->Desc().width, 4);
    EXPECT_EQ(texture->Desc().flags, uint32_t(kMemoryManaged));
    EXPECT_EQ(texture->LevelImages().Count(), 0);
    source->Release();
    texture->Release();
}

// The mirror compares bindings by texture object: a device texture replaced under the same
// object must still reach the device at the next bind.
TEST_F(RenderPlatformTest, EveryReplacementOfTheDeviceTextureIsBoundAgainByTheMirror)
{
    // Bytes passed unchanged to LoadFromMemory by the file-load case.
    const uint8_t tga[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 32, 0x28, 1, 2, 3, 4};
    struct Case {
        const char* what;
        void (*replace)(cRITexture& texture, const cRITexture& other, const uint8_t* file, uint32_t size);
    };
    // Each case replaces the device texture of an already bound texture in a different way; all
    // share one function signature so the loop can call them alike.
    const Case cases[] = {
        {"adopted from another texture",
         [](cRITexture& t, const cRITexture& other, const uint8_t*, uint32_t) { t.AdoptFrom(other); }},
        {"rebuilt in another format",
         [](cRITexture& t, const cRITexture&, const uint8_t*, uint32_t) {
             cRITextureDesc desc = t.Desc();
             desc.format = kFormatX8R8G8B8;
             t.Rebuild(desc);
         }},
        {"turned into a volume", [](cRITexture& t, const cRITexture&, const uint8_t*, uint32_t) { t.MakeVolumeFromStrip(); }},
        {"loaded from a file",
         [](cRITexture& t, const cRITexture&, const uint8_t* file, uint32_t size) { t.LoadFromMemory(file, size, 0); }},
    };
    cRITexture* other = MakeTexture("other", kFormatA8R8G8B8, kMemoryManaged, 2, 2, 1);
    for (const Case& c : cases) {
        // A fresh 2 x 4 texture per case, four high so the volume case can turn it into two 2 x 2
        // slices.
        cRITexture* texture = MakeTexture("bound", kFormatA8R8G8B8, kMemoryManaged, 2, 4, 1);
        cRIDeviceStateCache& mirror = m_platform->StateCache();
        // This first bind to stage 3 records the texture object with its old device texture in the
        // mirror.
        mirror.SetTexture(Device(), 3, texture, texture->DeviceTexture());
        const uint32_t beforeId = texture->DeviceTexture()->HostId();
        c.replace(*texture, *other, tga, sizeof tga);
        ASSERT_NE(texture->DeviceTexture(), nullptr) << c.what;
        // The replacement must differ by host id, not just by address, for the rebind check below
        // to mean anything.
        ASSERT_NE(texture->DeviceTexture()->HostId(), beforeId) << c.what;
        d3d9_host::ClearJournal();
        // The second bind of the same texture object must reach the device once, carrying stage 3
        // and the new host id written as "3, #id".
        mirror.SetTexture(Device(), 3, texture, texture->DeviceTexture());
        const auto binds = d3d9_host::JournalOf("SetTexture");
        ASSERT_EQ(binds.size(), 1u) << c.what;
        EXPECT_EQ(binds[0].arguments, "3, #" + std::to_string(texture->DeviceTexture()->HostId())) << c.what;
        // A third identical bind finds the mirror up to date and adds no SetTexture call, so the
        // count stays at one.
        mirror.SetTexture(Device(), 3, texture, texture->DeviceTexture());
        EXPECT_EQ(d3d9_host::CallCount("SetTexture"), 1u) << c.what << ": bound once";
        texture->Release();
    }
    other->Release();
}

// A window manager whose main window ("Main") is 1000 x 500: window-relative textures and images
// take their size from it (the game object, which will hold the game window, does not exist yet).
class WindowRelativeSizeTest : public RenderPlatformTest {
protected:
    // Finalizes the class hierarchy before CreateWindow is asked for a window by the class name
    // "cWindow", then adds the 1000 x 500 window named Main and checks that it is the main window.
    void SetUp() override
    {
        RenderPlatformTest::SetUp();
        ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
        m_windows.MainWindowName = "Main";
        cWindowDesc desc("Main", nullptr, 0, 1, 0, 0, 1000, 500);
        m_main = m_windows.CreateWindow(desc, "cWindow");
        ASSERT_NE(m_main, nullptr);
        m_windows.AddWindow(m_main);
        ASSERT_EQ(m_windows.GetMainWindow(), m_main);
    }
    void TearDown() override
    {
        // The windows are shut down and destroyed before the base fixture tears the platform down.
        m_windows.Shutdown();
        m_windows.DestroyPendingWindows();
        RenderPlatformTest::TearDown();
    }

    cWindowManagerWin32 m_windows;
    cWindow* m_main = nullptr;
};

TEST_F(WindowRelativeSizeTest, TexturesAndImagesTakeTheMainWindowSizeOverTheirDivisorsRoundedUp)
{
    struct Case {
        int32_t divisor;
        int32_t width, height;
    };
    // Sizes are the window's divided by the divisor and rounded up: 1000 / 3 = 333.3 gives 334 and
    // 500 / 3 = 166.7 gives 167.
    const Case cases[] = {{1, 1000, 500}, {2, 500, 250}, {3, 334, 167}};
    for (const Case& c : cases) {
        cRITextureDesc desc;
        desc.name = "relative";
        desc.format = kFormatA8R8G8B8;
        // No width or height is set here; with kFlagWindowRelative the size comes from the main
        // window and the divisors alone.
        desc.flags = kMemoryDevice | kFlagColourTarget | kFlagWindowRelative;
        desc.widthDivisor = c.divisor;
        desc.heightDivisor = c.divisor;
        cRITexture* texture = new cRITexture(nullptr, desc);
        texture->AddRef();
        texture->CreateDeviceTexture();
        EXPECT_EQ(texture->Desc().width, c.width) << "divisor " << c.divisor;
        EXPECT_EQ(texture->Desc().height, c.height) << "divisor " << c.divisor;
        ASSERT_EQ(texture->LevelImages().Count(), 1);
        EXPECT_EQ(texture->LevelImages()[0]->Desc().width, c.width) << "level images are rebuilt at the new size";
        texture->Release();

        // The same divisors on a bare surface image must give the same sizes through
        // CreateSurface.
        cRIImageDesc imageDesc;
        imageDesc.kind = kKindSurface;
        imageDesc.name = "relative image";
        imageDesc.format = kFormatA8R8G8B8;
        imageDesc.flags = kMemoryDevice | kFlagColourTarget | kFlagWindowRelative;
        imageDesc.widthDivisor = c.divisor;
        imageDesc.heightDivisor = c.divisor;
        cRIImage* image = new cRIImage(nullptr, imageDesc);
        image->AddRef();
        image->CreateSurface();
        EXPECT_NE(image->Surface(), nullptr);
        EXPECT_EQ(image->Desc().width, c.width) << "divisor " << c.divisor;
        EXPECT_EQ(image->Desc().height, c.height) << "divisor " << c.divisor;
        image->Release();
    }
}

TEST_F(WindowRelativeSizeTest, AResetTakesTheMainWindowsNewSizeAndWithoutAMainWindowSizesStay)
{
    cRITextureDesc desc;
    desc.name = "relative";
    desc.format = kFormatA8R8G8B8;
    desc.flags = kMemoryDevice | kFlagColourTarget | kFlagWindowRelative;
    // This explicit 64 x 32 is overridden while a main window exists: 1000 / 2 = 500 wide.
    desc.width = 64;
    desc.height = 32;
    desc.widthDivisor = 2;
    desc.heightDivisor = 2;
    cRITexture* texture = new cRITexture(nullptr, desc);
    texture->AddRef();
    texture->CreateDeviceTexture();
    EXPECT_EQ(texture->Desc().width, 500);

    // After the main window becomes 800 x 600, the reset remakes the device texture at half of it,
    // 400 x 300.
    ASSERT_TRUE(m_windows.SetWindowGeometry(m_main, 0, 0, 800, 600, false));
    m_platform->ResetDevice();
    EXPECT_EQ(texture->Desc().width, 400) << "recomputed when the device object is remade";
    EXPECT_EQ(texture->Desc().height, 300);
    texture->Release();

    // Changing MainWindowName and shutting the windows down leaves no main window, so a texture
    // from the same description keeps its own 64 x 32.
    m_windows.MainWindowName = "Elsewhere";
    m_windows.Shutdown();
    ASSERT_EQ(m_windows.GetMainWindow(), nullptr);
    texture = new cRITexture(nullptr, desc);
    texture->AddRef();
    texture->CreateDeviceTexture();
    EXPECT_EQ(texture->Desc().width, 64) << "no main window: the size stays";
    EXPECT_EQ(texture->Desc().height, 32);
    texture->Release();
}
