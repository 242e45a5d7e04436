/*
 * Tests the DX9 render platform against a recording Direct3D 9 host. The tests compare journaled
 * call arguments with expected text, count calls and live host objects, and check the helpers that
 * map memory classes to usages and pools and descriptions to present parameters. Fixture tests
 * start from a device with its diagnostics dropped, so any object a test leaves live fails it at
 * teardown.
 */
#include "engine/render/platform/diagnostic_resources.h"
#include "engine/render/platform/platform_test_fixture.h"
#include "engine/render/platform/present_parameters.h"

#include <cmath>
#include <string>

// Creating the device journals exactly one CreateDevice call with these arguments, makes the
// shared dynamic vertex buffer and records the byte totals below; leaving the scope destroys the
// platform, after which no device or vertex buffer may remain live.
TEST(RenderPlatformDevice, IsMadeForTheDescriptionWithDiscardWindowedNoAutoDepthAndFlags0x44)
{
    d3d9_host::ResetHost();
    {
        cRIPlatformWDX9 platform;
        ASSERT_TRUE(platform.CreateDevice(WindowContextDesc("Main")));
        const auto entries = d3d9_host::JournalOf("CreateDevice");
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].arguments,
                  "0, 1, null, 68, {1280x720, format 22, count 0, multisample 0/0, swap 1, windowed 1, autodepth 0/0, "
                  "flags 0}");
        EXPECT_EQ(d3d9_host::CallCount("CreateVertexBuffer"), 1u) << "the shared dynamic vertex buffer";
        EXPECT_EQ(platform.CreatedVertexBufferBytes(), 16777216);
        EXPECT_EQ(platform.CreatedIndexBufferBytes(), 4194304);
        EXPECT_EQ(platform.SamplerName(15), cString("Sampler15"));
    }
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::Device), 0);
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::VertexBuffer), 0);
    d3d9_host::ResetHost();
}

TEST(RenderPlatformDevice, ADeviceThatCannotBeMadeIsAbsentAndEndsTheStart)
{
    d3d9_host::ResetHost();
    {
        cRIPlatformWDX9 platform;
        // The host is told to fail device creation, so every later call here runs with no device.
        d3d9_host::FailCreation(eD3D9Kind::Device);
        EXPECT_FALSE(platform.CreateDevice(WindowContextDesc("Main")));
        EXPECT_EQ(platform.Device(), nullptr);
        EXPECT_EQ(platform.CreateD3DVertexBuffer(kMemoryManaged, 64), nullptr) << "no device, no buffer";
        cRIImageDesc desc;
        desc.kind = kKindSurface;
        desc.format = kFormatD24S8;
        desc.flags = kMemoryDevice | kFlagDepthTarget;
        // Image objects are still made without a device, but they carry no surface.
        cRIImage* image = platform.CreateImage(desc);
        ASSERT_NE(image, nullptr);
        image->AddRef();
        EXPECT_EQ(image->Surface(), nullptr);
        EXPECT_EQ(image->LockRect(nullptr).data, nullptr) << "an absent surface locks nothing";
        image->Release();
        // Recovery and present are called with no device to show that they return without one.
        platform.RecoverLostDevice();   // nothing to recover
        platform.Present();

        // Without a window manager, Init has no main window: it says why and marks the failure.
        testing::internal::CaptureStderr();
        platform.Init();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("Cannot start"), std::string::npos) << said;
        EXPECT_TRUE(cRIPlatformWDX9::DeviceCreationFailed());
    }
    d3d9_host::ResetHost();
}

// The rows cover each memory class: device memory takes its usage from the target flag, dynamic
// buffers add write-only while dynamic textures do not, and flags of 0 fall back to the managed
// pool, as kMemoryManaged does.
TEST_F(RenderPlatformTest, ResourceCreatorsTakeUsageAndPoolFromTheMemoryClass)
{
    struct Case {
        uint32_t flags;
        DWORD bufferUsage;
        DWORD textureUsage;
        DWORD pool;
    };
    const Case cases[] = {
        {kMemoryDevice | kFlagColourTarget, D3DUSAGE_RENDERTARGET, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT},
        {kMemoryDevice | kFlagDepthTarget, D3DUSAGE_DEPTHSTENCIL, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT},
        {kMemoryDevice, 0, 0, D3DPOOL_DEFAULT},
        {kMemoryDynamic, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DUSAGE_DYNAMIC, D3DPOOL_DEFAULT},
        {kMemorySystem, 0, 0, D3DPOOL_SYSTEMMEM},
        {kMemoryManaged, 0, 0, D3DPOOL_MANAGED},
        {0, 0, 0, D3DPOOL_MANAGED},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BufferUsageOf(c.flags), c.bufferUsage) << c.flags;
        EXPECT_EQ(TextureUsageOf(c.flags), c.textureUsage) << c.flags;
        EXPECT_EQ(PoolOf(c.flags), c.pool) << c.flags;
    }
    // A 400-byte index buffer with format 2 in system memory becomes a 32-bit index buffer in
    // D3DPOOL_SYSTEMMEM, and its 400 bytes are added to the total recorded at device creation.
    IDirect3DIndexBuffer9* indices = m_platform->CreateD3DIndexBuffer(kMemorySystem, 2, 400);
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(indices->HostFormat(), D3DFMT_INDEX32);
    EXPECT_EQ(indices->HostPool(), D3DPOOL_SYSTEMMEM);
    indices->Release();
    EXPECT_EQ(m_platform->CreatedIndexBufferBytes(), 4194304 + 400);
}

