/*
 * Checks, with a real visualization thread draining the queue, that render commands carrying texts
 * hold their own copies and share no buffer with the game thread. The fixture starts the thread
 * system and makes a multi-threaded queue. Each test enqueues many rounds and ends a batch after
 * each one, so earlier rounds run on the other thread while the game thread copies and changes the
 * texts it sent. After waiting for everything to run, the tests read the twins' names and require
 * every game-side text to be held only once.
 */
#include "engine/core/app/thread_system.h"
#include "engine/render/commands/atmosphere_commands.h"
#include "engine/render/commands/camera_commands.h"
#include "engine/render/commands/context_commands.h"
#include "engine/render/commands/frame_commands.h"
#include "engine/render/commands/layer_commands.h"
#include "engine/render/commands/material_commands.h"
#include "engine/render/commands/node_commands.h"
#include "engine/render/commands/render_target_commands.h"
#include "engine/render/commands/resource_commands.h"
#include "engine/render/commands/scene_commands.h"
#include "engine/render/commands/storage_commands.h"
#include "engine/render/commands/sub_mesh_commands.h"
#include "engine/render/commands/texture_commands.h"
#include "engine/render/commands/twin_commands.h"
#include "engine/render/meshes/ri_sub_mesh.h"
#include "engine/render/queue/test_watchdog.h"
#include "engine/render/scene/ri_camera.h"
#include "engine/render/scene/ri_node.h"

#include <gtest/gtest.h>

// Texts handed to render commands while the visualization thread executes them. The game thread
// keeps renaming with texts it goes on copying and changing, while records of earlier commands
// run and are destroyed on the visualization thread. Under ThreadSanitizer a record sharing a
// game-side buffer shows as a race on that buffer's count.
namespace {

using cNameCommand = bool (*)(cRC3DToRI&, cRIHandleCell*, const cString&);

// Each round ends its own batch, so the visualization thread works on earlier rounds while later
// ones are still enqueued and their texts touched.
constexpr int kRounds = 300;

class CrossThreadTexts : public testing::Test {
protected:
    void SetUp() override
    {
        m_system->Init();
        m_queue = new (5) cRC3DToRI();
        // On a single-threaded queue the records would run on this thread and no sharing could
        // show.
        ASSERT_FALSE(m_queue->IsSingleThreaded()) << "the visualization thread drains";
    }

    void TearDown() override
    {
        // Queued work is flushed before the queue is destroyed, and the queue goes before the
        // thread system.
        m_queue->Flush();
        m_queue->EnqueueEndOfBatch();
        m_queue->Destroy();
        m_system->Destroy();
    }

    // Ends the batch (the visualization thread runs it) and waits until it has run.
    void RunPending()
    {
        m_queue->EnqueueEndOfBatch();
        m_queue->Flush();
    }

    cThreadSystem* m_system = new cThreadSystem();   // made before the watchdog (test_watchdog.h)
    cTestWatchdog m_watchdog;
    cRC3DToRI* m_queue = nullptr;
};

// The game side's habit with a name: copy it, change it, hand it on.
void Touch(cString& name, int round)
{
    // The copy shares the buffer of name, Format writes a new text, and the assignment shares the
    // copy's buffer again: three count changes that would race with a record sharing the buffer.
    // Name ends with its earlier text, so every round sends renamed.
    cString kept = name;
    name.Format("name %d", round);
    name = kept;
}

}  // namespace

TEST_F(CrossThreadTexts, NamesOfNodesCamerasAndMaterialsShareNoCountWithTheGameThread)
{
    cRIHandleCell* node = AllocateHandleCell();
    cRIHandleCell* camera = AllocateHandleCell();
    cRIHandleCell* subMesh = AllocateHandleCell();
    cRIHandleCell* atmosphere = AllocateHandleCell();
    cRIHandleCell* unmade = AllocateHandleCell();   // a twin not made: the records still travel
    EnqueueCreateNode(*m_queue, node, 0);
    EnqueueCreateCamera(*m_queue, camera, cRICameraDesc{});
    const cNameCommand renames[] = {EnqueueSetNodeName, EnqueueSetCameraName, EnqueueSetMaterialName,
                                    EnqueueSetSceneName, EnqueueSetSubMeshName, EnqueueSetTextureName,
                                    EnqueueSetContextName, EnqueueSetSubMeshMaterialPreset};
    cString name("renamed");
    for (int round = 0; round < kRounds; ++round) {
        // The sub-mesh and the atmosphere are created from the name in every round, so their
        // records carry it too.
        EnqueueCreateSubMesh(*m_queue, subMesh, name);
        EnqueueCreateAtmosphere(*m_queue, atmosphere, name);
        for (cNameCommand rename : renames)
            rename(*m_queue, rename == EnqueueSetNodeName ? node : rename == EnqueueSetCameraName ? camera : unmade,
                   name);
        // Layer and global-texture commands take the name as a key, so their records are tried the
        // same way.
        EnqueueClearLayer(*m_queue, name);
        EnqueueSetLayerMaxDistance(*m_queue, name, 10.0f);
        EnqueueSetGlobalTexture(*m_queue, name, 1, 2);
        m_queue->EnqueueEndOfBatch();
        Touch(name, round);
    }
    RunPending();
    // The names read renamed only if each record kept the text as it was when sent.
    EXPECT_STREQ(TwinOf<cRINode>(node)->GetName().CStr(), "renamed");
    EXPECT_STREQ(TwinOf<cRICamera>(camera)->GetName().CStr(), "renamed");
    EXPECT_STREQ(TwinOf<cRISubMesh>(subMesh)->GetName().CStr(), "renamed");
    EXPECT_EQ(name.RefCount(), 1) << "no record still holds the game thread's buffer";
    // Every twin, the unmade one included, is released; teardown's flush runs these releases.
    for (cRIHandleCell* cell : {node, camera, subMesh, atmosphere, unmade})
        EnqueueReleaseTwin(*m_queue, cell);
}

