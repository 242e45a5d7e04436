/*
 * Tests whole frames built only from render commands, run against the recording host device, whose
 * journal lists each device call with its arguments. SceneFrameTest's SetUp queues a context with
 * back-buffer and depth targets, a viewport, a camera, a scene, and a node carrying a sub-mesh
 * made directly on the render side, then runs the queue. TearDown queues their destruction.
 * Frame() queues one frame and flushes, and the tests read the journal and draw snapshots. They
 * check the drawn constants, the state sent again on a second frame, node storage values, scene
 * culling against a camera plane, and a material whose texture changes after the material was
 * made.
 */
#include "engine/render/commands/camera_commands.h"
#include "engine/render/commands/commands_test_fixture.h"
#include "engine/render/commands/context_commands.h"
#include "engine/render/commands/frame_commands.h"
#include "engine/render/commands/layer_commands.h"
#include "engine/render/commands/material_commands.h"
#include "engine/render/commands/node_commands.h"
#include "engine/render/commands/render_target_commands.h"
#include "engine/render/commands/scene_commands.h"
#include "engine/render/commands/resource_commands.h"
#include "engine/render/commands/storage_commands.h"
#include "engine/render/commands/sub_mesh_commands.h"
#include "engine/render/commands/texture_commands.h"
#include "engine/render/commands/twin_commands.h"
#include "engine/render/platform/ri_context.h"
#include "engine/render/platform/ri_render_target.h"
#include "engine/render/scene/ri_scene.h"
#include "engine/render/storage/storage_property_table.h"
#include "engine/render/storage/storage_type_server.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

// Collects distinct call names, so a call made several times counts once.
std::set<std::string> CallNames()
{
    std::set<std::string> names;
    for (const d3d9_host::cJournalEntry& entry : d3d9_host::Journal())
        names.insert(entry.call);
    return names;
}

// Collects the argument strings of one call, in journal order.
std::vector<std::string> ArgumentsOf(const char* call)
{
    std::vector<std::string> arguments;
    for (const d3d9_host::cJournalEntry& entry : d3d9_host::JournalOf(call))
        arguments.push_back(entry.arguments);
    return arguments;
}

}  // namespace

