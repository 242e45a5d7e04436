/*
 * Tests the device's life on the D3D9DeviceTest fixture's m_device and m_d3d. They cover Reset
 * refused while default-pool objects, extra swap chains, queries or a held back buffer live, and
 * injected creation failures and device loss. They also cover scripted query polls and
 * cooperative-level answers, and formats, caps and adapters set by the host. The rest check swap
 * chains and the gamma ramp, the refresh wait of a present, owner-thread checks and loans, and the
 * journal file named by the environment.
 */
#include "host/d3d9/d3d9_test_device.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

namespace {

TEST_F(D3D9DeviceTest, ResetIsRefusedWhileDefaultPoolObjectsLive) {
    D3DPRESENT_PARAMETERS parameters{};
    // Reset gets the same 640 by 480 parameters every time, so only the live objects decide its
    // result.
    parameters.BackBufferWidth = 640;
    parameters.BackBufferHeight = 480;
    struct Case {
        const char* what;
        std::function<cD3D9Object*()> make;
    };
    // Each maker returns an object that keeps Reset from succeeding until it is released.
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
             // A back buffer blocks Reset while the caller holds it.
             m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface);
             return surface;
         }},
    };
    for (const Case& c : cases) {
        // Errors are cleared per case so the expected single error is this Reset's refusal alone.
        d3d9_host::ClearErrors();
        cD3D9Object* object = c.make();
        ASSERT_NE(object, nullptr) << c.what;
        EXPECT_EQ(m_device->Reset(&parameters), D3DERR_INVALIDCALL) << c.what;
        EXPECT_EQ(d3d9_host::Errors().size(), 1u) << c.what;
        // Each release has to take the object off the blockers, or the next case and the final
        // Reset would fail.
        object->Release();
    }
    IDirect3DTexture9* managed = nullptr;
    m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr);
    // A managed texture is not a blocker.
    EXPECT_EQ(m_device->Reset(&parameters), S_OK) << "managed objects survive a reset";
    D3DVIEWPORT9 viewport{};
    m_device->GetViewport(&viewport);
    // The viewport follows the new 640-wide back buffer after Reset.
    EXPECT_EQ(viewport.Width, 640u);
    managed->Release();
}

TEST_F(D3D9DeviceTest, EveryCreationKindFailsOnRequestWithANullObject) {
    D3DPRESENT_PARAMETERS chainParameters{};
    // A lone element with stream 0xFF is only the end marker: an empty declaration that must still
    // be created.
    const D3DVERTEXELEMENT9 elements[] = {{0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}};
    struct CreationCase {
        eD3D9Kind kind;
        std::function<cD3D9Object*()> create;
    };
    // Each creator reports what it made, null when the creation failed.
    const CreationCase creations[] = {
        {eD3D9Kind::Texture,
         [&]() -> cD3D9Object* {
             // Starts at 1, not null, so the failed case shows that BeginCreation cleared the
             // pointer.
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
        // The fault is turned off again with false before the creation that must succeed.
        d3d9_host::FailCreation(c.kind);
        EXPECT_EQ(c.create(), nullptr) << "kind " << int(c.kind) << ": a failed creation leaves a null object";
        d3d9_host::FailCreation(c.kind, false);
        cD3D9Object* made = c.create();
        ASSERT_NE(made, nullptr) << "kind " << int(c.kind);
        // Released at once so no object outlives its case.
        made->Release();
    }
}

TEST_F(D3D9DeviceTest, AnInjectedLossHoldsUntilResetAndTheScriptAnswersTheWait) {
    // The second present is the one that loses the device.
    d3d9_host::LoseDeviceAtPresent(2);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // Without a Reset the loss stays: the third present still fails though no new fault strikes.
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST) << "stays lost";
    // The two scripted answers come back in order; once used up, the lost device reports
    // D3DERR_DEVICENOTRESET.
    d3d9_host::ScriptTestCooperativeLevel({D3DERR_DEVICELOST, D3DERR_DEVICELOST});
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET) << "script used up";
    D3DPRESENT_PARAMETERS parameters{};
    // Reset clears the loss, after which the device answers S_OK and presents succeed.
    ASSERT_EQ(m_device->Reset(&parameters), S_OK);
    EXPECT_EQ(m_device->TestCooperativeLevel(), S_OK);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
}

