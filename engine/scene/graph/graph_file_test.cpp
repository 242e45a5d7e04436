// Graphs written by hand in the XML object form, as a level editor writes them, rather than by
// the engine's saver, so that reader and saver cannot share a mistake; and hostile tables.

#include "engine/core/io/memory_stream.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/graph/graph.h"
#include "engine/scene/graph/graph_road.h"
#include "engine/scene/graph/graph_test_components.h"
#include "engine/scene/graph/road_strip.h"
#include "engine/scene/node/three_d_node.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The stored properties of the graph classes, in their declared order, by made-up kind ids.
const char* const kDesc = R"(
  <desc>
    <properties>
      <String v="1"/><Float v="2"/><Int v="3"/><Float3 v="4"/><SPtrArray v="5"/><MPtrArray v="6"/>
    </properties>
    <classes>
      <c3DGraphRoadNode v="100">
        <Name v="1"/><Position v="4"/><NextNodes v="5"/><PrevNodes v="5"/><NodeComponents v="6"/>
      </c3DGraphRoadNode>
      <c3DGraphLengthNode v="101">
        <Name v="1"/><Position v="4"/><NextNodes v="5"/><PrevNodes v="5"/><NodeComponents v="6"/>
      </c3DGraphLengthNode>
      <c3DGraphRoadPoint v="102">
        <Name v="1"/><Position v="4"/><NextNodes v="5"/><PrevNodes v="5"/><NodeComponents v="6"/>
        <PointB v="4"/><PointJ v="4"/><NormalB v="4"/><NormalJ v="4"/><UV v="2"/><Alpha v="2"/>
      </c3DGraphRoadPoint>
      <c3DGraphRoad v="103">
        <Name v="1"/><GraphComponents v="6"/><Nodes v="5"/><Width v="2"/><Priority v="3"/>
        <Sections v="2"/><Material v="1"/><Points v="5"/>
      </c3DGraphRoad>
      <c3DGraphLength v="104"><Name v="1"/><GraphComponents v="6"/><Nodes v="5"/></c3DGraphLength>
    </classes>
  </desc>)";

// Puts the XML declaration, the file root and the shared class table in front of the objects, so
// each case writes only its objects.
std::string File(const std::string& objects)
{
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<file>") + kDesc + objects + "\n</file>\n";
}

// A road of two linked nodes and three cross-sections 4 wide, 10 apart, named "Road1" in other case.
const char* const kRoad = R"(
  <c3DGraphRoad v="1">
    <Name v="pit road"/>
    <Nodes v="2">
      <c3DGraphRoadNode v="2">
        <Name v="entry"/><Position v="0, 0, 0"/>
        <NextNodes v="1">
          <c3DGraphRoadNode v="3">
            <Name v="exit"/><Position v="0, 0, 20"/><PrevNodes v="1"><r v="2"/></PrevNodes>
          </c3DGraphRoadNode>
        </NextNodes>
      </c3DGraphRoadNode>
      <r v="3"/>
    </Nodes>
    <Width v="12"/>
    <Priority v="2"/>
    <Material v="ROAD1"/>
    <Points v="3">
      <c3DGraphRoadPoint v="4">
        <PointB v="-2, 0, 0"/><PointJ v="2, 0, 0"/><NormalB v="0, 1, 0"/><NormalJ v="0, 1, 0"/>
        <UV v="0.5"/><Alpha v="1.5"/>
      </c3DGraphRoadPoint>
      <c3DGraphRoadPoint v="5">
        <PointB v="-2, 0, 10"/><PointJ v="2, 0, 10"/><NormalB v="0, 1, 0"/><NormalJ v="0, 1, 0"/>
        <UV v="1"/><Alpha v="0.5"/>
      </c3DGraphRoadPoint>
      <c3DGraphRoadPoint v="6">
        <PointB v="-2, 0, 20"/><PointJ v="2, 0, 20"/><NormalB v="0, 1, 0"/><NormalJ v="0, 1, 0"/>
        <UV v="1"/><Alpha v="-1"/>
      </c3DGraphRoadPoint>
    </Points>
  </c3DGraphRoad>)";

// Each test gets its own main target and engine; the graph-count checks rely on graphs joining
// this main target's list.
class GraphFileTest : public testing::Test {
protected:
    // The class registry is finalised once, before any file of the suite is loaded.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // The root of the XML file with a reference of the caller's, or null.
    static cObject* Load(const std::string& text, bool& failed)
    {
        cFixMemoryStream stream(text.data(), text.size());
        EXPECT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        cObjectLoader loader;
        // The error flag and the root are checked separately: hostile tables expect a root and no
        // error, while objects of a wrong class expect an error and no root.
        cObject* root = loader.LoadFromStream(0, stream, nullptr);
        failed = loader.HasError();
        if (root != nullptr) {
            root->AddRef();
        }
        return root;
    }
    template <typename T>
    static T* LoadAs(const std::string& text)
    {
        bool failed = false;
        cObject* root = Load(text, failed);
        EXPECT_FALSE(failed);
        EXPECT_TRUE(root != nullptr && root->IsA(T::Class()));
        return static_cast<T*>(root);
    }

