/*
 * Tests the layer system through a scene fixture that supplies m_layers, helpers that build
 * materials, sub-meshes, nodes and cameras, and a d3d9_host journal that counts draws and keeps
 * the shader constants of each draw. The cases cover the 32-layer limit, layer commands that
 * create layers, the rules that decide whether a sub-mesh is collected, fade, depth bits, the
 * order of sorted items, and one draw list built from several enabled layers.
 */
#include "engine/render/layers/layer_system.h"

#include "engine/render/layers/layer_sort.h"
#include "engine/render/scene/scene_test_fixture.h"

#include <string>

class LayerSystemTest : public RenderSceneTest {};

// Names L0 to L31 fill every slot, each taking the next index, so the thirty-third name is refused
// by every entry point.
TEST_F(LayerSystemTest, TheThirtyThirdLayerIsRefusedAndCommandsOnItDoNothing)
{
    for (int i = 0; i < cRILayerSystem::kMaxLayers; ++i)
        EXPECT_EQ(m_layers->GetLayerIndex(cString(("L" + std::to_string(i)).c_str())), i);
    // Stderr is captured so the overflow report can be checked: "Extra" appears, "Another" does
    // not, because the report is given only once.
    testing::internal::CaptureStderr();
    EXPECT_EQ(m_layers->GetLayerIndex(cString("Extra")), -1);
    EXPECT_EQ(m_layers->FindOrCreateLayer({cString("Another"), 4}), nullptr);
    m_layers->EnableLayer(cString("Extra"));
    m_layers->SetLayerMaxDistance(cString("Extra"), 5.0f);
    m_layers->ResetLayerBounds(cString("Extra"));
    // -1 is the index GetLayerIndex returned for the refused name, so clearing it is expected to
    // do nothing.
    m_layers->ClearLayer(-1);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("Extra"), std::string::npos);
    EXPECT_EQ(report.find("Another"), std::string::npos) << "reported once";
    EXPECT_EQ(m_layers->LayerCount(), cRILayerSystem::kMaxLayers);
    EXPECT_EQ(m_layers->GetLayerIndex(cString("L31")), 31) << "existing names still found";

    // The material's single pass names "Extra" and "L3"; only L3 exists and is enabled, so AddNode
    // lists exactly one item.
    cRINode* node = Node({SubMesh(Material("full.mat", {{"Extra", "L3"}}))});
    m_layers->Layer(3)->enabled = true;
    m_layers->AddNode(node, 0);
    EXPECT_EQ(m_layers->Layer(3)->items.Count(), 1) << "the refused layer is skipped, the others served";
}

// A distance command on an unknown name creates the layer at index 0 and enables it; the limit is
// stored squared, 10 becoming 100.
TEST_F(LayerSystemTest, CommandsCreateMissingLayersAndKeepOrDropTheirLimits)
{
    m_layers->SetLayerMaxDistance(cString("Opaque"), 10.0f);
    cRIBucket* opaque = m_layers->Layer(0);
    EXPECT_TRUE(opaque->enabled);
    EXPECT_EQ(opaque->maxDistanceSq, 100.0f);
    m_layers->EnableLayer(cString("Opaque"));
    EXPECT_EQ(opaque->maxDistanceSq, 100.0f) << "enabling without a distance keeps the old one";
    m_layers->ResetLayerBounds(cString("Opaque"));
    EXPECT_FALSE(opaque->enabled);
    EXPECT_EQ(opaque->maxDistanceSq, 3.402823466e38f);
    // Reset on an unknown name also creates the layer, with kCommandLayerCapacity (1024) items of
    // room.
    m_layers->ResetLayerBounds(cString("Decal"));
    EXPECT_EQ(m_layers->LayerCount(), 2) << "disabling an unknown layer creates it";
    EXPECT_EQ(m_layers->Layer(1)->items.Capacity(), cRILayerSystem::kCommandLayerCapacity);
}

