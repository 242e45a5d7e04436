/*
 * Checks, through a recording command queue, that creating an ocean queues its node's commands,
 * then the twin's creation, then the node link. It also checks that, after draining, the twins
 * share the quad's buffer, and it checks the node's shape and the normal-map samplers. The fixture
 * starts the journal before Create so every creation command is recorded. TearDown releases the
 * ocean and drains before deleting the queue, so the release commands run while the queue exists.
 */
#include "engine/scene/atmosphere/three_d_ocean.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/render/atmosphere/ri_ocean.h"
#include "engine/render/meshes/ri_sub_mesh.h"
#include "engine/render/platform/ri_buffer.h"
#include "engine/render/scene/ri_node.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/node/three_d_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// An ocean made as the atmosphere makes it over a single-threaded queue that records its
// commands.
class ThreeDOcean : public testing::Test {
protected:
    // The registry's hierarchy is finalised once for the suite, before any test makes an ocean.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        queue->Journal().Start(true);
        ocean = c3DOcean::Create();
        ASSERT_NE(ocean, nullptr);
    }
    void TearDown() override
    {
        ocean->Release();
        Drain();
        delete queue;
    }

    void Drain()
    {
        queue->EnqueueEndOfBatch();
        queue->Drain();
    }
    c3DSubMesh* Water() const { return ocean->Node()->SubMeshAt(0); }
    c3DVertexBuffer* Quad() const { return static_cast<c3DVertexBuffer*>(Water()->VertexBufferAt(0)); }
    // Returns the index of the first command with this name after the cRC3DToRI:: prefix, or -1
    // when it is absent; a journal whose third entry matches gives 2.
    int32_t Position(const std::vector<std::string>& commands, const char* name) const
    {
        const auto at = std::find(commands.begin(), commands.end(), std::string("cRC3DToRI::") + name);
        return at == commands.end() ? -1 : static_cast<int32_t>(at - commands.begin());
    }

    // These are declared before queue so they are built before it and destroyed after it, since
    // members are destroyed in reverse order.
    cGlobalObjectManager globals;
    cMessageServer messages;
    cRC3DToRI* queue = new (5) cRC3DToRI();
    c3DOcean* ocean = nullptr;
};

}  // namespace

TEST_F(ThreeDOcean, ANewOceanQueuesItsNodesCommandsThenItsCreationThenTheNodeLink)
{
    const std::vector<std::string> commands = queue->Journal().Commands();
    const int32_t created = Position(commands, "ExecCreateOcean");
    ASSERT_GE(created, 0);
    // The node, buffer and sub-mesh are made in the constructor, so their commands come before
    // Create queues the ocean's creation.
    for (const char* own : {"ExecCreateNode", "ExecCreateVertexBuffer", "ExecCreateSubMesh", "ExecInitializeSubMesh"}) {
        const int32_t at = Position(commands, own);
        EXPECT_GE(at, 0) << own;
        EXPECT_LT(at, created) << own << " comes before the ocean's creation";
    }
    // The node is initialised only by the ocean's Init, which runs after SetupProperties has
    // queued the creation.
    EXPECT_GT(Position(commands, "ExecInitializeNode"), created) << "the ocean's Init initialises the node";
    EXPECT_EQ(commands.back(), "cRC3DToRI::ExecSetOceanNode");
    EXPECT_EQ(Position(commands, "ExecUpdateVertexBuffer"), -1) << "no data until the first scene draw";

    // Queued commands run only on draining, so the twins are looked up afterwards.
    Drain();
    const auto* twin = TwinOf<cRIOcean>(ocean->RenderCell());
    ASSERT_NE(twin, nullptr);
    const auto* nodeTwin = TwinOf<cRINode>(ocean->Node()->RenderCell());
    ASSERT_NE(nodeTwin, nullptr);
    EXPECT_EQ(twin->Node(), nodeTwin);
    ASSERT_EQ(nodeTwin->SubMeshes().Count(), 1);
    ASSERT_EQ(nodeTwin->SubMeshes()[0]->VertexBuffers().Count(), 1);
    EXPECT_EQ(nodeTwin->SubMeshes()[0]->VertexBuffers()[0], TwinOf<cRIVertexBuffer>(Quad()->RenderCell()))
        << "the twin rewrites the quad in the game sub-mesh's buffer";
}

TEST_F(ThreeDOcean, TheNodeCarriesOneQuadSubMeshOverFourPositions)
{
    c3DNode* node = ocean->Node();
    EXPECT_STREQ(node->GetName().CStr(), "OceanNode");
    EXPECT_EQ(node->Type(), 0);
    ASSERT_EQ(node->SubMeshCount(), 1);
    EXPECT_STREQ(Water()->GetName().CStr(), "OceanSubMesh");
    EXPECT_STREQ(Water()->MaterialPresetName().CStr(), "DefaultPreset");
    ASSERT_EQ(Water()->VertexBufferCount(), 1);
    const c3DVertexBuffer* quad = Quad();
    EXPECT_EQ(quad->Usage(), 9u);
    EXPECT_EQ(quad->ElementCount(), 4);
    ASSERT_NE(quad->Format(), nullptr);
    ASSERT_EQ(quad->Format()->ElementCount(), 1);
    EXPECT_EQ(quad->Format()->Element(0).type, 3u) << "three floats";
    EXPECT_EQ(quad->Format()->Element(0).usage, 1u) << "a position";
    // The stride is three floats of four bytes each: 3 x 4 = 12.
    EXPECT_EQ(quad->Format()->Stride(), 12u);
}

TEST_F(ThreeDOcean, EachNormalMapGoesToItsOwnSampler)
{
    c3DTextureDesc desc;
    desc.name = "water/ripples.dds";
    auto* ripples = new c3DTexture(desc);
    ripples->AddRef();
    ocean->SetNormalMap1(ripples);
    EXPECT_EQ(Water()->FindTexture(cString("NormalMap1")), ripples);
    // Setting one sampler leaves the other empty.
    EXPECT_EQ(Water()->FindTexture(cString("NormalMap2")), nullptr);
    ocean->SetNormalMap2(ripples);
    EXPECT_EQ(Water()->FindTexture(cString("NormalMap2")), ripples);
    ripples->Release();
}
