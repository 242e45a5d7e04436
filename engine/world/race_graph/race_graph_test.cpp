/*
 * Tests race graphs: the exclusive skill flags, segment lookup, the derived graph name, listing by
 * name from Init to destruction, clearing of weak references when a segment dies, the mobility and
 * graph-name enumerations, and save and load in every file form, including truncated files. Graphs
 * are made with an extra reference that each test releases. Segments are added through the
 * Segments property so they are attached as a load attaches them. The fixture's main target holds
 * the list that graphs register in.
 */
#include "engine/world/race_graph/race_graph.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/scene/spline/round_trip_test_support.h"
#include "tests/support/property_helpers.h"

#include <gtest/gtest.h>

namespace {

class RaceGraphTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    static cRaceGraph* MakeGraph(const char* name)
    {
        auto* graph = new cRaceGraph;
        // This is the reference each test drops with Release.
        graph->AddRef();
        graph->SetName(cString(name));
        return graph;
    }
    // Appends a segment through the graph's Segments property, as a load does.
    static cRaceSegment* AddSegment(cRaceGraph& graph, const char* id)
    {
        auto* segment = new cRaceSegment;
        segment->ID = cString(id);
        // Index -1 appends. Going through the property rather than PushBack is what lets the
        // segment report its graph's name in SegmentNamesItsGraphOrNothing.
        PropertyOf(graph, "Segments")->InsertObjectAt(&graph, -1, segment);
        return segment;
    }

    // Holds the list that initialised graphs register in.
    cMainTarget mainTarget;
};

TEST_F(RaceGraphTest, FailureAndProfessionalExcludeEachOther)
{
    struct Case {
        bool failure;        // before
        bool professional;   // before
        const char* property;
        const char16_t* value;
        bool expectedFailure;
        bool expectedProfessional;
    };
    // Setting a flag true clears the other one, while setting it false leaves the other alone;
    // e.g. writing Professional as 0 on a failure keeps failure true.
    const Case cases[] = {
        {true, false, "Professional", u"1", false, true},
        {false, true, "Failure", u"1", true, false},
        {true, false, "Professional", u"0", true, false},
        {false, true, "Failure", u"0", false, true},
        {false, false, "Failure", u"1", true, false},
    };
    for (const Case& c : cases) {
        cRaceSegment segment;
        // The starting state is made through the setters, failure first; no case starts with both
        // true, since the second call would clear the first.
        segment.SetFailure(c.failure);
        segment.SetProfessional(c.professional);
        SetByText(segment, c.property, c.value);
        EXPECT_EQ(segment.GetFailure(), c.expectedFailure) << c.property << " " << Narrow(cStringW(c.value));
        EXPECT_EQ(segment.GetProfessional(), c.expectedProfessional) << c.property << " " << Narrow(cStringW(c.value));
    }
}

TEST_F(RaceGraphTest, FindSegmentGivesTheFirstOfEqualIds)
{
    cRaceGraph* graph = MakeGraph("splines");
    cRaceSegment* first = AddSegment(*graph, "A1");
    // The second "A1" is never returned, because FindSegment stops at the first match.
    AddSegment(*graph, "A1");
    cRaceSegment* other = AddSegment(*graph, "B");
    EXPECT_EQ(graph->FindSegment(cString("A1")), first);
    EXPECT_EQ(graph->FindSegment(cString("B")), other);
    EXPECT_EQ(graph->FindSegment(cString("A")), nullptr) << "a prefix is no match";
    EXPECT_EQ(graph->FindSegment(cString("b")), nullptr) << "case-sensitive";
    graph->Release();
}

TEST_F(RaceGraphTest, SegmentNamesItsGraphOrNothing)
{
    cRaceSegment alone;
    EXPECT_TRUE(alone.GetGraphName().IsEmpty()) << "no graph: empty, not a crash";
    // Reading the property as text also gives the empty string.
    EXPECT_TRUE(Narrow(PropertyOf(alone, "GraphName")->ToString(&alone, 0)).empty());

    cRaceGraph* graph = MakeGraph("splines");
    cRaceSegment* segment = AddSegment(*graph, "A1");
    EXPECT_TRUE(segment->GetGraphName() == cString("splines"));
    // The write goes to IgnoreGraphName, so the graph keeps its name.
    SetByText(*segment, "GraphName", u"other");
    EXPECT_TRUE(graph->GetName() == cString("splines")) << "read only";
    graph->Release();
}

TEST_F(RaceGraphTest, GraphIsListedFromInitAndASameNamedOneFoundAfterTheFirstIsDestroyed)
{
    cMainTargetList& graphs = mainTarget.RaceGraphs();
    cRaceGraph* first = MakeGraph("splines");
    cRaceGraph* second = MakeGraph("splines");
    EXPECT_EQ(graphs.FindByName(cString("splines")), nullptr) << "not listed before Init";
    // Both graphs share one name; the list finds the first one initialised until it is released,
    // then the second.
    first->Init();
    second->Init();
    EXPECT_EQ(graphs.FindByName(cString("splines")), first);
    // Releasing the only reference destroys the graph, and its destructor takes it off the list.
    first->Release();
    EXPECT_EQ(graphs.FindByName(cString("splines")), second);
    second->Release();
    EXPECT_EQ(graphs.FindByName(cString("splines")), nullptr);
}