// A frame driven by render commands alone over a single-threaded queue: an output context with
// its back-buffer and depth targets, a viewport, a camera, a scene, and a node whose sub-mesh
// (made directly on the render side) draws in "Opaque".
class SceneFrameTest : public RenderCommandsTest {
protected:
    void SetUp() override
    {
        RenderCommandsTest::SetUp();
        // Each twin the fixture uses gets its own cell before anything is queued.
        for (cRIHandleCell*& cell : m_cells)
            cell = AllocateHandleCell();
        m_subMesh = SubMesh(Material("frame.mat", {{"Opaque"}}));
        const float lod[] = {0.0f, 2.0f, 3.0f, 1.0f};
        m_subMesh->SetLodParams(1.0f, lod, 2);
        // The test keeps its own reference, so the sub-mesh stays alive after its cell is released
        // in TearDown until Release is called there.
        m_subMesh->AddRef();
        StoreTwin(Cell(kSubMesh), m_subMesh);

        // The context is created and initialised before the targets that name it as owner, and
        // both targets exist before the context is told to use them.
        EnqueueCreateContext(*m_queue, Cell(kContext), 0x1234, WindowContextDesc("Main"));
        EnqueueInitContext(*m_queue, Cell(kContext));
        cRIRenderTargetCells back;
        back.name = "Main BackBuffer";
        back.owner = Cell(kContext);
        back.contextBuffer = true;
        EnqueueCreateRenderTarget(*m_queue, Cell(kBackTarget), back);
        // The same description is reused with only the name changed, so the depth target is also a
        // context buffer owned by the context.
        back.name = "Main DepthBuffer";
        EnqueueCreateRenderTarget(*m_queue, Cell(kDepthTarget), back);
        EnqueueSetContextBackBuffer(*m_queue, Cell(kContext), Cell(kBackTarget));
        EnqueueSetContextDepthBuffer(*m_queue, Cell(kContext), Cell(kDepthTarget));
        EnqueueCreateViewport(*m_queue, Cell(kViewport), 0, 0, 1280, 720, 0.0f, 1.0f);

        cRICameraDesc camera;
        camera.name = "Main camera";
        camera.view = Mat4x3ViewMatrix({0, 0, 1}, {0, 0, 0}, {0, 1, 0});
        camera.projection = Perspective(1.5707964f, 1.0f, 1.0f, 1000.0f);
        EnqueueCreateCamera(*m_queue, Cell(kCamera), camera);
        EnqueueEnableLayerDistance(*m_queue, cString("Opaque"));

        EnqueueCreateScene(*m_queue, Cell(kScene));
        EnqueueCreateNode(*m_queue, Cell(kNode), 0x5678);
        EnqueueInitializeNode(*m_queue, Cell(kNode));
        mat4x3 world = kMat4x3Identity;
        // The node sits at z = 10 with a box of half-size 1. The draw checks read that 10 back as
        // the z translation, and the culling test uses it.
        world.m[2][3] = 10.0f;
        EnqueueSetNodeWorldMatrix(*m_queue, Cell(kNode), world);
        EnqueueSetNodeBoundingBox(*m_queue, Cell(kNode), {{-1, -1, -1}, {1, 1, 1}});
        cRIHandleCell* subMeshes[] = {Cell(kSubMesh)};
        EnqueueSetNodeSubMeshes(*m_queue, Cell(kNode), subMeshes, 1);
        EnqueueSetNodeScene(*m_queue, Cell(kNode), Cell(kScene));
        // Everything queued above runs here, so each test starts with all twins made.
        Run();
    }

    void TearDown() override
    {
        // The node goes first, then the twins it refers to, and the context last.
        EnqueueDestroyNode(*m_queue, Cell(kNode));
        for (const int cell : {kScene, kCamera, kViewport, kBackTarget, kDepthTarget, kSubMesh})
            EnqueueReleaseTwin(*m_queue, Cell(cell));
        EnqueueDestroyContext(*m_queue, Cell(kContext));
        Run();
        // Drops the reference taken in SetUp, after the queue has run the releases.
        m_subMesh->Release();
        RenderCommandsTest::TearDown();
    }

    // One frame: context with its targets and full-size viewport, begin, the node into the
    // layers, render, end, clear the layers, flush.
    void Frame()
    {
        EnqueueSetContext(*m_queue, Cell(kContext));
        EnqueueBeginScene(*m_queue);
        // The node is added to layer 0 in every frame because each frame ends by clearing all
        // layers.
        EnqueueAddNodeToLayer(*m_queue, Cell(kNode), 0);
        EnqueueRenderLayers(*m_queue, 1, Cell(kCamera));
        EnqueueEndScene(*m_queue);
        EnqueueClearAllLayers(*m_queue);
        m_queue->Flush();
    }

    enum { kContext, kBackTarget, kDepthTarget, kViewport, kCamera, kScene, kNode, kSubMesh, kCellCount };
    cRIHandleCell* Cell(int i) const { return m_cells[i]; }

    cRIHandleCell* m_cells[kCellCount] = {};
    cRISubMesh* m_subMesh = nullptr;
};