TEST_F(D3D9DeviceTest, AQueryAnswersAfterTheScriptedPolls) {
    // Two polls answer S_FALSE and the third answers with 1234 pixels.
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
}

TEST_F(D3D9DeviceTest, VendorFormatsGammaCapsAndAdaptersFollowTheSettings) {
    struct FormatCase {
        D3DFORMAT format;
        DWORD usage;
        DWORD resourceType;
    };
    // These codes are supported until the test turns each one off.
    const FormatCase vendorCodes[] = {{FOURCC_ATOC, 0, D3DRTYPE_SURFACE},
                                      {FOURCC_INTZ, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE},
                                      {FOURCC_DF16, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE}};
    for (const FormatCase& c : vendorCodes) {
        EXPECT_EQ(m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.resourceType, c.format), S_OK);
        d3d9_host::SetFormatSupported(c.format, false);
        // Turning a format off makes the same check fail with D3DERR_NOTAVAILABLE.
        EXPECT_EQ(m_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.resourceType, c.format),
                  D3DERR_NOTAVAILABLE);
    }

    D3DCAPS9 caps{};
    m_d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
    EXPECT_EQ(caps.Caps2 & D3DCAPS2_FULLSCREENGAMMA, D3DCAPS2_FULLSCREENGAMMA);
    // SetCaps2 replaces Caps2 whole, so zero clears the gamma bit along with the rest.
    d3d9_host::SetCaps2(0);
    m_d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
    EXPECT_EQ(caps.Caps2, 0u);

    // Adapter 0 has two modes, one in X8R8G8B8 and one in format 23, and adapter 1 has none; the
    // monitor handles are arbitrary values that are only compared.
    d3d9_host::SetAdapters({{reinterpret_cast<HMONITOR>(7), {{1024, 768, 60, D3DFMT_X8R8G8B8}, {640, 480, 60, 23}}},
                            {reinterpret_cast<HMONITOR>(8), {}}});
    EXPECT_EQ(m_d3d->GetAdapterCount(), 2u);
    EXPECT_EQ(m_d3d->GetAdapterMonitor(1), reinterpret_cast<HMONITOR>(8));
    // Modes are counted per format, so the other mode of adapter 0 is not counted.
    EXPECT_EQ(m_d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 1u);
    D3DDISPLAYMODE mode{};
    ASSERT_EQ(m_d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 0, &mode), S_OK);
    EXPECT_EQ(mode.Width, 1024u);
    // Index 1 is past the only X8R8G8B8 mode.
    EXPECT_EQ(m_d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 1, &mode), D3DERR_INVALIDCALL);
}

TEST_F(D3D9DeviceTest, SwapChainsPresentAndTheImplicitOneIsSharedBySwapChainZero) {
    IDirect3DSwapChain9* implicit = nullptr;
    ASSERT_EQ(m_device->GetSwapChain(0, &implicit), S_OK);
    IDirect3DSwapChain9* again = nullptr;
    // Each GetSwapChain adds a reference to the one implicit chain, so both pointers are released.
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
    // A zero back-buffer format comes back as D3DFMT_X8R8G8B8.
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    backBuffer->Release();
    EXPECT_EQ(additional->Present(nullptr, nullptr, nullptr, nullptr, 0), S_OK);
    // Two live swap chains: the implicit one and the additional one.
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::SwapChain), 2);
    additional->Release();
    implicit->Release();

    D3DGAMMARAMP ramp{};
    ramp.red[255] = 65535;
    m_device->SetGammaRamp(0, D3DSGR_CALIBRATE, &ramp);
    D3DGAMMARAMP readBack{};
    m_device->GetGammaRamp(0, &readBack);
    EXPECT_EQ(readBack.red[255], 65535);
    // The journal writes the ramp pointer as ptr and D3DSGR_CALIBRATE as 1.
    EXPECT_EQ(d3d9_host::JournalOf("SetGammaRamp")[0].arguments, "0, 1, ptr");
}