    cMainTarget mainTarget;
    c3DEngine engine;   // roads build their node with it
};

TEST_F(GraphFileTest, HandWrittenRoadOfThreePointsLoadsAndBuilds)
{
    auto* road = LoadAs<c3DGraphRoad>(File(kRoad));
    ASSERT_NE(road, nullptr);
    // Init gives each node the graph and lists the road with the main target, which the counts
    // before and after release check.
    road->Init();
    EXPECT_EQ(mainTarget.Graphs().Count(), 1);
    EXPECT_TRUE(road->GetName() == cString("pit road"));
    EXPECT_EQ(road->GetWidth(), 12.0f);
    EXPECT_EQ(road->GetPriority(), 2);
    EXPECT_EQ(road->GetSections(), 10.0f) << "not in the file: the default";
    ASSERT_EQ(road->Nodes.Count(), 2);
    // The second entry of Nodes is a reference to the node written inside the first node's
    // NextNodes, so both arrays hold one object.
    EXPECT_EQ(road->Nodes[0]->NextNodes[0], road->Nodes[1]);
    EXPECT_EQ(road->Nodes[1]->GetGraph(), road);
    ASSERT_EQ(road->Points.Count(), 3);
    // Alpha values of 1.5 and -1 read back as 1 and 0, the ends of the 0 to 1 range.
    EXPECT_EQ(road->Points[0]->GetAlpha(), 1.0f) << "clamped on load";
    EXPECT_EQ(road->Points[2]->GetAlpha(), 0.0f);

    cRoadStrip strip;
    ASSERT_TRUE(BuildRoadStrip(*road, strip));
    ASSERT_EQ(strip.vertices.Count(), 8);
    // Four primitives is 2 × 3 − 2 for three cross-sections, the formula that a hostile case shows
    // reaching -2 without points.
    EXPECT_EQ(strip.primitiveCount, 4);
    EXPECT_EQ(strip.vertices[0].position.x, 2.0f);
    EXPECT_EQ(strip.vertices[5].position.z, 20.0f);
    EXPECT_EQ(strip.vertices[4].uv.y, 2.5f);
    EXPECT_EQ(strip.vertices[1].normal.w, 1.0f);
    EXPECT_EQ(std::string(RoadTextureBase(road->GetMaterial())),
              "game/gfx/objects/vehicles/cars/liebherr_9800/r9800_midrail")
        << "ROAD1 is not Road1";
    // The road holds a built scene node with one sub-mesh, made with the fixture's engine.
    ASSERT_NE(road->BuiltNode(), nullptr);
    EXPECT_EQ(road->BuiltNode()->SubMeshCount(), 1);
    // Releasing the test's reference destroys the road, which leaves the main target's list.
    road->Release();
    EXPECT_EQ(mainTarget.Graphs().Count(), 0);
}