TEST_F(SceneFrameTest, AFrameFromCommandsDrawsTheSubMeshAndASecondSendsOnlyWhatChangesPerDraw)
{
    // The journal is cleared so that only this frame's calls are counted.
    d3d9_host::ClearJournal();
    Frame();
    ASSERT_EQ(d3d9_host::DrawCount(), 1u);
    const d3d9_host::cDrawSnapshot draw = d3d9_host::DrawSnapshot(0);
    EXPECT_EQ(draw.call, "DrawIndexedPrimitive");
    EXPECT_EQ(ArgumentsOf("DrawIndexedPrimitive"), std::vector<std::string>{"4, 0, 0, 4, 0, 2"})
        << "level 0 of the LOD ranges: start 0, 2 primitives";
    EXPECT_EQ(d3d9_host::CallCount("SetVertexDeclaration"), 1u);
    EXPECT_NE(draw.declaration, 0u);
    EXPECT_NE(draw.streams[0].buffer, draw.streams[1].buffer);
    // Every stream slot from 1 to 15 must show the same buffer as stream 1, with stride 0.
    for (int stream = 1; stream < 16; ++stream) {
        EXPECT_EQ(draw.streams[stream].buffer, draw.streams[1].buffer) << "stream " << stream << ": the default";
        EXPECT_EQ(draw.streams[stream].stride, 0u);
    }
    EXPECT_EQ(draw.streams[0].stride, 12u);
    EXPECT_NE(draw.vertexShader, 0u);
    EXPECT_NE(draw.pixelShader, 0u);
    const auto vertexUploads = ArgumentsOf("SetVertexShaderConstantF");
    const auto pixelUploads = ArgumentsOf("SetPixelShaderConstantF");
    EXPECT_TRUE(std::any_of(vertexUploads.begin(), vertexUploads.end(),
                            [](const std::string& a) { return a.rfind("0, ", 0) == 0 && a.find(", 68") != std::string::npos; }))
        << "the 68-register global block on the vertex stage";
    EXPECT_TRUE(std::any_of(pixelUploads.begin(), pixelUploads.end(),
                            [](const std::string& a) { return a.rfind("0, ", 0) == 0 && a.find(", 68") != std::string::npos; }))
        << "and on the pixel stage";
    EXPECT_EQ(draw.vertexConstants[68][0], 1.0f) << "WorldMatrices row 0";
    // The 10 is the node's z translation from SetUp.
    EXPECT_EQ(draw.vertexConstants[70][3], 10.0f) << "WorldMatrices row 2: z translation";
    EXPECT_EQ(draw.vertexConstants[71][3], 1.0f) << "ObjectColor alpha: the fade";
    EXPECT_EQ(draw.vertexConstants[72][0], 1.5f) << "cMeshUVm";
    EXPECT_EQ(draw.pixelConstants[68][0], 1.0f) << "ObjectColor on the pixel stage";
    EXPECT_EQ(d3d9_host::CallCount("SwapChain::Present") + d3d9_host::CallCount("Present"), 1u);
    EXPECT_EQ(d3d9_host::CallCount("SetRenderTarget"), 1u);
    EXPECT_EQ(ArgumentsOf("SetViewport"), std::vector<std::string>{"{0 0 1280 720 0 1}"})
        << "the context's full-size viewport";

    // The second frame may send only per-draw calls, calls with "Scene" or "Present" in their
    // name, and Clear; any other repeated call fails with its name.
    d3d9_host::ClearJournal();
    Frame();
    EXPECT_EQ(d3d9_host::DrawCount(), 1u);
    const std::set<std::string> repeated = CallNames();
    const std::set<std::string> perDraw = {"SetVertexShaderConstantF", "SetPixelShaderConstantF",
                                           "DrawIndexedPrimitive"};
    for (const std::string& call : repeated)
        EXPECT_TRUE(perDraw.count(call) != 0 || call.find("Scene") != std::string::npos ||
                    call.find("Present") != std::string::npos || call == "Clear")
            << call << " is sent again";
    EXPECT_EQ(repeated.count("SetVertexShaderConstantF"), 1u);
    EXPECT_EQ(repeated.count("DrawIndexedPrimitive"), 1u);
}

