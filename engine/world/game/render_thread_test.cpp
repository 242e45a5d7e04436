#include "engine/world/game/game_test_support.h"

#include "engine/core/app/thread_system.h"
#include "engine/core/reflection/attribute.h"
#include "engine/platform/window/window_manager_win32.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/world/game/render_thread.h"

#include <chrono>

namespace {

TEST(RenderThread, AsksForTheFourthProcessor)
{
    EXPECT_EQ(cRenderThread::Class()->Attributes().GetValue(kClassAttrIdealProcessor, -1), 3);
}

TEST_F(GameTest, TheLoadingThreadRunsAroundALoadAndStopsWithItsResult)
{
    cThreadSystem* threads = new cThreadSystem();
    cWindowManagerWin32 windows;
    windows.MarkMemberOwned();
    auto* queue = new (5) cRC3DToRI();

    game.StartRenderThread();
    ASSERT_TRUE(game.IsRenderThreadRunning());
    game.StartRenderThread();
    EXPECT_TRUE(game.IsRenderThreadRunning()) << "a second start changes nothing";
    Sleep(5);
    EXPECT_EQ(game.StopRenderThread(), cRenderThread::kResult);
    EXPECT_FALSE(game.IsRenderThreadRunning());
    EXPECT_EQ(game.StopRenderThread(), cGame::kRenderThreadNotRunning) << "stopped already";

    queue->Destroy();
    threads->Destroy();
}

TEST_F(GameTest, ALoadingThreadThatCannotStartLeavesTheLoadToTheMainThreadAtOnce)
{
    ASSERT_EQ(cThreadSystem::Current(), nullptr) << "without a thread system no engine thread starts";
    const auto start = std::chrono::steady_clock::now();
    game.StartRenderThread();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "no wait for a thread that is not there";
    EXPECT_FALSE(game.IsRenderThreadRunning());
    EXPECT_EQ(game.StopRenderThread(), cGame::kRenderThreadNotRunning);
}

}  // namespace