// The material has two passes, the first in Opaque, the second in Opaque and Transparent, so an
// accepted sub-mesh gives two Opaque items and none in the disabled Transparent layer.
TEST_F(LayerSystemTest, CollectionFollowsPassesLayersDistancesAndInstances)
{
    cRIMaterial* twice = Material("twice.mat", {{"Opaque"}, {"Opaque", "Transparent"}});
    cRIBucket* opaque = Enabled("Opaque");
    m_layers->SetLayerMaxDistance(cString("Opaque"), 10.0f);

    struct Case {
        const char* what;
        float distanceSq;
        bool unlimited;
        uint32_t flags;
        uint32_t frequency;
        uint32_t primitives;
        int32_t items;
    };
    // With the Opaque limit at 10, a squared distance of 99 is collected and 100 is not: only
    // nodes strictly nearer than the limit count.
    const Case cases[] = {
        {"two passes in one layer: listed twice", 99.0f, false, 0, 1, 2, 2},
        {"exactly at the limit: not collected", 100.0f, false, 0, 1, 2, 0},
        {"switch 5 ignores the limit", 1e9f, true, 0, 1, 2, 2},
        {"no primitives", 0.0f, false, 0, 1, 0, 0},
        {"instanced, indexed data of 0 instances", 0.0f, false, 1, 0x40000000u, 2, 0},
        {"instanced with instances", 0.0f, false, 1, 0x40000003u, 2, 2},
        {"not instanced: frequencies unread", 0.0f, false, 0, 0x40000000u, 2, 2},
    };
    for (const Case& c : cases) {
        cRISubMesh* mesh = SubMesh(twice, c.primitives, c.flags);
        mesh->SetStreamFrequency(0, c.frequency);
        cRINode* node = Node({mesh});
        // Flags 0x22 add bit 0x20 to 0x2; in the shown cases only that node passes the limit at a
        // squared distance of 1e9.
        node->SetNodeFlags(c.unlimited ? 0x22 : 0x2);
        // Clearing empties the items between cases so each count is that case's alone; the Opaque
        // limit survives the clear.
        m_layers->ClearAllLayers();
        // LOD level 3 and camera mask 0x9; every case, collected or not, expects the node's LOD
        // level to become 3.
        m_layers->AddSubMesh(3, node, mesh, c.distanceSq, 0.0f, 0x9);
        EXPECT_EQ(opaque->items.Count(), c.items) << c.what;
        EXPECT_EQ(node->LODLevel(), 3) << c.what;
        if (c.items > 0) {
            EXPECT_EQ(opaque->items[0].cameraMask, 0x9u);
            EXPECT_EQ(opaque->items[0].reserved, -1);
        }
    }
    EXPECT_EQ(m_layers->Layer(m_layers->GetLayerIndex(cString("Transparent")))->items.Count(), 0)
        << "a disabled layer collects nothing";
}

TEST_F(LayerSystemTest, FadeRisesFromTheFactorTowardsTheLimit)
{
    cRIBucket* opaque = Enabled("Opaque");
    cRISubMesh* mesh = SubMesh(Material("fade.mat", {{"Opaque"}}));
    mesh->SetLodParams(0.5f, nullptr, 0);
    cRINode* node = Node({mesh});
    const struct {
        float factor;
        float fade;
    } cases[] = {{0.0f, 1.0f}, {0.3f, 0.8f}, {0.5f, 0.0f}, {0.6f, 0.0f}};
    for (const auto& c : cases) {
        m_layers->ClearAllLayers();
        m_layers->AddSubMesh(0, node, mesh, 0.0f, c.factor, 0);
        ASSERT_EQ(opaque->items.Count(), 1);
        EXPECT_NEAR(opaque->items[0].fade, c.fade, 1e-5f) << c.factor;
    }
    // Parameter 1.0 with factor 1.0 makes the fade 0 / 0, which the layer system turns into 0.
    mesh->SetLodParams(1.0f, nullptr, 0);
    m_layers->ClearAllLayers();
    m_layers->AddSubMesh(0, node, mesh, 0.0f, 1.0f, 0);
    EXPECT_EQ(opaque->items[0].fade, 0.0f) << "0 / 0 gives no number: 0";
}

// Depths from -1e30 to 1e30 must give non-decreasing bits (-0 and +0 may tie), 1 and 2 must
// differ, and even 1e30 must stay below 2^25.
TEST_F(LayerSystemTest, DepthBitsGrowWithTheDepth)
{
    const float depths[] = {-1e30f, -5.0f, -0.0f, 0.0f, 0.5f, 5.0f, 1e30f};
    for (size_t i = 1; i < std::size(depths); ++i)
        EXPECT_LE(cRILayerSystem::DepthBits(depths[i - 1]), cRILayerSystem::DepthBits(depths[i])) << depths[i];
    EXPECT_LT(cRILayerSystem::DepthBits(1.0f), cRILayerSystem::DepthBits(2.0f));
    EXPECT_LT(cRILayerSystem::DepthBits(1e30f), 1u << 25);
}

// Three items share key 7 and one has key 3; ties are broken by the node's bounding box, then by
// the sub-mesh's order value.
TEST_F(LayerSystemTest, SortingOrdersByKeyThenBoxThenOrderValue)
{
    cRIMaterial* material = Material("sort.mat", {{"Opaque"}});
    cRISubMesh* a = SubMesh(material);
    cRISubMesh* b = SubMesh(material);
    b->SetOrderValue(-1);
    cRINode* small = Node({a, b});
    cRINode* large = Node({a});
    large->SetBoundingBox({{-5, -5, -5}, {5, 5, 5}});
    cRILayerItem items[] = {{large, a, nullptr, 1, -1, 0}, {small, a, nullptr, 1, -1, 0},
                            {small, b, nullptr, 1, -1, 0}, {small, a, nullptr, 1, -1, 0}};
    cRISortItem sorted[] = {{7, &items[0], nullptr}, {7, &items[1], nullptr}, {7, &items[2], nullptr},
                            {3, &items[3], nullptr}};
    SortLayerItems(sorted, 4, false);
    EXPECT_EQ(sorted[0].key, 3u);
    EXPECT_EQ(sorted[1].item, &items[2]) << "same node: the smaller order value first";
    EXPECT_EQ(sorted[2].item, &items[1]);
    EXPECT_EQ(sorted[3].item, &items[0]) << "the larger box last";
    // With the descending flag the keys and boxes reverse, but the order value still puts b (-1)
    // before a.
    SortLayerItems(sorted, 4, true);
    EXPECT_EQ(sorted[0].item, &items[0]) << "descending: the larger box first among equal keys";
    EXPECT_EQ(sorted[1].item, &items[2]) << "the order value keeps its direction";
    EXPECT_EQ(sorted[3].key, 3u);
}