TEST_F(CrossThreadTexts, DescriptionsCarryPrivateTexts)
{
    cRIHandleCell* material = AllocateHandleCell();
    cRIHandleCell* camera = AllocateHandleCell();
    cRIHandleCell* texture = AllocateHandleCell();
    cRIHandleCell* target = AllocateHandleCell();
    cRIHandleCell* subMesh = AllocateHandleCell();
    c3DMaterialDesc desc;
    desc.name = "material";
    desc.passCount = 1;
    desc.passes[0].name = "pass";
    desc.passes[0].vertexProgram.name = "program";
    desc.passes[0].buckets[0] = "bucket";
    desc.samplerCount = 1;
    desc.samplers[0].name = "sampler";
    desc.parameters.PushBack(c3DMaterialParamDesc{});
    cRICameraDesc cameraDesc;
    cameraDesc.name = "camera";
    cRITextureDesc textureDesc;
    textureDesc.name = "texture";
    cRIRenderTargetCells targetDesc;
    targetDesc.name = "target";
    targetDesc.surfaceDesc.name = "surface";
    targetDesc.textureDesc.name = "target texture";
    const cString samplerNames[2] = {cString("diffuse"), cString("normal")};
    cRIHandleCell* const textures[1] = {nullptr};
    for (int round = 0; round < kRounds; ++round) {
        EnqueueCreateMaterial(*m_queue, material, desc);
        EnqueueCreateCamera(*m_queue, camera, cameraDesc);
        EnqueueCreateTexture(*m_queue, texture, textureDesc);
        EnqueueCreateRenderTarget(*m_queue, target, targetDesc);
        EnqueueSetSubMeshTextures(*m_queue, subMesh, samplerNames, 2, textures, 1);
        m_queue->EnqueueEndOfBatch();
        // Copies of the description, the target cells and a sampler name are made and dropped on
        // the game thread each round, while the visualization thread runs earlier records built
        // from them.
        const c3DMaterialDesc copy = desc;   // the game side copying what it sent
        const cRIRenderTargetCells targetCopy = targetDesc;
        const cString names = samplerNames[round % 2];
    }
    RunPending();
    EXPECT_STREQ(TwinOf<cRICamera>(camera)->GetName().CStr(), "camera");
    EXPECT_EQ(cameraDesc.name.RefCount(), 1) << "the camera twin's name is its own";
    EXPECT_EQ(desc.name.RefCount(), 1);
    EXPECT_EQ(desc.passes[0].buckets[0].RefCount(), 1);
    EXPECT_EQ(targetDesc.surfaceDesc.name.RefCount(), 1);
    EXPECT_EQ(samplerNames[0].RefCount(), 1);
    for (cRIHandleCell* cell : {material, camera, texture, target, subMesh})
        EnqueueReleaseTwin(*m_queue, cell);
}

TEST_F(CrossThreadTexts, StorageValuesThatAreTextsOrObjectsStayOnTheGameSide)
{
    cRIHandleCell* node = AllocateHandleCell();
    const cString meshName("mesh");
    cWPtr userObject;
    struct Case {
        int32_t property;
        const void* value;
        const char* why;
    };
    // A weak-pointer value and a text value must both be refused, so neither leaves the game
    // thread.
    for (const Case& c : {Case{0, &userObject, "UserObject, a weak pointer"}, Case{3, &meshName, "MeshName, a text"}})
        EXPECT_FALSE(EnqueueSetStorageValue(*m_queue, node, c.property, c.value)) << c.why;
    // Nothing was queued, so the text's count is unchanged.
    EXPECT_EQ(meshName.RefCount(), 1);
    EnqueueReleaseTwin(*m_queue, node);
}
