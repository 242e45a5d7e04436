/*
 * Tests contexts on the platform fixture against the host Direct3D layer's journal and live-object
 * counts. They check that the first context presents through the device's implicit swap chain
 * while later ones get additional chains, and they check how images are named and flagged. Other
 * tests cover resizes addressed by handle cell, frame statistics, and the exact order of calls
 * during lost-device recovery. Finally, a hundred losses are run to check that no object kind
 * leaks or vanishes, and recovery is checked to do nothing on an uninitialised platform.
 */
#include "engine/render/commands/handle_cell.h"
#include "engine/render/context/window_commands.h"
#include "engine/render/platform/platform_test_fixture.h"
#include "engine/render/platform/ri_context.h"
#include "engine/render/platform/ri_image.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <string>

namespace {

// A context as the context commands make it: object, swap chain, back-buffer and depth images.
cRIContextWDX9* MakeContext(cRIPlatformWDX9& platform, const c3DContextDesc& desc)
{
    // Owner 0; the AddRef gives the test a reference that it gives back with Release at the end.
    cRIContextWDX9* context = platform.CreateContextObject(0, desc);
    context->AddRef();
    // The swap chain must come before the images, since CreateBackBufferImage does nothing without
    // one.
    platform.CreateSwapChain(context);
    context->CreateBackBufferImage();
    context->CreateDepthImage();
    return context;
}

}  // namespace

TEST_F(RenderPlatformTest, TheFirstContextPresentsThroughTheDevicesSwapChainLaterOnesGetTheirOwn)
{
    c3DContextDesc secondDesc = WindowContextDesc("Tool", 320, 200);
    secondDesc.depthWanted = 0;
    cRIContextWDX9* first = MakeContext(*m_platform, WindowContextDesc("Main"));
    cRIContextWDX9* second = MakeContext(*m_platform, secondDesc);

    EXPECT_TRUE(first->UsesDeviceSwapChain());
    EXPECT_FALSE(second->UsesDeviceSwapChain());
    ASSERT_NE(first->SwapChain(), nullptr);
    ASSERT_NE(second->SwapChain(), nullptr);
    EXPECT_TRUE(first->SwapChain()->HostImplicit());
    EXPECT_FALSE(second->SwapChain()->HostImplicit());
    // Only the second context needed an additional chain.
    EXPECT_EQ(d3d9_host::CallCount("CreateAdditionalSwapChain"), 1u);

    ASSERT_NE(first->BackBuffer(), nullptr);
    EXPECT_EQ(first->BackBuffer()->Desc().name, cString("Main BackBuffer"));
    // 35 and 67 are device memory with the colour-target and depth-target flags.
    EXPECT_EQ(first->BackBuffer()->Desc().flags, 35u);
    EXPECT_EQ(first->BackBuffer()->Desc().format, kFormatX8R8G8B8);
    EXPECT_EQ(first->BackBuffer()->Desc().width, 1280);
    ASSERT_NE(first->DepthBuffer(), nullptr);
    EXPECT_EQ(first->DepthBuffer()->Desc().name, cString("Main DepthBuffer"));
    EXPECT_EQ(first->DepthBuffer()->Desc().flags, 67u);
    EXPECT_NE(first->DepthBuffer()->Surface(), nullptr);
    EXPECT_EQ(second->BackBuffer()->Desc().name, cString("Tool BackBuffer"));
    EXPECT_EQ(second->DepthBuffer(), nullptr) << "no depth wanted";

    // With the second context current, Present goes through that context's own chain exactly once.
    m_platform->SetContext(second);
    m_platform->Present();
    EXPECT_EQ(d3d9_host::CallCount("SwapChain::Present"), 1u);
    m_platform->SetContext(nullptr);
    first->Release();
    second->Release();
}

// The resize names its context by handle cell, whichever context is current; the recovery the
// window layer runs next remakes that context's back buffer at the new size.
TEST_F(RenderPlatformTest, AResizeReachesTheContextItNamesAndTheRecoveryRemakesItsBackBuffer)
{
    cRIContextWDX9* first = MakeContext(*m_platform, WindowContextDesc("Main"));
    cRIContextWDX9* second = MakeContext(*m_platform, WindowContextDesc("Tool", 320, 200));
    cRIHandleCell firstCell{first};
    cRIHandleCell emptyCell{nullptr};
    m_platform->SetContext(second);

    // Names the first context by its cell while the second is current. The empty cell's resize
    // must be ignored.
    cRISetContextSizeRecord resize{&firstCell, 800, 600};
    ExecSetContextSize(resize);
    cRISetContextSizeRecord nothing{&emptyCell, 100, 100};
    ExecSetContextSize(nothing);
    EXPECT_EQ(first->Desc().width, 800);
    EXPECT_EQ(first->Desc().height, 600);
    EXPECT_EQ(second->Desc().width, 320) << "the current context is not the one named";

    // Recovery remakes the first back buffer at 800 wide; the untouched second stays at 320.
    m_platform->RecoverLostDevice();
    ASSERT_NE(first->BackBuffer(), nullptr);
    EXPECT_EQ(first->BackBuffer()->Desc().width, 800);
    EXPECT_EQ(second->BackBuffer()->Desc().width, 320);
    m_platform->SetContext(nullptr);
    first->Release();
    second->Release();
}

