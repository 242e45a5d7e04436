#include "engine/world/game/game_test_support.h"

#include "engine/core/app/processor_topology.h"
#include "engine/core/app/thread_system.h"
#include "engine/core/reflection/attribute.h"
#include "engine/platform/window/window_manager_win32.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/world/game/render_thread.h"
#include "host/win32/processor.h"

#include <algorithm>
#include <string>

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

// A machine's processors as the thread placement would probe them, noting that they were asked.
class cNotedProcessors : public win32_host::cProcessorSource {
public:
    void CpuId(int, int, int registers[4]) override
    {
        asked = true;
        std::fill_n(registers, 4, 0);
    }
    DWORD_PTR ProcessMask() override { return Asked(1); }
    DWORD_PTR SystemMask() override { return Asked(1); }
    bool SetProcessMask(DWORD_PTR) override { return Asked(true); }
    DWORD_PTR SetThreadMask(DWORD_PTR) override { return Asked(1); }

    bool asked = false;

private:
    template <typename T>
    T Asked(T result)
    {
        asked = true;
        return result;
    }
};

// Without a thread system the thread ends before it has run: the start gives no thread at once,
// so the main thread never tries to wake one (which it would go on doing for its wake limit), and
// the thread is not placed, so the processors are not probed (moving the thread onto each in
// turn, seconds on a loaded machine). The counts a probe finds are kept for the program, so they
// are forgotten first: a probe that an earlier test made would hide one here.
TEST_F(GameTest, ALoadingThreadThatCannotStartLeavesTheLoadToTheMainThreadAtOnce)
{
    ASSERT_EQ(cThreadSystem::Current(), nullptr) << "without a thread system no engine thread starts";
    cNotedProcessors processors;
    ForgetProcessorCounts();
    win32_host::SetProcessorSource(&processors);
    testing::internal::CaptureStderr();
    game.StartRenderThread();
    const std::string said = testing::internal::GetCapturedStderr();
    win32_host::SetProcessorSource(nullptr);
    ForgetProcessorCounts();   // none of the noted machine's counts stay for a later test
    EXPECT_FALSE(processors.asked) << "no processor probe for a thread that cannot run";
    EXPECT_NE(said.find("render thread did not start: the level loads without it"), std::string::npos) << said;
    EXPECT_EQ(said.find("did not run"), std::string::npos) << "no wait for a thread that is not there";
    EXPECT_FALSE(game.IsRenderThreadRunning());
    EXPECT_EQ(game.StopRenderThread(), cGame::kRenderThreadNotRunning);
}

}  // namespace