TEST_F(RenderPlatformWithDiagnosticsTest, TheDeviceComesWithTheErrorTexturesAndTakesThemAlongWhenDeleted)
{
    cRIDiagnosticResources* diagnostics = cRIDiagnosticResources::Current();
    ASSERT_NE(diagnostics, nullptr);
    const struct {
        const char* name;
        cRITexture* texture;
    } cases[] = {{"ErrorTexture2D", diagnostics->ErrorTexture2D()},
                 {"ErrorTextureCube", diagnostics->ErrorTextureCube()},
                 {"ErrorTexture3D", diagnostics->ErrorTexture3D()}};
    // Each error texture the diagnostics hold must also be the one registered under its name.
    for (const auto& c : cases) {
        ASSERT_NE(c.texture, nullptr) << c.name;
        EXPECT_EQ(m_platform->FindNamedTexture(c.name), c.texture) << c.name;
    }
    ASSERT_NE(diagnostics->GetMipMapTexture(64, 64), nullptr);

    // A stand-in registered under an error texture's name replaces it; both go with the device.
    cRITextureDesc desc;
    desc.format = kFormatA8R8G8B8;
    auto* standIn = new cRITexture(nullptr, desc);
    standIn->CreateDeviceTexture();
    m_platform->SetNamedTexture(cString("ErrorTexture2D"), standIn);
    EXPECT_EQ(m_platform->FindNamedTexture("ErrorTexture2D"), standIn);
    EXPECT_NE(diagnostics->ErrorTexture2D(), nullptr) << "the resources keep their own reference";

    // The platform is deleted here rather than in TearDown so the current diagnostics can be
    // checked afterwards; m_platform is nulled so that TearDown's delete does nothing.
    delete m_platform;
    m_platform = nullptr;
    EXPECT_EQ(cRIDiagnosticResources::Current(), nullptr);
    for (int kind = 0; kind < int(eD3D9Kind::Count); ++kind)
        EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind(kind)), 0) << "objects of kind " << kind << " still live";
}

TEST_F(RenderPlatformTest, ClearDropsDepthAndStencilTheBoundTargetCannotTake)
{
    // Flags 7 ask for target (1), depth (2) and stencil (4); the colour is expected to pack to
    // 0xFFFF7F00.
    cRIClearRecord clear{7, {1.0f, 0.5f, 0.0f, 2.0f}, 1.0f, 0};
    struct Case {
        const char* target;
        D3DFORMAT depthFormat;  // 0: no depth target bound
        DWORD flags;
    };
    // Expected flags: no depth surface leaves only the target clear, D24X8 loses stencil, and
    // D24S8 keeps all three.
    const Case cases[] = {
        {"no depth target", 0, 1},
        {"D24X8", D3DFMT_D24X8, 3},
        {"D24S8", D3DFMT_D24S8, 7},
    };
    for (const Case& c : cases) {
        IDirect3DSurface9* depth = nullptr;
        if (c.depthFormat != 0)
            Device()->CreateDepthStencilSurface(64, 64, c.depthFormat, 0, 0, TRUE, &depth, nullptr);
        Device()->SetDepthStencilSurface(depth);
        d3d9_host::ClearJournal();
        m_platform->Clear(clear);
        const auto entries = d3d9_host::JournalOf("Clear");
        ASSERT_EQ(entries.size(), 1u) << c.target;
        // The first two arguments show a whole-target clear: zero rectangles and a null list.
        EXPECT_EQ(entries[0].arguments.substr(0, 5), "0, nu") << c.target;
        EXPECT_NE(entries[0].arguments.find(", " + std::to_string(c.flags) + ", " + std::to_string(0xFFFF7F00u)),
                  std::string::npos)
            << c.target << ": " << entries[0].arguments;
        Device()->SetDepthStencilSurface(nullptr);
        if (depth != nullptr)
            depth->Release();
    }
    d3d9_host::ClearJournal();
    clear.flags = 0;
    m_platform->Clear(clear);
    EXPECT_EQ(d3d9_host::CallCount("Clear"), 0u) << "no flags, no clear";
}