TEST_F(SceneFrameTest, NodeStorageFromCommandsReachesTheDrawnConstants)
{
    // The type server and table live for the whole test and are deleted after the last frame.
    auto* types = new cB3DStorageTypeServer();
    auto* table = new c3DStoragePropertyTable();
    table->Init();
    const int32_t indices[] = {1};   // "ObjectColor"
    ASSERT_TRUE(EnqueueSetNodeStorage(*m_queue, Cell(kNode), indices, 1));
    const cColorF tint{0.5f, 0.25f, 1.0f, 0.5f};
    ASSERT_TRUE(EnqueueSetStorageValue(*m_queue, Cell(kNode), 1, &tint));
    Frame();
    ASSERT_EQ(d3d9_host::DrawCount(), 1u);
    const d3d9_host::cDrawSnapshot tinted = d3d9_host::DrawSnapshot(0);
    EXPECT_EQ(tinted.vertexConstants[71][0], 0.5f) << "ObjectColor red from the storage";
    EXPECT_EQ(tinted.vertexConstants[71][1], 0.25f);
    // With the fade at 1, as the first test shows at [71][3], the alpha is 0.5 × 1 = 0.5.
    EXPECT_EQ(tinted.vertexConstants[71][3], 0.5f) << "its alpha times the fade";
    EXPECT_EQ(tinted.pixelConstants[68][1], 0.25f) << "and on the pixel stage";

    // An empty storage drops the colour, so the next frame falls back to white.
    ASSERT_TRUE(EnqueueSetNodeStorage(*m_queue, Cell(kNode), nullptr, 0));
    d3d9_host::ClearJournal();
    Frame();
    ASSERT_EQ(d3d9_host::DrawCount(), 1u);
    EXPECT_EQ(d3d9_host::DrawSnapshot(0).vertexConstants[71][1], 1.0f) << "a storage without the colour: white";
    delete table;
    delete types;
}

TEST_F(SceneFrameTest, RenderingTheSceneCullsTheNodeIntoTheLayers)
{
    // Only slot 0 has a camera, so the views hold one camera and a culled-in item's camera mask is
    // bit 0.
    cRIRenderSceneRecord record{Cell(kScene), kRISceneSetA | kRISceneSetB, {Cell(kCamera)}, {}};
    cRIFrustum frustum{};
    // With the node at z = 10 and a box of ±1, it spans z 9 to 11, all below 20, so no item
    // reaches layer 0.
    frustum.planes[0] = {0, 0, 1, -20};   // only beyond z = 20
    frustum.count = 1;
    EnqueueSetCameraFrustum(*m_queue, Cell(kCamera), frustum);
    EnqueueSetNodeFlags(*m_queue, Cell(kNode), 0x3);
    EnqueueRenderScene(*m_queue, record);
    Run();
    EXPECT_EQ(m_layers->Layer(0)->items.Count(), 0) << "outside the camera's plane";

    mat4x3 world = kMat4x3Identity;
    // At z = 30 the box spans 29 to 31, beyond the plane, so the node is culled in with camera
    // mask 1.
    world.m[2][3] = 30.0f;
    EnqueueSetNodeWorldMatrix(*m_queue, Cell(kNode), world);
    EnqueueRenderScene(*m_queue, record);
    Run();
    ASSERT_EQ(m_layers->Layer(0)->items.Count(), 1);
    EXPECT_EQ(m_layers->Layer(0)->items[0].cameraMask, 1u);
}

