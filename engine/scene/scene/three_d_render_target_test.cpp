/*
 * Checks the render target's whole life against a journaling queue. Create gives an initialised
 * target holding one reference. Draining builds a twin that carries the description's name, owner,
 * context-buffer flag and value. Releasing the target then queues the twin's release.
 */
#include "engine/scene/scene/three_d_render_target.h"

#include <gtest/gtest.h>

#include "engine/render/commands/render_target_commands.h"
#include "engine/render/platform/ri_render_target.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <string>
#include <vector>

TEST(ThreeDRenderTarget, CreateMakesTheTwinFromTheDescriptionAndDestructionReleasesIt)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    auto* queue = new (5) cRC3DToRI();
    // The journal records each command the queue runs, so the expected order can be compared at
    // the end.
    queue->Journal().Start();
    auto* owner = new cObject();
    owner->AddRef();
    cRIHandleCell* ownerCell = AllocateHandleCell();
    // The owner needs a twin of its own, because the target's twin is expected to report the owner
    // through the owner cell.
    StoreTwin(ownerCell, owner);

    c3DRenderTargetDesc desc;
    desc.name = "Main BackBuffer";
    desc.object = owner;
    desc.objectCell = ownerCell;
    desc.contextBuffer = true;
    desc.value = 3;
    c3DRenderTarget* target = c3DRenderTarget::Create(desc);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->RefCount(), 1) << "one reference for the caller";
    EXPECT_TRUE(target->HasFlags(kObjectInitialised));
    EXPECT_STREQ(target->GetName().CStr(), "Main BackBuffer");
    EXPECT_EQ(target->Object(), owner);
    EXPECT_FALSE(target->IsLocalOnly());
    // The twin exists only once the queued creation has run, so the batch is ended and drained
    // first.
    queue->EnqueueEndOfBatch();
    queue->Drain();
    const auto* twin = TwinOf<cRIRenderTarget>(target->RenderCell());
    ASSERT_NE(twin, nullptr);
    EXPECT_STREQ(twin->GetName().CStr(), "Main BackBuffer");
    EXPECT_EQ(twin->Owner(), owner);
    EXPECT_TRUE(twin->IsContextBuffer());
    EXPECT_EQ(twin->Surface(), nullptr) << "a context buffer makes no surface";
    EXPECT_EQ(twin->Value(), 3u);
    // A weak reference to the twin shows whether it was destroyed, since the target no longer
    // exists to be asked.
    cWPtr watch(target->RenderCell()->twin);

    target->Release();
    queue->EnqueueEndOfBatch();
    queue->Drain();
    EXPECT_FALSE(watch);
    // One creation and one release, each followed by the end of its batch.
    EXPECT_EQ(queue->Journal().Commands(),
              (std::vector<std::string>{"cRC3DToRI::ExecCreateRenderTarget", "cRC3DToRI::ExecEndOfBatch",
                                        "cRC3DToRI::ExecReleaseTwin", "cRC3DToRI::ExecEndOfBatch"}));
    // The owner's cell and reference are freed by hand because this test made them.
    ReleaseTwinAndFreeCell(ownerCell);
    owner->Release();
    delete queue;
}