TEST_F(GraphFileTest, HostileTablesLoadAndBuildWithinTheirArrays)
{
    // One file per case, with the expected build result, the component count and a message naming
    // the case.
    struct Case {
        const char* objects;
        bool built;
        int32_t components;   // of the graph and of every node
        const char* why;
    };
    // Each case is loaded, initialised, given debug text for every non-null node and counted for
    // components. A length graph is then checked by its text, and a road by whether its strip and
    // node get built.
    const Case cases[] = {
        {R"(<c3DGraphRoad><Nodes v="0"/><Points v="0"/></c3DGraphRoad>)", false, 0, "empty arrays"},
        {R"(<c3DGraphRoad><Nodes v="2"><c3DGraphRoadNode/><c3DGraphRoadNode/></Nodes><Points v="0"/></c3DGraphRoad>)",
         false, 0, "two nodes and no points: 2N - 2 would be -2"},
        {R"(<c3DGraphRoad><Nodes v="2"><c3DGraphRoadNode/><c3DGraphRoadNode/></Nodes>
              <Points v="9"><c3DGraphRoadPoint><UV v="1"/></c3DGraphRoadPoint><r v="0"/></Points></c3DGraphRoad>)",
         false, 0, "a count beyond the elements, a null point, one real point"},
        {R"(<c3DGraphRoad><Nodes v="2"><r v="0"/><r v="0"/></Nodes>
              <Points v="2"><c3DGraphRoadPoint/><c3DGraphRoadPoint/></Points></c3DGraphRoad>)",
         true, 0, "null nodes still count as nodes"},
        {R"(<c3DGraphLength><Nodes v="3">
              <c3DGraphLengthNode v="7"><Position v="0, 0, 0"/><PrevNodes v="1">
                <c3DGraphLengthNode v="9"><Position v="3, 4, 12"/><PrevNodes v="2">
                  <c3DGraphLengthNode v="8">
                    <Position v="3, 4, 0"/><PrevNodes v="1"><r v="7"/></PrevNodes>
                  </c3DGraphLengthNode>
                  <r v="9"/>
                </PrevNodes></c3DGraphLengthNode>
              </PrevNodes></c3DGraphLengthNode>
              <r v="8"/>
              <r v="9"/>
            </Nodes></c3DGraphLength>)",
         false, 0, "a PrevNodes loop"},
        {R"(<c3DGraphRoad><Nodes v="1"><c3DGraphRoadNode>
              <NodeComponents v="4"><r v="0"/><r v="0"/><r v="0"/><r v="0"/></NodeComponents>
            </c3DGraphRoadNode></Nodes>
            <GraphComponents v="4"><r v="0"/><r v="0"/><r v="0"/><r v="0"/></GraphComponents></c3DGraphRoad>)",
         false, 3, "four null components: three slots"},
        {R"(<c3DGraphRoad><Nodes v="1"><c3DGraphRoadNode>
              <NodeComponents v="4">
                <cTestNodeComponent/><cTestNodeComponent/><cTestNodeComponent/><cTestNodeComponent/>
              </NodeComponents>
            </c3DGraphRoadNode></Nodes>
            <GraphComponents v="4">
              <cTestGraphComponent/><cTestGraphComponent/><cTestGraphComponent/><cTestGraphComponent/>
            </GraphComponents></c3DGraphRoad>)",
         false, 3, "a fourth component of a node and of a graph"},
    };
    for (const Case& c : cases) {
        bool failed = false;
        cObject* root = Load(File(c.objects), failed);
        ASSERT_NE(root, nullptr) << c.why;
        EXPECT_FALSE(failed) << c.why;
        // Every case's root is a graph, so the cast is not checked.
        auto* graph = static_cast<c3DGraph*>(root);
        graph->Init();
        cString text;
        // Null entries in Nodes are skipped here, as in the graph's own loops.
        for (int32_t i = 0; i < graph->Nodes.Count(); ++i) {
            if (c3DGraphNode* node = graph->Nodes[i]) {
                // Each call overwrites the text, so after the loop it holds the last node's text.
                graph->GetNodeDebugText(*node, text);
                EXPECT_EQ(node->Components().Count(), c.components) << c.why;
            }
        }
        // Null components take slots like any others: four nulls or four components leave three,
        // because the holder refuses the fourth.
        EXPECT_EQ(graph->Components().Count(), c.components) << c.why;
        if (graph->IsA(c3DGraphLength::Class())) {
            // The last node's first previous node lies 12 away, from (3, 4, 12) to (3, 4, 0).
            // Walking back from it loops through all three nodes, so the limit of Count + 1 = 4
            // steps yields kLoopDistance.
            EXPECT_STREQ(text.Text(), "Distance to start: 10000000.00\nDistance to prev node: 12.00\n") << c.why;
        } else {
            const auto* road = static_cast<const c3DGraphRoad*>(graph);
            cRoadStrip strip;
            // Of these cases only the one with two real points builds; a single real point, no
            // points or no nodes build nothing, and the presence of the built node follows the
            // result.
            EXPECT_EQ(BuildRoadStrip(*road, strip), c.built) << c.why;
            EXPECT_EQ(road->BuiltNode() != nullptr, c.built) << c.why;
        }
        // Releasing the root destroys the graph, and its component slots' refused objects go with
        // it.
        root->Release();
    }
}

// Points takes road points and the component arrays take their component classes; a road node or
// road point in them makes the loader report an error and return no root.
TEST_F(GraphFileTest, AnObjectOfAnotherClassInATypedArrayFailsTheLoad)
{
    const char* const files[] = {
        R"(<c3DGraphRoad><Points v="1"><c3DGraphRoadNode/></Points></c3DGraphRoad>)",
        R"(<c3DGraphRoad><Nodes v="1"><c3DGraphRoadNode><NodeComponents v="1"><c3DGraphRoadNode/></NodeComponents>
            </c3DGraphRoadNode></Nodes></c3DGraphRoad>)",
        R"(<c3DGraphRoad><GraphComponents v="1"><c3DGraphRoadPoint/></GraphComponents></c3DGraphRoad>)",
    };
    for (const char* objects : files) {
        bool failed = false;
        cObject* root = Load(File(objects), failed);
        EXPECT_TRUE(failed) << objects;
        EXPECT_EQ(root, nullptr) << objects;
    }
}

}  // namespace