TEST_F(RenderPlatformTest, FrameStatisticsAndTheLastPresentFollowTheClock)
{
    cRIContextWDX9* context = MakeContext(*m_platform, WindowContextDesc("Main"));
    m_platform->SetContext(context);
    m_platform->UpdateFrameStats();
    m_platform->UpdateFrameStats();
    EXPECT_EQ(context->Stats().frameCount, 2u);
    const uint64_t before = m_platform->LastPresentTime();
    m_platform->Present();
    // Greater or equal, since the clock need not move between the two reads.
    EXPECT_GE(m_platform->LastPresentTime(), before);
    m_platform->SetContext(nullptr);
    context->Release();
}

TEST_F(RenderPlatformTest, RecoveryReleasesResetsTheFirstContextGivesTheSecondASwapChainAndRaisesTheFlag)
{
    cRC3DToRI queue;
    c3DContextDesc secondDesc = WindowContextDesc("Tool", 320, 200);
    cRIContextWDX9* first = MakeContext(*m_platform, WindowContextDesc("Main"));
    cRIContextWDX9* second = MakeContext(*m_platform, secondDesc);
    m_platform->SetContext(first);
    d3d9_host::ClearJournal();

    // The first present reports loss, and the cooperative level is scripted to say the device is
    // still lost once, so no Reset runs yet.
    d3d9_host::LoseDeviceAtPresent(1);
    d3d9_host::ScriptTestCooperativeLevel({D3DERR_DEVICELOST});
    m_platform->Present();
    EXPECT_TRUE(m_platform->RecoveryPending()) << "still lost: the wait returns and retries next frame";
    EXPECT_EQ(d3d9_host::CallCount("Reset"), 0u);

    m_platform->Present();
    EXPECT_FALSE(m_platform->RecoveryPending());
    std::vector<std::string> calls;
    // TestCooperativeLevel is filtered out because its count depends on polling, not on the
    // recovery order.
    for (const d3d9_host::cJournalEntry& entry : d3d9_host::Journal()) {
        if (entry.call != "TestCooperativeLevel")
            calls.push_back(entry.call);
    }
    // The failed present comes first. Then Reset, followed by the first context's device chain,
    // back buffer and depth. Next come the second context's additional chain, back buffer and
    // depth. After those, the default-pool index and vertex buffers are remade and render state is
    // set again, before the new present.
    const std::vector<std::string> expected = {
        "SwapChain::Present", "Reset", "GetSwapChain", "SwapChain::GetBackBuffer", "CreateDepthStencilSurface",
        "CreateAdditionalSwapChain", "SwapChain::GetBackBuffer", "CreateDepthStencilSurface", "CreateIndexBuffer",
        "CreateVertexBuffer", "SetRenderState", "SetRenderState", "SwapChain::Present"};
    EXPECT_EQ(calls, expected);
    // The reset takes the first context's size, and the additional chain takes the second's.
    EXPECT_NE(d3d9_host::JournalOf("Reset")[0].arguments.find("1280x720"), std::string::npos);
    EXPECT_NE(d3d9_host::JournalOf("CreateAdditionalSwapChain")[0].arguments.find("320x200"), std::string::npos);
    // The queue sees the reset once.
    EXPECT_TRUE(queue.TakeDeviceReset());
    EXPECT_NE(first->DepthBuffer()->Surface(), nullptr);
    EXPECT_NE(second->BackBuffer()->Surface(), nullptr);
    EXPECT_TRUE(d3d9_host::Errors().empty()) << "strict mode: nothing of the default pool outlived the reset";

    m_platform->SetContext(nullptr);
    first->Release();
    second->Release();
    // Drops the platform's device objects before the fixture tears down.
    m_platform->ReleaseDeviceObjects();
}

TEST_F(RenderPlatformTest, AHundredLossesLeaveTheLiveCountsAtTheirBaseline)
{
    cRIContextWDX9* first = MakeContext(*m_platform, WindowContextDesc("Main"));
    cRIContextWDX9* second = MakeContext(*m_platform, WindowContextDesc("Tool", 320, 200));
    m_platform->SetContext(first);
    int baseline[int(eD3D9Kind::Count)];
    for (int kind = 0; kind < int(eD3D9Kind::Count); ++kind)
        baseline[kind] = d3d9_host::LiveObjects(eD3D9Kind(kind));
    for (int loss = 0; loss < 100; ++loss) {
        d3d9_host::LoseDeviceAtPresent(1);
        m_platform->Present();
    }
    // Each loss leads to exactly one Reset. Matching live counts per kind show each recovery
    // released what it remade.
    EXPECT_EQ(d3d9_host::CallCount("Reset"), 100u);
    for (int kind = 0; kind < int(eD3D9Kind::Count); ++kind)
        EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind(kind)), baseline[kind]) << "kind " << kind;
    m_platform->SetContext(nullptr);
    first->Release();
    second->Release();
}

TEST(RenderPlatformRecovery, BeforeInitNothingHappens)
{
    // Host state is cleared before and after, so this test neither sees nor leaves state from
    // others.
    d3d9_host::ResetHost();
    {
        cRIPlatformWDX9 platform;
        ASSERT_TRUE(platform.CreateDevice(WindowContextDesc("Main")));
        d3d9_host::ClearJournal();
        // Only CreateDevice has run, so recovery returns without polling the cooperative level.
        platform.RecoverLostDevice();
        EXPECT_EQ(d3d9_host::CallCount("TestCooperativeLevel"), 0u);
    }
    d3d9_host::ResetHost();
}
