/*
 * Tests BuildRoadNode through a road's Init. Each fixture sets up the global object manager,
 * message server, input and resource managers and a 3D engine, plus a main window named "main"
 * that shows the engine's main scene. It also installs a material maker that records the name it
 * is asked for. Tests load texture resources under the names that RoadTextureBase and the suffixes
 * produce, and optionally the road material resource. Then they build a test road and check the
 * node, its sub-mesh, bindings, vertex buffer bytes and lifetime. The fixture holds one reference
 * on each texture it makes and drops them in TearDown.
 */
#include "engine/scene/graph/road_mesh.h"

#include "engine/core/io/memory_stream.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/platform/input/input_manager.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/platform/window/window_desc.h"
#include "engine/platform/window/window_manager_win32.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/graph/graph_road.h"
#include "engine/scene/graph/graph_test_roads.h"
#include "engine/scene/graph/road_strip.h"
#include "engine/scene/material/object/three_d_material.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/presets/material_resource.h"
#include "engine/scene/scene/three_d_scene.h"
#include "engine/scene/texture/texture_map.h"
#include "engine/scene/texture/texture_resource.h"
#include "tests/support/property_helpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The three texture base paths, matching what RoadTextureBase returns for "Road1", "Road2" and any
// other name; tests append "_nrm.dds" or "_diff.dds" to get a texture's name.
const char* const kTrackLink = "game/gfx/objects/vehicles/cars/liebherr_ltr_1060/liebherr_ltr_1060_tracklink";
const char* const kTread = "game/gfx/objects/vehicles/cars/liebherr_9800/r9800_tread";
const char* const kMidRail = "game/gfx/objects/vehicles/cars/liebherr_9800/r9800_midrail";

// Last name passed to MakeRoadMaterial; cleared in SetUp so a test can tell which name, if any,
// the material resource asked for.
std::string g_materialAsked;

// Installed as the material maker: records the asked name, then returns what the current engine's
// GetMaterial gives for it, so the sub-mesh's material can be compared with the engine's.
cObject* MakeRoadMaterial(const cString& name)
{
    g_materialAsked = name.CStr();
    return c3DEngine::Current()->GetMaterial(name);
}

// A 3D engine, the resources loaded so far, and a main window that shows the engine's main
// scene; material resources make their material through the engine.
class RoadMeshTest : public testing::Test {
protected:
    // The class hierarchy is finalised once per suite, before any registered class is
    // instantiated.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        g_materialAsked.clear();
        // Installed before any material resource is loaded; TearDown removes it so nothing after
        // this suite calls into this file.
        SetMaterialMaker(&MakeRoadMaterial);
        // The main window must carry the manager's MainWindowName and show the engine's main
        // scene, because the built node is expected to land in that scene.
        windows.MainWindowName = "main";
        cWindowDesc desc(cString("main"), nullptr, 0, 1, 0, 0, 640, 360);
        cWindow* window = windows.CreateWindow(desc, "cWindow");
        windows.AddWindow(window);
        window->SetScene(engine.MainScene());
    }
    void TearDown() override
    {
        // Removes the maker, then drops the reference LoadTexture took on each texture it made.
        SetMaterialMaker(nullptr);
        for (c3DTexture* texture : textures)
            texture->Release();
    }

    // The loaded texture resource of that name, sharing a texture made for it.
    c3DTexture* LoadTexture(const std::string& name)
    {
        // The texture is made under the name first, then a texture resource of the same name is
        // loaded from an empty, headerless stream and shares it; the returned pointer is what a
        // sub-mesh binding should hold.
        c3DTextureDesc desc;
        desc.name = name.c_str();
        auto* texture = new c3DTexture(desc);
        texture->AddRef();
        texture->SetupProperties(0);
        textures.push_back(texture);
        auto* resource = new cTextureResource();
        resource->SetName(cString(name.c_str()));
        cFixMemoryStream nothing("", 0);
        EXPECT_TRUE(nothing.Open(StreamRead | StreamNoHeader));
        EXPECT_TRUE(resource->Load(nothing));
        resources.AddResource(resource);
        return texture;
    }
    // Registers a material resource at kRoadMaterialPath whose description names the material
    // "road"; without it the sub-mesh's material stays null, as the second test checks.
    void LoadRoadMaterial()
    {
        auto* resource = new cMaterialResource();
        resource->SetName(cString(kRoadMaterialPath));
        resource->Desc().name = "road";
        resources.AddResource(resource);
    }
    // Text of a reflected property of the object; the property must exist, because the lookup
    // result is dereferenced.
    static std::string Value(const cObject& object, const char* property)
    {
        return Narrow(object.GetClass()->Properties().FindProperty(property)->ToString(&object, 0));
    }

    cGlobalObjectManager globals;
    cMessageServer messages;
    cInputManager input;
    cWindowManagerWin32 windows;
    cResourceManager resources;
    cMainTarget mainTarget;
    c3DEngine engine;
    std::vector<c3DTexture*> textures;
};

}  // namespace