// Nodes at z 5 and 20 go to Opaque and one at z 50 to Decal; one Render draws all three, ends with
// IsRendering false, keeps the sort capacity at 2000 and leaves the items in their layers.
TEST_F(LayerSystemTest, RenderDrawsEnabledLayersAsOneListAndKeepsTheirItems)
{
    cRIMaterial* opaque = Material("o.mat", {{"Opaque"}});
    cRIMaterial* decal = Material("d.mat", {{"Decal"}});
    Enabled("Opaque");
    Enabled("Decal");
    cRINode* near = Node({SubMesh(opaque)}, {0, 0, 5});
    cRINode* far = Node({SubMesh(decal)}, {0, 0, 50});
    cRINode* middle = Node({SubMesh(opaque)}, {0, 0, 20});
    for (cRINode* node : {far, near, middle})
        m_layers->AddNode(node, 0);
    cRICamera* camera = Camera();
    d3d9_host::ClearJournal();
    m_layers->Render(kRISortStateThenDepth, *camera);
    ASSERT_EQ(d3d9_host::DrawCount(), 3u);
    EXPECT_FALSE(m_layers->IsRendering());
    EXPECT_EQ(m_layers->SortCapacity(), 2000);
    EXPECT_EQ(m_layers->Layer(0)->items.Count(), 2) << "render leaves the items to the clear commands";

    // The fourth component of register 68 reads 0 for every node; that of register 70 carries the
    // node's z, which the ordering checks use.
    const auto objectZ = [](size_t draw) { return d3d9_host::DrawSnapshot(draw).vertexConstants[68][3]; };
    d3d9_host::ClearJournal();
    // Resetting Decal disables it, leaving only the two Opaque draws.
    m_layers->ResetLayerBounds(cString("Decal"));
    m_layers->Render(kRISortStateThenDepth, *camera);
    ASSERT_EQ(d3d9_host::DrawCount(), 2u);
    EXPECT_EQ(objectZ(0), 0.0f) << "row 0 of the world matrix: no x translation";
    EXPECT_EQ(d3d9_host::DrawSnapshot(0).vertexConstants[70][3], 5.0f) << "near to far within one state";
    EXPECT_EQ(d3d9_host::DrawSnapshot(1).vertexConstants[70][3], 20.0f);

    d3d9_host::ClearJournal();
    // Far-to-near mode draws z 20 before z 5.
    m_layers->Render(kRISortFarToNear, *camera);
    ASSERT_EQ(d3d9_host::DrawCount(), 2u);
    EXPECT_EQ(d3d9_host::DrawSnapshot(0).vertexConstants[70][3], 20.0f) << "far to near";
    EXPECT_EQ(d3d9_host::CallCount("SetVertexShaderConstantF") > 0, true);

    // With every layer emptied nothing is drawn and the global constants are not uploaded at all.
    m_layers->ClearAllLayers();
    d3d9_host::ClearJournal();
    m_layers->Render(kRISortStateThenDepth, *camera);
    EXPECT_EQ(d3d9_host::CallCount("SetVertexShaderConstantF"), 0u) << "nothing to draw: no upload";
}

// Two materials share the Depth layer at z 30, 10 and 20, and the draws must come out at 10, 20,
// 30 regardless of material.
TEST_F(LayerSystemTest, ADepthOnlyListSortsPurelyFrontToBack)
{
    cRIMaterial* one = Material("one.mat", {{"Depth"}});
    cRIMaterial* other = Material("other.mat", {{"Depth"}});
    Enabled("Depth");
    m_layers->AddNode(Node({SubMesh(one)}, {0, 0, 30}), 0);
    m_layers->AddNode(Node({SubMesh(other)}, {0, 0, 10}), 0);
    m_layers->AddNode(Node({SubMesh(one)}, {0, 0, 20}), 0);
    d3d9_host::ClearJournal();
    m_layers->Render(kRISortStateThenDepth, *Camera());
    ASSERT_EQ(d3d9_host::DrawCount(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(d3d9_host::DrawSnapshot(i).vertexConstants[70][3], 10.0f * float(i + 1));
}
