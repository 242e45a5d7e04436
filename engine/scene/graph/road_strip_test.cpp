/*
 * Tests the strip builder, the vertex format, the texture base choice, and a road's defaults and
 * save-and-load round trip. Roads come from MakeTestRoad(nodes, points), and each test releases
 * its road. The three-point road puts J at x = 2 and B at x = −2, with z = 10·i, UVs 0.5, 1.5, 2.5
 * and alpha 0.25·i.
 */
#include "engine/scene/graph/road_strip.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/scene/graph/graph_road.h"
#include "engine/scene/graph/graph_test_roads.h"
#include "engine/scene/spline/round_trip_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class RoadStripTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
};

TEST_F(RoadStripTest, ThreePointsGiveEightVerticesAndFourTrianglesWithVAccumulatedPerCrossSection)
{
    c3DGraphRoad* road = MakeTestRoad(2, 3);
    cRoadStrip strip;
    ASSERT_TRUE(BuildRoadStrip(*road, strip));
    ASSERT_EQ(strip.vertices.Count(), 8);
    EXPECT_EQ(strip.primitiveCount, 4);
    // v is a running sum of each point's UV: 0.5, then 0.5 + 1.5 = 2, then 2 + 2.5 = 4.5.
    const float v[] = {0.5f, 0.5f + 1.5f, 0.5f + 1.5f + 2.5f};
    for (int32_t i = 0; i < 3; ++i) {
        const cRoadVertex& j = strip.vertices[2 * i];
        const cRoadVertex& b = strip.vertices[2 * i + 1];
        const float z = 10.0f * static_cast<float>(i);
        EXPECT_EQ(j.position.x, 2.0f) << "J first";
        EXPECT_EQ(b.position.x, -2.0f);
        EXPECT_EQ(j.position.z, z);
        EXPECT_EQ(j.uv.x, 0.0f);
        EXPECT_EQ(b.uv.x, 1.0f);
        EXPECT_EQ(j.uv.y, v[i]) << "cross-section " << i;
        EXPECT_EQ(b.uv.y, v[i]);
        EXPECT_EQ(j.normal.z, 1.0f) << "J's normal";
        EXPECT_EQ(b.normal.y, 1.0f) << "B's normal";
        EXPECT_EQ(j.normal.w, 0.25f * static_cast<float>(i)) << "alpha in w";
        EXPECT_EQ(b.normal.w, j.normal.w);
        for (const cRoadVertex* vertex : {&j, &b}) {
            EXPECT_EQ(vertex->tangent.x, 1.0f) << "unit vector from B to J";
            EXPECT_EQ(vertex->tangent.y, 0.0f);
            EXPECT_EQ(vertex->tangent.z, 0.0f);
        }
    }
    // Vertices 6 and 7 are the two past the 2N = 6 pushed ones.
    for (int32_t i = 6; i < 8; ++i) {
        EXPECT_EQ(strip.vertices[i].position.x, 0.0f) << "the two last vertices stay zero";
        EXPECT_EQ(strip.vertices[i].uv.y, 0.0f);
    }
    road->Release();
}

TEST_F(RoadStripTest, VertexFormatLaysOutTheRoadVertex)
{
    const c3DVertexFormatDesc format = RoadVertexFormat();
    struct Element {
        uint32_t offset;
        uint32_t type;
        uint32_t usage;
    };
    // Offsets are taken from cRoadVertex itself, so a change to the struct must be matched in
    // RoadVertexFormat.
    const Element expected[] = {
        {offsetof(cRoadVertex, position), 3, 1},
        {offsetof(cRoadVertex, uv), 2, 6},
        {offsetof(cRoadVertex, normal), 4, 4},
        {offsetof(cRoadVertex, tangent), 3, 7},
    };
    ASSERT_EQ(format.count, 4);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(format.elements[i].offset, expected[i].offset) << i;
        EXPECT_EQ(format.elements[i].type, expected[i].type) << i;
        EXPECT_EQ(format.elements[i].usage, expected[i].usage) << i;
    }
    const c3DVertexElement& last = format.elements[3];
    // The last element must end exactly at sizeof(cRoadVertex), 36 + 12 = 48, so no padding
    // follows the tangent.
    EXPECT_EQ(last.offset + ElementTypeBytes(last.type), sizeof(cRoadVertex));
}