TEST_F(RenderPlatformTest, GammaFollowsTheCapabilities)
{
    // The fixture's device reports calibrated full-screen gamma, so the ramp is set with the
    // calibrate flag, 1.
    m_platform->SetGamma(2.2f);
    ASSERT_EQ(d3d9_host::CallCount("SetGammaRamp"), 1u);
    EXPECT_EQ(d3d9_host::JournalOf("SetGammaRamp")[0].arguments.substr(0, 4), "0, 1") << "calibrated";
    D3DGAMMARAMP ramp{};
    Device()->GetGammaRamp(0, &ramp);
    // Entry 0 is 0 because x starts at 0, and entry 255 reaches the full 65535.
    EXPECT_EQ(ramp.red[0], 0);
    EXPECT_EQ(ramp.green[128], WORD(std::pow(128 * 0.003921569f, 1.0f / 2.2f) * 65535.0f));
    EXPECT_EQ(ramp.blue[255], 65535);

    // Caps are set before each device is made, giving one device with gamma but no calibration and
    // one with no gamma at all.
    d3d9_host::SetCaps2(D3DCAPS2_FULLSCREENGAMMA);
    cRIPlatformWDX9 uncalibrated;
    ASSERT_TRUE(uncalibrated.CreateDevice(WindowContextDesc("A")));
    d3d9_host::SetCaps2(0);
    cRIPlatformWDX9 withoutGamma;
    ASSERT_TRUE(withoutGamma.CreateDevice(WindowContextDesc("B")));
    d3d9_host::ClearJournal();
    uncalibrated.SetGamma(1.0f);
    withoutGamma.SetGamma(1.0f);
    const auto entries = d3d9_host::JournalOf("SetGammaRamp");
    ASSERT_EQ(entries.size(), 1u) << "a device without full-screen gamma ignores SetGamma";
    // The one entry comes from the uncalibrated device, with flag 0.
    EXPECT_EQ(entries[0].arguments.substr(0, 4), "0, 0");
}

TEST_F(RenderPlatformTest, SplitScreenLayoutsPlaceTheViews)
{
    // factor[0] and factor[1] are 9 so that any use of them would show in the offsets; only 0.5
    // and 0.25 should reach each register.
    const float factor[4] = {9.0f, 9.0f, 0.5f, 0.25f};
    struct Case {
        int32_t count;
        float offsets[4][2];
    };
    // Offsets per view: one and two views fill the top row from the left, three views centre the
    // first at x 0.25, and four views fill both rows.
    const Case cases[] = {
        {1, {{0, 0}}},
        {2, {{0, 0}, {0.5f, 0}}},
        {3, {{0.25f, 0}, {0, 0.5f}, {0.5f, 0.5f}}},
        {4, {{0, 0}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}}},
    };
    for (const Case& c : cases) {
        m_platform->SetSplitScreenLayout(c.count, factor);
        EXPECT_EQ(m_platform->ViewCount(), c.count);
        for (int32_t view = 0; view < c.count; ++view) {
            const float* reg = m_platform->ViewRegister(view, cRIPlatformDX9::kSplitScreenRegister);
            EXPECT_EQ(reg[0], c.offsets[view][0]) << c.count << " views, view " << view;
            EXPECT_EQ(reg[1], c.offsets[view][1]) << c.count << " views, view " << view;
            EXPECT_EQ(reg[2], 0.5f);
            EXPECT_EQ(reg[3], 0.25f);
        }
    }
}