TEST_F(RoadMeshTest, ThreeCrossSectionsBecomeTheRoadNodeOfTheMainWindowsScene)
{
    // For "Road2" the texture names are kTread plus each suffix.
    c3DTexture* normal = LoadTexture(std::string(kTread) + "_nrm.dds");
    c3DTexture* colour = LoadTexture(std::string(kTread) + "_diff.dds");
    LoadRoadMaterial();
    // Three points give 2·3 + 2 = 8 vertices and 2·3 − 2 = 4 triangles; their edge points lie at x
    // = ±2 and z = 0, 10, 20, so the box spans x −2..2 and reaches z 20.
    c3DGraphRoad* road = MakeTestRoad(2, 3);
    road->SetMaterial(cString("Road2"));
    road->Init();

    c3DNode* node = road->BuiltNode();
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->GetName().CStr(), "Road");
    EXPECT_TRUE(node->HasFlags(kObjectInitialised));
    EXPECT_EQ(node->Scene(), engine.MainScene());
    EXPECT_TRUE(engine.MainScene()->Nodes().Contains(node));
    EXPECT_TRUE(node->HasState(k3DNodeBoxValid | k3DNodeFlagsChanged));
    EXPECT_EQ(node->LocalAABBox().min.x, -2.0f) << "the box of the edge points";
    EXPECT_EQ(node->LocalAABBox().max.x, 2.0f);
    EXPECT_EQ(node->LocalAABBox().max.z, 20.0f);

    ASSERT_EQ(node->SubMeshCount(), 1);
    c3DSubMesh* subMesh = node->SubMeshAt(0);
    EXPECT_STREQ(subMesh->GetName().CStr(), "RoadSubMesh");
    EXPECT_EQ(Value(*subMesh, "PrimitiveTopology"), "5") << "a triangle strip";
    EXPECT_EQ(Value(*subMesh, "StartVertex"), "0");
    // NumVertices counts all 8 vertices, the two trailing ones included, while PrimitiveCount is
    // 2N − 2 = 4 for N = 3.
    EXPECT_EQ(Value(*subMesh, "NumVertices"), "8");
    EXPECT_EQ(Value(*subMesh, "PrimitiveCount"), "4");
    EXPECT_EQ(subMesh->FindTexture(cString("Normal")), normal);
    EXPECT_EQ(subMesh->FindTexture(cString("Diffuse")), colour);
    // The material resource asked the maker for the road material's path.
    EXPECT_EQ(g_materialAsked, kRoadMaterialPath);
    ASSERT_NE(subMesh->Material(), nullptr);
    EXPECT_EQ(subMesh->Material(), static_cast<cObject*>(engine.FindMaterial(cString("road")))) << "the material resource's";

    ASSERT_EQ(subMesh->VertexBufferCount(), 1);
    auto* buffer = static_cast<c3DVertexBuffer*>(subMesh->VertexBufferAt(0));
    EXPECT_EQ(buffer->Usage(), 0x1000Fu);
    ASSERT_EQ(buffer->ElementCount(), 8);
    ASSERT_NE(buffer->Format(), nullptr);
    // 48 bytes is sizeof(cRoadVertex), the layout RoadVertexFormat describes.
    EXPECT_EQ(buffer->Format()->Stride(), 48u);
    // A strip built on its own from the same road must match the buffer byte for byte, so the
    // buffer holds exactly the strip's vertices.
    cRoadStrip strip;
    ASSERT_TRUE(BuildRoadStrip(*road, strip));
    const uint8_t* written = buffer->Lock(0, 0, 0);
    ASSERT_NE(written, nullptr) << "the buffer keeps its copy";
    EXPECT_EQ(std::memcmp(written, strip.vertices.begin(), 8 * sizeof(cRoadVertex)), 0);
    buffer->Unlock(0);

    // A second Init and an explicit BuildMesh must not make another node: the road keeps the one
    // it built, and the scene still holds one.
    road->Init();
    road->BuildMesh();
    EXPECT_EQ(road->BuiltNode(), node) << "built once";
    EXPECT_EQ(engine.MainScene()->Nodes().Count(), 1);
    // Releasing the road lets go of its node, but the scene's count falls to zero only after
    // FlushDirtyNodes, since the changed-node list holds the node until it is flushed.
    road->Release();
    engine.FlushDirtyNodes();
    EXPECT_EQ(engine.MainScene()->Nodes().Count(), 0) << "the road let go of its node, and so did the changed list";
}