TEST_F(RaceGraphTest, DestroyingASegmentClearsTheReferencesToIt)
{
    cRaceGraph* graph = MakeGraph("splines");
    cRaceSegment* from = AddSegment(*graph, "A");
    cRaceSegment* to = AddSegment(*graph, "B");
    graph->StartSegment = to;
    auto* connection = new cRaceConnection;
    connection->Destination = to;
    from->NextConnections.PushBack(connection);
    // Removing B from its owning array destroys it, after which the weak pointers to it, in both
    // the graph and the connection, read null.
    graph->Segments.RemoveAt(1);
    EXPECT_EQ(graph->StartSegment.Get(), nullptr);
    EXPECT_EQ(connection->Destination.Get(), nullptr);
    graph->Release();
}

TEST_F(RaceGraphTest, MobilityTypesListTheirNames)
{
    ecPlaneMobilityTypes types;
    types.Fill(nullptr);
    ASSERT_EQ(types.Names().Count(), 3);
    EXPECT_EQ(Narrow(types.Names()[0]) + "," + Narrow(types.Names()[1]) + "," + Narrow(types.Names()[2]),
              "Inert,Normal,Nimble");
    // Value texts are the numbers as text, so index 2, Nimble, reads "2".
    EXPECT_EQ(Narrow(types.ValueTexts()[2]), "2");
}

TEST_F(RaceGraphTest, GraphClassCarriesTheGraphNamesEnumerationWithNoValuesOfItsOwn)
{
    // The attribute is the one inserted in cRaceGraph::DeclareProperties.
    const cAttribute* attribute = cRaceGraph::Class()->Attributes().Find(kPropAttrEnumItem);
    ASSERT_NE(attribute, nullptr);
    EXPECT_TRUE(attribute->IsA(ecRaceGraphNames::Class()));
    ecRaceGraphNames names;
    names.Fill(nullptr);
    // ecRaceGraphNames overrides nothing, so filling it adds no names.
    EXPECT_EQ(names.Names().Count(), 0);
    EXPECT_EQ(cRaceSegment::Class()->Attributes().Find(kPropAttrEnumItem), nullptr) << "the graph's alone";
}

TEST_F(RaceGraphTest, GraphRoundTripsThroughBothFileFormsAndTruncatedFilesFailCleanly)
{
    cRaceGraph* graph = MakeGraph("splines");
    cRaceSegment* a = AddSegment(*graph, "A");
    cRaceSegment* b = AddSegment(*graph, "B");
    graph->StartSegment = a;
    a->SetProfessional(true);
    a->Weight = 2.5f;
    a->MobilityThreshold = 2;
    a->Knife = true;
    a->Waypoints.PushBack({1.0f, 2.0f, 3.0f});
    a->Waypoints.PushBack({4.0f, 5.0f, 6.0f});
    a->Speeds.PushBack(30.0f);
    a->Spreads.PushBack({1.5f, 2.0f});
    auto* stunt = new cStuntCheat;
    stunt->StuntType = 4;
    stunt->Count = 2;
    a->StuntCheats.PushBack(stunt);
    auto* next = new cRaceConnection;
    next->Destination = b;
    a->NextConnections.PushBack(next);
    auto* prev = new cRaceConnection;
    prev->Destination = a;
    b->PrevConnections.PushBack(prev);
    // Segment A sets a non-default value in each kind of property it has (flags, weight, enum,
    // point arrays, member objects and weak pointers) before the generic round trip.
    ExpectRoundTrip(graph);

    // Each file form is also checked by hand, to see that the weak pointers lead to the loaded
    // copies rather than to the originals.
    for (uint32_t form : kObjectFileForms) {
        cObject* copy = SaveAndLoad(graph, form);
        ASSERT_NE(copy, nullptr);
        const auto& loaded = *static_cast<cRaceGraph*>(copy);
        ASSERT_EQ(loaded.Segments.Count(), 2);
        const cRaceSegment* loadedA = loaded.Segments[0];
        EXPECT_EQ(loaded.StartSegment.Get(), loadedA);
        EXPECT_TRUE(loadedA->GetProfessional());
        EXPECT_EQ(loadedA->Waypoints.Count(), 2);
        EXPECT_EQ(loadedA->NextConnections[0]->Destination.Get(), loaded.Segments[1]);
        EXPECT_TRUE(loaded.Segments[1]->GetGraphName() == cString("splines")) << "back reference restored";
        copy->Release();
    }
    // Loads shortened saves of the graph, each of which is expected to fail.
    ExpectTruncationsFailCleanly(graph);
    graph->Release();
}

}  // namespace
