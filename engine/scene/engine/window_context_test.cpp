/*
 * Checks that a c3DEngine is the current c3DContextFactory while it exists, and that the fixture's
 * window manager gives a window a c3DContext only when the window is shown. SetUp builds the
 * render queue, the storage type server and the engine in that order. TearDown shuts the windows
 * down, deletes the engine, and then ends and drains the queue before deleting it, so commands
 * queued during teardown are still processed.
 */
#include "engine/platform/window/window.h"
#include "engine/platform/window/window_test_support.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/render/storage/storage_type_server.h"
#include "engine/scene/context/three_d_context.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/scene/three_d_render_target.h"

#include <string>
#include <vector>

// Windows made by the window manager while a 3D engine lives get their contexts from it.
class WindowContextTest : public WindowManagerFixture {
protected:
    void SetUp() override
    {
        WindowManagerFixture::SetUp();
        m_queue = new (5) cRC3DToRI();
        m_types = new cB3DStorageTypeServer();
        m_engine = new c3DEngine();
        m_engine->Init();
        // The journal starts after engine Init, so it holds only commands queued by the test;
        // AHiddenWindowGetsNone relies on it being empty.
        m_queue->Journal().Start();
    }

    void TearDown() override
    {
        // Windows are shut down before the engine is deleted. m_engine may already be null if a
        // test deleted it, and deleting null does nothing.
        manager.Shutdown();
        delete m_engine;
        // The end-of-batch marker and the drain run after the engine is gone, so anything it
        // queued while being destroyed is consumed before the queue is freed.
        m_queue->EnqueueEndOfBatch();
        m_queue->Drain();
        delete m_types;
        delete m_queue;
        WindowManagerFixture::TearDown();
    }

    cRC3DToRI* m_queue = nullptr;
    cB3DStorageTypeServer* m_types = nullptr;
    c3DEngine* m_engine = nullptr;
};

TEST_F(WindowContextTest, TheEngineIsTheContextFactoryWhileItLives)
{
    EXPECT_EQ(c3DContextFactory::Current(), m_engine);
    // Deleting the engine must clear the current factory. m_engine is nulled so that TearDown does
    // not delete it a second time.
    delete m_engine;
    EXPECT_EQ(c3DContextFactory::Current(), nullptr);
    m_engine = nullptr;
}

TEST_F(WindowContextTest, AShownWindowGetsASetUpContextForItsSizeAndLayerFile)
{
    cWindow* window = Make("main");
    window->LayerFile = "normal.layer";
    window->Init();
    ASSERT_NE(window->Context(), nullptr);
    ASSERT_TRUE(window->Context()->IsA(c3DContext::Class()));
    auto* context = static_cast<c3DContext*>(window->Context());
    EXPECT_EQ(context->GetName(), cString("main"));
    EXPECT_EQ(context->Window(), window);
    EXPECT_EQ(context->Desc.width, 300);
    EXPECT_EQ(context->Desc.height, 200);
    EXPECT_EQ(context->Desc.window, Native(window));
    EXPECT_EQ(context->LayerFile, cString("normal.layer"));
    EXPECT_NE(context->RenderCell(), nullptr);
    ASSERT_NE(context->BackBuffer(), nullptr);
    EXPECT_NE(context->DepthBuffer(), nullptr) << "the window layer asks for a depth buffer";
    const std::vector<std::string> commands = m_queue->Journal().Commands();
    EXPECT_EQ(commands.front(), "cRC3DToRI::ExecCreateContext");
}

TEST_F(WindowContextTest, AHiddenWindowGetsNone)
{
    // This window is made hidden, so Init must create no context and queue no command.
    cWindow* window = Make("panel", nullptr, 1);
    window->Init();
    EXPECT_EQ(window->Context(), nullptr);
    EXPECT_TRUE(m_queue->Journal().Commands().empty());
}