// As the platform does, a present waits for the monitor's next refresh (60 Hz): it returns in a
// later refresh period than the one it was called in.
TEST_F(D3D9DeviceTest, APresentReturnsInALaterRefreshPeriodThanItWasCalledIn) {
    const auto period = [] {
        using namespace std::chrono;
        // The index of the 60 Hz period the clock is in, computed as WaitForRefresh does for a 60
        // Hz rate.
        return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count() / (1'000'000'000 / 60);
    };
    for (int frame = 0; frame < 3; ++frame) {
        const int64_t before = period();
        ASSERT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
        // Present sleeps to the start of a later period, so the index must have grown.
        EXPECT_GT(period(), before) << "frame " << frame;
    }
}

TEST_F(D3D9DeviceTest, CallsFromAForeignThreadAreFlaggedExceptPresentAndLoans) {
    std::thread([&] {
        m_device->SetRenderState(D3DRS_ZENABLE, 1);
        // Present and TestCooperativeLevel are accepted from any thread, so SetRenderState gives
        // the only error.
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
        m_device->TestCooperativeLevel();
    }).join();
    ASSERT_EQ(d3d9_host::Errors().size(), 1u);
    EXPECT_EQ(d3d9_host::Errors()[0], "SetRenderState: called from a thread other than the device's");
    EXPECT_TRUE(d3d9_host::JournalOf("SetRenderState")[0].foreign);
    EXPECT_FALSE(d3d9_host::JournalOf("Present")[0].foreign);

    d3d9_host::ClearErrors();
    std::thread([&] {
        // The loan makes this thread the owner until it goes out of scope at the end of the
        // lambda.
        d3d9_host::cDeviceLoan loan(m_device);
        m_device->SetRenderState(D3DRS_ZENABLE, 0);
    }).join();
    EXPECT_TRUE(d3d9_host::Errors().empty()) << "a loan lends the device";
    // The main thread, owner again after the loan's destructor, is not flagged.
    m_device->SetRenderState(D3DRS_ZENABLE, 0);
    EXPECT_TRUE(d3d9_host::Errors().empty()) << "the loan ended: the owner is back";
}

// A frame of work: what the visualization thread does with the device.

void DrawOneFrame(IDirect3DDevice9* device) {
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    // 36 bytes hold the three 12-byte vertices of the one triangle drawn below.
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
    // The thread waits on the promise so the device is handed to it before its first call;
    // otherwise its calls would be flagged as foreign.
    std::thread visualization([&, handedOver = owned.get_future()]() mutable {
        handedOver.wait();
        DrawOneFrame(m_device);
    });
    d3d9_host::SetDeviceThread(m_device, visualization.get_id());
    owned.set_value();
    visualization.join();
    // Ownership goes back to the test thread for the fixture's later calls.
    d3d9_host::SetDeviceThread(m_device, std::this_thread::get_id());
    EXPECT_EQ(d3d9_host::DrawCount(), 2u);
    EXPECT_TRUE(d3d9_host::Errors().empty());
    const std::vector<d3d9_host::cJournalEntry> journal = d3d9_host::Journal();
    // Both frames make the same calls, so the journal splits into two equal halves, compared call
    // by call.
    ASSERT_EQ(journal.size() % 2, 0u);
    const size_t half = journal.size() / 2;
    for (size_t i = 0; i < half; ++i) {
        EXPECT_EQ(journal[i].call, journal[half + i].call);
    }
}

TEST_F(D3D9DeviceTest, TheJournalFileNamedByTheEnvironmentGetsEveryEntry) {
    const std::string path = ::testing::TempDir() + "d3d9_journal_test.txt";
    std::remove(path.c_str());
    setenv("ZARNITH_HOST_D3D9_JOURNAL", path.c_str(), 1);
    // ResetHost clears and reopens the journal, so the file named now is opened and numbering
    // starts again at 1.
    d3d9_host::ResetHost();
    m_device->SetRenderState(D3DRS_CULLMODE, 1);
    m_device->Present(nullptr, nullptr, nullptr, nullptr);
    unsetenv("ZARNITH_HOST_D3D9_JOURNAL");
    // Reopened with the variable unset, the journal writes no file, so the third call never
    // reaches it.
    d3d9_host::ResetHost();
    m_device->SetRenderState(D3DRS_CULLMODE, 2);

    std::ifstream file(path);
    std::string first, second, third;
    std::getline(file, first);
    std::getline(file, second);
    // rfind at position 0 tests a prefix, since the thread id after it varies.
    EXPECT_EQ(first.rfind("1 SetRenderState(22, 1) thread ", 0), 0u) << first;
    EXPECT_EQ(second.rfind("2 Present(null, null, null, null) thread ", 0), 0u) << second;
    EXPECT_FALSE(std::getline(file, third)) << "nothing is written once the setting is gone";
    std::remove(path.c_str());
}

}  // namespace