TEST_F(RenderPlatformTest, DisplayModesListDistinctLargeResolutionsOfTheMonitorsAdapters)
{
    const HMONITOR first = reinterpret_cast<HMONITOR>(1);
    const HMONITOR second = reinterpret_cast<HMONITOR>(2);
    // The first monitor's modes trace the run logic: 1280 x 720 at 50 and 60 make the first entry,
    // 1023 x 768 is too narrow, 1920 x 1080 at 60 makes the second, then 1280 x 720 at 75 starts a
    // new run of a listed size and its rate goes onto the 1920 entry. The A8R8G8B8 mode is not in
    // the X8R8G8B8 list, and both of the second monitor's modes fall below 1024 x 720.
    d3d9_host::SetAdapters({
        {first,
         {{1280, 720, 50, D3DFMT_X8R8G8B8},
          {1280, 720, 60, D3DFMT_X8R8G8B8},
          {1023, 768, 60, D3DFMT_X8R8G8B8},
          {1920, 1080, 60, D3DFMT_X8R8G8B8},
          {1280, 720, 75, D3DFMT_X8R8G8B8},
          {1920, 1080, 60, D3DFMT_A8R8G8B8}}},
        {second, {{800, 600, 60, D3DFMT_X8R8G8B8}, {1024, 719, 60, D3DFMT_X8R8G8B8}}},
    });
    cArray<cDisplayModeRecord> records;
    records.SetCount(3);
    records[0].monitor = first;
    records[1].monitor = second;
    records[2].monitor = reinterpret_cast<HMONITOR>(3);
    // The return value is the record count, which includes the monitor that no adapter uses.
    EXPECT_EQ(m_platform->EnumerateDisplayModes(records), 3);

    const cArray<cDisplayResolution>& listed = records[0].resolutions;
    ASSERT_EQ(listed.Count(), 2);
    EXPECT_EQ(listed[0].width, 1280);
    EXPECT_EQ(listed[0].height, 720);
    ASSERT_EQ(listed[0].refreshRates.Count(), 2) << "one entry for a run of modes of one size";
    EXPECT_EQ(listed[0].refreshRates[1], 60);
    EXPECT_EQ(listed[1].width, 1920);
    ASSERT_EQ(listed[1].refreshRates.Count(), 2) << "a later run of a listed size adds its rates to the last entry";
    EXPECT_EQ(listed[1].refreshRates[1], 75);
    EXPECT_TRUE(records[1].resolutions.IsEmpty()) << "only modes below 1024 x 720";
    EXPECT_TRUE(records[2].resolutions.IsEmpty()) << "no adapter on that monitor";
}

TEST_F(RenderPlatformTest, StretchRectSendsCornersWithPointFilterAndSkipsAbsentSurfaces)
{
    cRIImageDesc desc;
    desc.kind = kKindSurface;
    desc.format = kFormatA8R8G8B8;
    desc.flags = kMemoryDevice | kFlagColourTarget;
    desc.width = 64;
    desc.height = 64;
    cRIImage* source = m_platform->CreateImage(desc);
    cRIImage* destination = m_platform->CreateImage(desc);
    source->AddRef();
    destination->AddRef();
    // Source {1, 2, 10, 20} must reach the device as corners {1 2 11 22}; the last argument, 1, is
    // D3DTEXF_POINT.
    m_platform->StretchRect({1, 2, 10, 20}, {0, 0, 32, 32}, source, destination);
    const auto entries = d3d9_host::JournalOf("StretchRect");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].arguments.find("{1 2 11 22}"), std::string::npos) << entries[0].arguments;
    EXPECT_EQ(entries[0].arguments.back(), '1') << "point filter";
    // A null destination skips the call, so the count stays at one.
    m_platform->StretchRect({0, 0, 1, 1}, {0, 0, 1, 1}, source, nullptr);
    EXPECT_EQ(d3d9_host::CallCount("StretchRect"), 1u);
    source->Release();
    destination->Release();
}

TEST(RenderPresentParameters, FollowTheDescription)
{
    // A 640 x 480 full-screen description with multisampling shows each field carried into the
    // present parameters: the back-buffer format is X8R8G8B8, multisample type and quality pass
    // through unchanged, the swap effect is discard, auto depth-stencil is off and the
    // presentation interval is 0.
    c3DContextDesc desc = WindowContextDesc("P", 640, 480);
    desc.multiSampleType = 4;
    desc.multiSampleQuality = 2;
    desc.backBufferCount = 1;
    desc.windowed = 0;
    const D3DPRESENT_PARAMETERS p = PresentParametersOf(desc);
    EXPECT_EQ(p.BackBufferWidth, 640u);
    EXPECT_EQ(p.BackBufferHeight, 480u);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(p.BackBufferCount, 1u);
    EXPECT_EQ(p.MultiSampleType, 4u) << "unchanged, unlike surfaces";
    EXPECT_EQ(p.MultiSampleQuality, 2u);
    EXPECT_EQ(p.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(p.Windowed, 0);
    EXPECT_EQ(p.EnableAutoDepthStencil, 0);
    EXPECT_EQ(p.PresentationInterval, 0u);
}
