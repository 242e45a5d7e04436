// A long headless run keeps its memory flat: the frame scene drawn frame after frame (in the
// single-threaded mode, so that the frames cost only their own work), under the stepped clock
// (so that a present does not wait for the monitor), with the memory in use read once the run
// has settled and at the end. Without a journal nothing may grow after frame 1,000; with the
// device's journal kept in memory nothing may grow once its bounded window has filled (it holds
// a few thousand frames' calls, so the reading waits for frame 10,000).
//
// Under the sanitizers the memory in use is the runtime's count of bytes allocated and not freed:
// the resident size there grows with AddressSanitizer's quarantine of freed blocks (a quarter of
// a gigabyte by default) however flat the run is. Elsewhere it is the resident size.

#include "tests/frame/frame_package.h"
#include "tests/frame/frame_scene.h"
#include "tests/frame/headless_run.h"

#include "host/d3d9/d3d9_host.h"
#include "host/d3d9/d3d9_journal.h"
#include "host/win32/stepped_clock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#if defined(BRISOLT_SANITIZE) || defined(BRISOLT_TSAN)
// The sanitizer runtime's count of bytes allocated and not freed (not every compiler ships the
// header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Room for what the allocators keep around after the run has settled, far below what a
// per-frame leak of even a few hundred bytes adds up to over the run.
constexpr long kAllowedGrowthBytes = 8L << 20;

long BytesInUse()
{
#if defined(BRISOLT_SANITIZE) || defined(BRISOLT_TSAN)
    return long(__sanitizer_get_current_allocated_bytes());
#else
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
#endif
}

// Draws `frames` frames and gives how much the memory in use grew from frame `settledFrame` to
// the end.
long GrowthOverFrames(int frames, int settledFrame, bool journal)
{
    d3d9_host::ResetHost();
    if (!journal)
        d3d9_host::StopJournal();
    win32_host::SetSteppedClock(true);
    cHeadlessRun run(FrameServers(false));
    run.WriteExport(kFramePackageName, FramePackageBytes());
    std::string error;
    EXPECT_TRUE(run.Start(&error)) << error;
    cRC3DToRI* queue = cRC3DToRI::Current();
    cWindow* window = cWindowManager::Instance() != nullptr ? cWindowManager::Instance()->GetMainWindow() : nullptr;
    if (queue == nullptr || window == nullptr || window->Context() == nullptr ||
        !MountFramePackage(*cResourceManager::Instance())) {
        ADD_FAILURE() << "the run did not start";
        return 0;
    }
    const auto& context = *static_cast<const c3DContext*>(window->Context());
    cMeshScene scene(*c3DEngine::Current());
    window->SetScene(scene.scene);
    window->SetView(scene.camera);
    long settled = 0;
    for (int frame = 1; frame <= frames; ++frame) {
        if (!run.RunMainLoopPass()) {
            ADD_FAILURE() << "the run quit at frame " << frame;
            break;
        }
        RunFrame(*queue, *window, context);
        if (frame == settledFrame)
            settled = BytesInUse();
    }
    const long growth = BytesInUse() - settled;
    window->SetScene(nullptr);
    window->SetView(nullptr);
    win32_host::SetSteppedClock(false);
    return growth;
}

}  // namespace

TEST(HeadlessLongRun, AHundredThousandFramesWithoutAJournalKeepTheMemoryFlat)
{
    const long growth = GrowthOverFrames(100000, 1000, false);
    EXPECT_LE(growth, kAllowedGrowthBytes) << "memory in use grew by " << growth << " bytes";
    EXPECT_TRUE(d3d9_host::Journal().empty()) << "no journal was asked for";
}

TEST(HeadlessLongRun, AJournalKeptInMemoryStaysWithinItsWindow)
{
    const long growth = GrowthOverFrames(30000, 10000, true);
    EXPECT_LE(growth, kAllowedGrowthBytes) << "memory in use grew by " << growth << " bytes";
    EXPECT_EQ(d3d9_host::Journal().size(), d3d9_host::kKeptEntries);
}