TEST_F(RoadMeshTest, MissingTexturesAndMaterialLeaveTheirBindingsEmpty)
{
    // No textures and no material resource are loaded, so the sampler names are declared but bind
    // nothing; two points give 2·2 − 2 = 2 triangles.
    c3DGraphRoad* road = MakeTestRoad(2, 2);
    road->Init();
    ASSERT_NE(road->BuiltNode(), nullptr);
    c3DSubMesh* subMesh = road->BuiltNode()->SubMeshAt(0);
    EXPECT_EQ(ElementTexts(*c3DSubMesh::Class()->Properties().FindProperty("SamplerNames"), *subMesh),
              "Normal | Diffuse");
    EXPECT_EQ(subMesh->FindTexture(cString("Normal")), nullptr);
    EXPECT_EQ(subMesh->FindTexture(cString("Diffuse")), nullptr);
    EXPECT_EQ(subMesh->Material(), nullptr);
    EXPECT_EQ(Value(*subMesh, "PrimitiveCount"), "2");
    road->Release();
}

TEST_F(RoadMeshTest, FewerThanTwoNodesOrPointsBuildNoNode)
{
    struct Case {
        int32_t nodes;
        int32_t points;
        const char* why;
    };
    // {2, 0} has no points: the strip builder refuses it before 2N − 2 could go negative. No case
    // may leave a node in the main scene.
    const Case cases[] = {
        {0, 3, "no nodes"}, {1, 3, "one node"}, {2, 1, "one point"}, {2, 0, "no points: 2N - 2 would be -2"},
    };
    for (const Case& c : cases) {
        c3DGraphRoad* road = MakeTestRoad(c.nodes, c.points);
        road->Init();
        EXPECT_EQ(road->BuiltNode(), nullptr) << c.why;
        road->Release();
    }
    EXPECT_EQ(engine.MainScene()->Nodes().Count(), 0);
}

TEST_F(RoadMeshTest, TheMaterialNameChoosesTheTextureSetExactly)
{
    struct Case {
        const char* material;
        const char* base;
    };
    // Names compare exactly, so "road1" and "Gravel" both fall to the third set; only the diffuse
    // map of each set is loaded, which is all this test looks up.
    const Case cases[] = {{"Road1", kTrackLink}, {"Road2", kTread}, {"road1", kMidRail}, {"Gravel", kMidRail}};
    for (const char* base : {kTrackLink, kTread, kMidRail})
        LoadTexture(std::string(base) + "_diff.dds");
    for (const Case& c : cases) {
        c3DGraphRoad* road = MakeTestRoad(2, 2);
        road->SetMaterial(cString(c.material));
        road->Init();
        ASSERT_NE(road->BuiltNode(), nullptr) << c.material;
        const c3DTexture* colour = road->BuiltNode()->SubMeshAt(0)->FindTexture(cString("Diffuse"));
        ASSERT_NE(colour, nullptr) << c.material;
        EXPECT_EQ(std::string(colour->GetName().CStr()), std::string(c.base) + "_diff.dds") << c.material;
        road->Release();
    }
}