TEST_F(RoadStripTest, FewerThanTwoNodesOrPointsBuildNothing)
{
    struct Case {
        int32_t nodes;
        int32_t points;
        bool built;
        const char* why;
    };
    const Case cases[] = {
        {0, 3, false, "no nodes"},
        {1, 3, false, "one node"},
        {2, 0, false, "no points: 2N - 2 would be -2"},
        {2, 1, false, "one point: no triangle"},
        {2, 2, true, "two points: two triangles"},
        {5, 2, true, "more nodes than points"},
    };
    for (const Case& c : cases) {
        c3DGraphRoad* road = MakeTestRoad(c.nodes, c.points);
        cRoadStrip strip;
        // Preset to 99 so a failing build is seen to reset primitiveCount to zero.
        strip.primitiveCount = 99;
        EXPECT_EQ(BuildRoadStrip(*road, strip), c.built) << c.why;
        // For two points: 2·2 + 2 = 6 vertices and 2·2 − 2 = 2 triangles; more nodes than points
        // leaves the counts unchanged.
        EXPECT_EQ(strip.vertices.Count(), c.built ? 2 * c.points + 2 : 0) << c.why;
        EXPECT_EQ(strip.primitiveCount, c.built ? 2 * c.points - 2 : 0) << c.why;
        road->Release();
    }
}

TEST_F(RoadStripTest, NullPointsAreSkippedAndCoincidingEdgesGetAFixedTangent)
{
    c3DGraphRoad* road = MakeTestRoad(2, 2);
    // One null goes between the two points and one after them, and the builder skips both; point
    // 0's J is then moved onto its B, giving a zero-length edge.
    road->Points.InsertAt(1, nullptr);
    road->Points.PushBack(nullptr);
    road->Points[0]->SetPointJ(road->Points[0]->GetPointB());
    cRoadStrip strip;
    ASSERT_TRUE(BuildRoadStrip(*road, strip));
    EXPECT_EQ(strip.vertices.Count(), 6) << "two points, nulls aside";
    EXPECT_EQ(strip.primitiveCount, 2);
    EXPECT_EQ(strip.vertices[0].tangent.x, 1.0f);
    EXPECT_EQ(strip.vertices[0].tangent.y + strip.vertices[0].tangent.z, 0.0f);
    // Vertex 2 is the second real point's J edge, with v = 0.5 + 1.5 = 2.
    EXPECT_EQ(strip.vertices[2].uv.y, 2.0f) << "v of the second real point";
    road->Release();

    c3DGraphRoad* nulls = MakeTestRoad(2, 0);
    nulls->Points.PushBack(nullptr);
    nulls->Points.PushBack(nullptr);
    // Points holds two entries, both null, so there are no real points and the build fails.
    EXPECT_FALSE(BuildRoadStrip(*nulls, strip)) << "no real points";
    nulls->Release();
}

TEST_F(RoadStripTest, MaterialChoosesTheTextureSetByExactName)
{
    const std::string first = "game/gfx/objects/vehicles/cars/liebherr_ltr_1060/liebherr_ltr_1060_tracklink";
    const std::string second = "game/gfx/objects/vehicles/cars/liebherr_9800/r9800_tread";
    const std::string third = "game/gfx/objects/vehicles/cars/liebherr_9800/r9800_midrail";
    struct Case {
        const char* material;
        const std::string& base;
    };
    // A trailing space, a case change, an empty name and an unknown name all miss the two exact
    // matches.
    const Case cases[] = {
        {"Road1", first}, {"Road2", second}, {"road1", third}, {"ROAD1", third},
        {"Road2 ", third}, {"", third}, {"Road3", third},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoadTextureBase(cString(c.material)), c.base) << "\"" << c.material << "\"";
    }
}

TEST_F(RoadStripTest, RoadHasItsDefaultsAndRoundTripsThroughBothFileForms)
{
    c3DGraphRoad* road = MakeTestRoad(2, 3);
    EXPECT_EQ(road->GetWidth(), 30.0f);
    EXPECT_EQ(road->GetPriority(), 1);
    EXPECT_EQ(road->GetSections(), 10.0f);
    EXPECT_TRUE(road->GetMaterial().IsEmpty());
    road->SetName(cString("pit road"));
    road->SetMaterial(cString("Road2"));
    road->SetPriority(4);
    // Checks the reflected properties across saving and loading; the loop then checks that each
    // file form yields a road building the same eight vertices and keeping its material.
    ExpectRoundTrip(road);
    for (uint32_t form : kObjectFileForms) {
        cObject* copy = SaveAndLoad(road, form);
        ASSERT_NE(copy, nullptr);
        cRoadStrip original;
        cRoadStrip loaded;
        ASSERT_TRUE(BuildRoadStrip(*road, original));
        ASSERT_TRUE(BuildRoadStrip(*static_cast<c3DGraphRoad*>(copy), loaded));
        ASSERT_EQ(loaded.vertices.Count(), original.vertices.Count());
        EXPECT_EQ(std::memcmp(loaded.vertices.begin(), original.vertices.begin(), sizeof(cRoadVertex) * 8), 0)
            << "the loaded road builds the same strip";
        EXPECT_TRUE(static_cast<c3DGraphRoad*>(copy)->GetMaterial() == cString("Road2"));
        copy->Release();
    }
    ExpectTruncationsFailCleanly(road);
    road->Release();
}

}  // namespace
