/*
 * Tests for the context over the render platform fixture. They cover the commands set-up queues
 * with and without a depth buffer, that the twin's targets wrap its own swap-chain surfaces, and
 * renaming. They also cover destruction order and surface counts, and that a context made with no
 * queue still gets its buffers.
 */
#include "engine/scene/context/three_d_context.h"

#include "engine/render/platform/platform_test_fixture.h"
#include "engine/render/platform/ri_context.h"
#include "engine/render/platform/ri_render_target.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/scene/three_d_render_target.h"

#include <string>
#include <vector>

namespace {

// A set-up context with one reference for the test.
c3DContext* MakeContext(const c3DContextDesc& desc)
{
    auto* context = new (5) c3DContext(nullptr, desc);
    context->AddRef();
    context->SetupProperties(0);
    return context;
}

}  // namespace

// Each test gets a fresh render command queue over the platform fixture, deleted before the
// fixture tears down.
class ContextTest : public RenderPlatformTest {
protected:
    void SetUp() override
    {
        RenderPlatformTest::SetUp();
        m_queue = new (5) cRC3DToRI();
    }

    void TearDown() override
    {
        delete m_queue;
        RenderPlatformTest::TearDown();
    }

    // The journal's command names without the queue's prefix.
    std::vector<std::string> Commands()
    {
        // Drops everything up to and including "Exec", so "cRC3DToRI::ExecCreateContext" becomes
        // "CreateContext".
        std::vector<std::string> names;
        for (std::string name : m_queue->Journal().Commands())
            names.push_back(name.substr(name.find("Exec") + 4));
        return names;
    }

    void Run()
    {
        m_queue->EnqueueEndOfBatch();
        m_queue->Drain();
    }

    cRC3DToRI* m_queue = nullptr;
};

TEST_F(ContextTest, SetUpMakesTheTwinThenNamesAndInitialisesItThenHandsItItsBuffers)
{
    struct Case {
        uint8_t depthWanted;
        std::vector<std::string> commands;
        const char* why;
    };
    // With depthWanted 1, a second render target and its depth-buffer command follow the back
    // buffer. With 0, the list stops after SetContextBackBuffer.
    const Case cases[] = {
        {1,
         {"CreateContext", "SetContextName", "InitContext", "CreateRenderTarget", "SetContextBackBuffer",
          "CreateRenderTarget", "SetContextDepthBuffer"},
         "a depth buffer is wanted"},
        {0, {"CreateContext", "SetContextName", "InitContext", "CreateRenderTarget", "SetContextBackBuffer"},
         "no depth buffer: a back buffer only, and no depth-buffer command"},
    };
    for (const Case& c : cases) {
        c3DContextDesc desc = WindowContextDesc("Main");
        desc.depthWanted = c.depthWanted;
        // The journal restarts for each case, so each case sees only its own context's commands.
        m_queue->Journal().Start();
        c3DContext* context = MakeContext(desc);
        EXPECT_EQ(Commands(), c.commands) << c.why;
        ASSERT_NE(context->BackBuffer(), nullptr) << c.why;
        EXPECT_EQ(context->BackBuffer()->GetName(), cString("BackBuffer")) << c.why;
        EXPECT_EQ(context->BackBuffer()->Object(), context) << "the back buffer belongs to its context";
        EXPECT_TRUE(context->BackBuffer()->Desc().contextBuffer) << c.why;
        EXPECT_EQ(context->DepthBuffer() != nullptr, c.depthWanted != 0) << c.why;
        if (context->DepthBuffer() != nullptr) {
            EXPECT_EQ(context->DepthBuffer()->GetName(), cString("DepthStencil"));
            EXPECT_EQ(context->DepthBuffer()->Object(), nullptr) << "the depth buffer has no owner";
            EXPECT_TRUE(context->DepthBuffer()->Desc().contextBuffer);
        }
        // Release then Run, so this case's twin and targets are gone before the next case starts.
        context->Release();
        Run();
    }
}

TEST_F(ContextTest, TheTwinDrawsIntoTheContextsOwnSurfaces)
{
    c3DContext* context = MakeContext(WindowContextDesc("Main"));
    Run();
    auto* twin = TwinOf<cRIContextWDX9>(context->RenderCell());
    ASSERT_NE(twin, nullptr);
    EXPECT_TRUE(twin->SwapChainMade()) << "initialised before set-up returned";
    ASSERT_NE(twin->BackBufferTarget(), nullptr);
    // The twin's back-buffer target wraps the twin's own back-buffer surface and is the same twin
    // the game-side target's cell leads to.
    EXPECT_EQ(twin->BackBufferTarget()->Surface(), twin->BackBuffer());
    EXPECT_EQ(twin->BackBufferTarget(), TwinOf<cRIRenderTarget>(context->BackBuffer()->RenderCell()));
    ASSERT_NE(twin->DepthBufferTarget(), nullptr);
    EXPECT_EQ(twin->DepthBufferTarget()->Surface(), twin->DepthBuffer());
    context->Release();
    Run();
}

TEST_F(ContextTest, RenamingQueuesOneNameCommandThatReachesTheTwin)
{
    c3DContext* context = MakeContext(WindowContextDesc("Main"));
    Run();
    m_queue->Journal().Start();
    context->SetName("Tool");
    EXPECT_EQ(Commands(), std::vector<std::string>{"SetContextName"});
    EXPECT_EQ(context->GetName(), cString("Tool"));
    Run();
    EXPECT_EQ(TwinOf<cRIContextWDX9>(context->RenderCell())->Desc().name, cString("Tool"));
    context->Release();
    Run();
}

TEST_F(ContextTest, DestructionQueuesTheTwinsDestructionBeforeItsBuffersGo)
{
    // Live surfaces are counted before any context is made, so the last check shows both contexts'
    // surfaces released.
    const int surfaces = d3d9_host::LiveObjects(eD3D9Kind::Surface);
    c3DContextDesc desc = WindowContextDesc("Tool", 320, 200);
    c3DContext* first = MakeContext(WindowContextDesc("Main"));
    c3DContext* second = MakeContext(desc);
    Run();
    m_queue->Journal().Start();
    second->Release();
    // The twin's destruction is queued first, then one release for each of the second context's
    // two targets.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"DestroyContext", "ReleaseTwin", "ReleaseTwin"}));
    first->Release();
    Run();
    // With both contexts gone, the platform has no current context.
    EXPECT_EQ(m_platform->CurrentContext(), nullptr);
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::Surface), surfaces) << "the swap chains' surfaces went with them";
}

TEST(Context, WithoutAQueueAContextStillHasItsBuffers)
{
    // No fixture and no queue here. The buffers, including the depth buffer this window
    // description asks for, are still made, and renaming only stores the name.
    c3DContext* context = MakeContext(c3DContextDesc::ForWindow(640, 480, nullptr));
    EXPECT_NE(context->BackBuffer(), nullptr);
    EXPECT_NE(context->DepthBuffer(), nullptr);
    context->SetName("Renamed");
    EXPECT_EQ(context->GetName(), cString("Renamed"));
    context->Release();
}