// A material made while its texture was a placeholder (as every material is made at start-up,
// before a level publishes its textures) draws what the texture shows at each later frame.
TEST_F(SceneFrameTest, AMaterialMadeBeforeItsTextureChangesBindsTheNewDeviceTextureInItsNextDraw)
{
    // The pixel shader declares the Albedo sampler at register 2, which is why the draw snapshot
    // is read at textures[2].
    constexpr const char* kTexturedShader = "common/render/shaders/textured.hlsl";
    cShaderResource* shader = AddShader(kTexturedShader);
    std::vector<uint8_t> code;
    ASSERT_TRUE(WriteShaderByteCode(eShaderKind::Vertex, {}, &code));
    shader->MutableVariations().Add(cString("textured_vpmain.bin"), code.data(), uint32_t(code.size()));
    ASSERT_TRUE(WriteShaderByteCode(eShaderKind::Pixel, {SamplerConstant("Albedo", D3DXPT_SAMPLER2D, 2)}, &code));
    shader->MutableVariations().Add(cString("textured_fpmain.bin"), code.data(), uint32_t(code.size()));

    cRIHandleCell* placeholder = AllocateHandleCell();
    cRIHandleCell* loaded = AllocateHandleCell();
    cRIHandleCell* material = AllocateHandleCell();
    cRITextureDesc textureDesc;
    textureDesc.name = "ReflectionMap";
    EnqueueCreateTexture(*m_queue, placeholder, textureDesc);   // no format: no device texture
    c3DMaterialDesc materialDesc;
    materialDesc.name = "textured.mat";
    c3DMaterialPassDesc& pass = materialDesc.passes[materialDesc.passCount++];
    pass.vertexProgram = {cString(kTexturedShader), cString("vpmain"), 0};
    pass.fragmentProgram = {cString(kTexturedShader), cString("fpmain"), 0};
    pass.buckets[pass.bucketCount++] = "Opaque";
    EnqueueCreateMaterial(*m_queue, material, materialDesc);
    cRIMaterialSamplerDesc sampler;
    sampler.kind = 1;
    sampler.name = "Albedo";
    sampler.texture = placeholder;
    EnqueueSetMaterialSamplers(*m_queue, material, &sampler, 1);
    EnqueueSetSubMeshMaterial(*m_queue, Cell(kSubMesh), material);
    // One frame is drawn before the measured ones.
    Frame();

    // Returns ~0u when the frame does not make exactly one draw, so the comparisons that follow
    // fail rather than read a snapshot that is not there.
    auto drawnTexture = [&] {
        d3d9_host::ClearJournal();
        Frame();
        return d3d9_host::DrawCount() == 1 ? d3d9_host::DrawSnapshot(0).textures[2] : ~0u;
    };
    const uint32_t placeholderShows = drawnTexture();   // no device texture: the error texture

    textureDesc.name = "env/cube.dds";
    textureDesc.format = kFormatA8R8G8B8;
    textureDesc.width = textureDesc.height = 4;
    // The loaded texture has a format and size, so it gets a device texture; the placeholder is
    // then pointed at it as its source.
    EnqueueCreateTexture(*m_queue, loaded, textureDesc);
    EnqueueSetTextureSource(*m_queue, placeholder, loaded);
    Run();
    ASSERT_NE(TwinOf<cRITexture>(loaded)->DeviceTexture(), nullptr);
    const uint32_t loadedId = TwinOf<cRITexture>(loaded)->DeviceTexture()->HostId();
    EXPECT_NE(placeholderShows, loadedId);
    EXPECT_EQ(drawnTexture(), loadedId) << "the source's device texture";

    textureDesc.name = "ReflectionMap";
    textureDesc.format = kFormatX8R8G8B8;
    // Queuing creation into the placeholder's cell again rebuilds the existing twin in place, so
    // the material, still bound to that twin, must draw the new device texture.
    EnqueueCreateTexture(*m_queue, placeholder, textureDesc);   // rebuilt in another format
    Run();
    IDirect3DBaseTexture9* rebuilt = TwinOf<cRITexture>(placeholder)->DeviceTexture();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, TwinOf<cRITexture>(loaded)->DeviceTexture());
    EXPECT_EQ(drawnTexture(), rebuilt->HostId()) << "the rebuilt device texture, though the mirror bound the twin";

    // The sub-mesh drops the material before the material and both textures are destroyed.
    EnqueueSetSubMeshMaterial(*m_queue, Cell(kSubMesh), nullptr);
    for (cRIHandleCell* cell : {material, loaded, placeholder})
        EnqueueDestroyResource(*m_queue, cell);
    Run();
}
