/*
 * Tests the graph classes mostly through their reflected properties, the same way loading reaches
 * them: node defaults, alpha clamping, which classes carry the naming attribute, the three
 * component slots on nodes and graphs, Init's registration of the graph and its nodes, moved-node
 * messages, debug text, and round trips through both file forms. The fixture's message server and
 * main target are the ones the graph code reaches in each test. Make returns one reference that
 * each test releases, while nodes added through the Nodes property belong to their graph and go
 * when it is destroyed.
 */
#include "engine/scene/graph/graph.h"
#include "engine/scene/graph/graph_test_components.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/scene/spline/round_trip_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

BRISOLT_REGISTER_CLASS(cTestNodeComponent);
BRISOLT_REGISTER_CLASS(cTestGraphComponent);

namespace {

class GraphTest : public testing::Test {
protected:
    // The class hierarchy is finalised once before the suite, since every test looks up properties
    // and attributes on class records.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    template <typename T>
    static T* Make(const char* name)
    {
        auto* object = new T;
        // This is the single reference the test later gives up with Release.
        object->AddRef();
        object->SetName(cString(name));
        return object;
    }
    // A node of the graph at the position, appended through the Nodes property as a load does.
    template <typename Node>
    static Node* AddNode(c3DGraph& graph, const char* name, float3 position = {})
    {
        // No AddRef here: the graph's Nodes array takes the node, and releasing the graph destroys
        // it.
        auto* node = new Node;
        node->SetName(cString(name));
        // The position is set before the node joins a graph, so this send has no graph as sender.
        node->SetPosition(position);
        // Index -1 appends at the end.
        PropertyOf(graph, "Nodes")->InsertObjectAt(&graph, -1, node);
        return node;
    }
    static void Link(c3DGraphNode& from, c3DGraphNode& to)
    {
        // Both sides are filled so walks along NextNodes and along PrevNodes see the same link.
        from.NextNodes.PushBack(&to);
        to.PrevNodes.PushBack(&from);
    }
    static std::string DebugText(const c3DGraph& graph, const c3DGraphNode& node)
    {
        cString text;
        graph.GetNodeDebugText(node, text);
        return text.Text();
    }

    cMessageServer messages;
    // Holds the list that initialised graphs register in.
    cMainTarget mainTarget;
};

TEST_F(GraphTest, NewTrackNodeHasTheAuthoringDefaults)
{
    c3DGraphTrackNode node;
    EXPECT_EQ(node.GetWidth(), 200.0f);
    EXPECT_EQ(node.GetHeight(), 150.0f);
    EXPECT_EQ(node.GetSafetyZone(), 10.0f);
    EXPECT_FALSE(node.GetSnapToTerrain());
    EXPECT_TRUE(node.GetSafetyGround());
    EXPECT_TRUE(node.GetColor() == kColorWhite);
    EXPECT_EQ(node.GetPosition().x, 0.0f);
    EXPECT_EQ(node.NextNodes.Count() + node.PrevNodes.Count() + node.Components().Count(), 0);
}

TEST_F(GraphTest, RoadPointAlphaIsClampedToZeroToOne)
{
    struct Case {
        const char16_t* text;
        float expected;
    };
    // Each text goes through the property's parser and the setter; setting the expected value
    // again checks it is unchanged by the clamp.
    const Case cases[] = {{u"1.5", 1.0f}, {u"-2", 0.0f}, {u"0.25", 0.25f}, {u"1", 1.0f}, {u"0", 0.0f}};
    for (const Case& c : cases) {
        c3DGraphRoadPoint point;
        SetByText(point, "Alpha", c.text);
        EXPECT_EQ(point.GetAlpha(), c.expected) << "through the property, as files set it";
        point.SetAlpha(c.expected);
        EXPECT_EQ(point.GetAlpha(), c.expected);
    }
}

TEST_F(GraphTest, NodeKindsCarryTheNamingAttributeExceptAmbientSoundAndLengthNodes)
{
    constexpr int32_t kNamingProperty = 68;
    struct Case {
        const cClassRecord* cls;
        bool named;
    };
    const Case cases[] = {
        {c3DGraphNode::Class(), true},
        {c3DGraphTrackNode::Class(), true},
        {c3DGraphRoadNode::Class(), true},
        {c3DGraphRoadPoint::Class(), true},
        {c3DGraphAmbientSoundNode::Class(), false},
        {c3DGraphLengthNode::Class(), false},
    };
    for (const Case& c : cases) {
        // Find gives null when the class record lacks the attribute.
        EXPECT_EQ(c.cls->Attributes().Find(kNamingProperty) != nullptr, c.named) << c.cls->Name();
    }
    // Also checks that a class is registered under this name.
    EXPECT_NE(cClassRegistry::Global().FindClass("ecGraphSegmentDifficulty"), nullptr);
}

TEST_F(GraphTest, ANodeHoldsThreeComponentsAndIgnoresAFourthAndIndicesFromThree)
{
    c3DGraphTrackNode node;
    const cProperty* components = PropertyOf(node, "NodeComponents");
    cObject* added[4] = {};
    for (cObject*& component : added) {
        component = new cTestNodeComponent;
        // The slots take the components they keep; ExtractAt below hands one back at a reference
        // count of zero.
        components->InsertObjectAt(&node, -1, component);
    }
    ASSERT_EQ(components->GetCount(&node), 3) << "the fourth is ignored";
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(components->GetObject(&node, i), added[i]);
        EXPECT_EQ(static_cast<c3DGraphNodeComponent*>(added[i])->Node.Get(), &node) << "points back at its node";
    }
    EXPECT_EQ(static_cast<c3DGraphNodeComponent*>(added[3])->Node.Get(), nullptr) << "the ignored one is not held";

    auto* late = new cTestNodeComponent;
    // late carries the test's own reference while the slot calls run.
    late->AddRef();
    components->SetObject(&node, 3, late);
    EXPECT_EQ(components->GetObject(&node, 3), nullptr) << "index 3 is ignored";
    EXPECT_EQ(components->GetCount(&node), 3);
    EXPECT_EQ(late->Node.Get(), nullptr);
    components->SetObject(&node, 1, late);
    EXPECT_EQ(components->GetObject(&node, 1), late) << "an index below 3 replaces";

    // Removal moves the last slot into the hole: [added0, late, added2] minus slot 0 gives
    // [added2, late].
    components->RemoveAt(&node, 0);
    ASSERT_EQ(components->GetCount(&node), 2);
    EXPECT_EQ(components->GetObject(&node, 0), added[2]) << "the last moves into the freed slot";
    EXPECT_EQ(components->GetObject(&node, 1), late);

    // A stack object with a reference the test holds, so the property must neither keep nor
    // destroy it.
    c3DGraphTrackNode notAComponent;
    notAComponent.AddRef();
    components->InsertObjectAt(&node, -1, &notAComponent);
    ASSERT_EQ(components->GetCount(&node), 3);
    EXPECT_EQ(components->GetObject(&node, 2), nullptr) << "another object joins as null";
    EXPECT_EQ(notAComponent.RefCount(), 1) << "and stays the caller's";

    // From [added2, late, null], taking slot 0 moves null into it and leaves [null, late].
    cObject* taken = components->ExtractAt(&node, 0);
    EXPECT_EQ(taken, added[2]);
    EXPECT_EQ(taken->RefCount(), 0) << "handed back, no longer owned";
    ASSERT_EQ(components->GetCount(&node), 2);
    EXPECT_EQ(components->GetObject(&node, 0), nullptr) << "the last moves into the freed slot";
    // An extracted component is the caller's to destroy.
    taken->Destroy();
}

TEST_F(GraphTest, AGraphHoldsThreeComponents)
{
    c3DGraphTrack* graph = Make<c3DGraphTrack>("track");
    const cProperty* components = PropertyOf(*graph, "GraphComponents");
    for (int i = 0; i < 4; ++i) {
        // The fourth is dropped as with node slots; slot 2 holds the third one inserted, which
        // points back at the graph.
        components->InsertObjectAt(graph, -1, new cTestGraphComponent);
    }
    EXPECT_EQ(components->GetCount(graph), 3);
    EXPECT_EQ(static_cast<c3DGraphComponent*>(components->GetObject(graph, 2))->Graph.Get(), graph);
    graph->Release();
}

TEST_F(GraphTest, InitGivesTheNodesTheirGraphAndListsTheGraphUntilItIsDestroyed)
{
    cMainTargetList& graphs = mainTarget.Graphs();
    c3DGraphTrack* graph = Make<c3DGraphTrack>("track");
    c3DGraphTrackNode* a = AddNode<c3DGraphTrackNode>(*graph, "a");
    c3DGraphTrackNode* b = AddNode<c3DGraphTrackNode>(*graph, "b");
    // The links loop in both NextNodes and PrevNodes; releasing the graph must still destroy both
    // nodes.
    Link(*a, *b);
    Link(*b, *a);
    EXPECT_EQ(graphs.Count(), 0) << "not listed before Init";
    EXPECT_EQ(a->GetGraph(), nullptr);
    // Init gives each node its graph and lists the graph by name in the main target.
    graph->Init();
    EXPECT_EQ(graphs.FindByName(cString("track")), graph);
    EXPECT_EQ(a->GetGraph(), graph);
    EXPECT_EQ(b->GetGraph(), graph);

    // The weak pointer sees node a destroyed without keeping it.
    cWPtr nodeA(a);
    // Make's reference is the only one the test holds, so the graph is destroyed here and leaves
    // the list.
    graph->Release();
    EXPECT_EQ(graphs.Count(), 0);
    EXPECT_EQ(nodeA.Get(), nullptr) << "linked nodes in a loop go with their graph";
}

// Records the senders and node payloads of the moved-node messages.
struct cMoveListener : cObject {
    // Subscribe's callback: the receiver is the subscribed listener, and the payload must hold the
    // one cWPtr entry SetPosition pushes.
    static void Record(cObject* receiver, const cMessage& message)
    {
        auto* self = static_cast<cMoveListener*>(receiver);
        auto* payload = static_cast<cVariantStack*>(message.payload.Get());
        ASSERT_NE(payload, nullptr);
        ASSERT_EQ(payload->Count(), 1);
        EXPECT_STREQ(payload->TypeAt(0).name, "cWPtr");
        self->nodes.push_back(static_cast<const cWPtr*>(payload->ValueAt(0))->Get());
        self->senders.push_back(message.sender.Get());
    }
    std::vector<cObject*> nodes;
    std::vector<cObject*> senders;
};

TEST_F(GraphTest, SettingAPositionSendsTheMovedNodeFromItsGraph)
{
    c3DGraphTrack* graph = Make<c3DGraphTrack>("track");
    c3DGraphTrackNode* node = AddNode<c3DGraphTrackNode>(*graph, "a");
    graph->Init();
    cMoveListener listener;
    // Subscribes with the same type pair SetPosition sends with.
    messages.Subscribe(&listener, cMoveListener::Record, {c3DGraphTrack::Class()->Index(), kGraphNodeMoved}, graph);
    // The text goes through the property and so through SetPosition; "1, 2, 3" parses to z = 3.
    SetByText(*node, "Position", u"1, 2, 3");
    EXPECT_EQ(node->GetPosition().z, 3.0f);
    // Only this set is recorded: AddNode's own SetPosition ran before the subscription.
    EXPECT_EQ(listener.nodes, std::vector<cObject*>{node});
    EXPECT_EQ(listener.senders, std::vector<cObject*>{graph});
    graph->Release();
}

TEST_F(GraphTest, DebugTextNamesTheGraphAndTheNode)
{
    c3DGraphTrack* graph = Make<c3DGraphTrack>("Circuit 1");
    // The "%s" in the name checks that it is copied as text, not used as a format.
    c3DGraphTrackNode* node = AddNode<c3DGraphTrackNode>(*graph, "start %s");
    EXPECT_EQ(DebugText(*graph, *node), "Graph name: Circuit 1\nNode name: start %s\n");
    graph->Release();
}

TEST_F(GraphTest, LengthDebugTextMeasuresBackAlongTheFirstPreviousNodes)
{
    c3DGraphLength* graph = Make<c3DGraphLength>("length");
    c3DGraphLengthNode* start = AddNode<c3DGraphLengthNode>(*graph, "start", {0.0f, 0.0f, 0.0f});
    // Start to middle is a 3-4-5 triangle, so 5.
    c3DGraphLengthNode* middle = AddNode<c3DGraphLengthNode>(*graph, "middle", {3.0f, 4.0f, 0.0f});
    // Middle to end is 12 along z, so 5 + 12 = 17 from start.
    c3DGraphLengthNode* end = AddNode<c3DGraphLengthNode>(*graph, "end", {3.0f, 4.0f, 12.0f});
    c3DGraphLengthNode* side = AddNode<c3DGraphLengthNode>(*graph, "side", {100.0f, 0.0f, 0.0f});
    Link(*start, *middle);
    Link(*middle, *end);
    Link(*side, *end);   // a second previous node does not count
    struct Case {
        const c3DGraphNode* node;
        const char* text;
    };
    const Case cases[] = {
        {start, "Distance to start: 0.00\nDistance to prev node: 0.00\n"},
        {middle, "Distance to start: 5.00\nDistance to prev node: 5.00\n"},
        {end, "Distance to start: 17.00\nDistance to prev node: 12.00\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DebugText(*graph, *c.node), c.text) << c.node->GetName().Text();
    }

    // With end linked to start, start's first previous node is end, so the walk back from end
    // never meets a node without one.
    Link(*end, *start);
    EXPECT_EQ(DebugText(*graph, *end), "Distance to start: 10000000.00\nDistance to prev node: 12.00\n")
        << "a loop of PrevNodes";
    // start's first previous node becomes null and end moves to index 1, so middle's walk stops at
    // start and reads 5 again.
    start->PrevNodes.InsertAt(0, nullptr);
    EXPECT_EQ(DebugText(*graph, *middle), "Distance to start: 5.00\nDistance to prev node: 5.00\n")
        << "a null first previous node ends the walk";
    graph->Release();
}

TEST_F(GraphTest, EveryGraphAndNodeKindRoundTripsThroughBothFileForms)
{
    c3DGraphTrack* track = Make<c3DGraphTrack>("track");
    c3DGraphTrackNode* a = AddNode<c3DGraphTrackNode>(*track, "a", {1.0f, 2.0f, 3.0f});
    c3DGraphTrackNode* b = AddNode<c3DGraphTrackNode>(*track, "b", {4.0f, 5.0f, 6.0f});
    a->SetWidth(12.5f);
    a->SetSnapToTerrain(true);
    a->SetSafetyGround(false);
    a->SetColor(cColor{{1, 2, 3, 4}});
    PropertyOf(*a, "NodeComponents")->InsertObjectAt(a, -1, new cTestNodeComponent);
    PropertyOf(*track, "GraphComponents")->InsertObjectAt(track, -1, new cTestGraphComponent);
    Link(*a, *b);
    Link(*b, *a);

    c3DGraphAmbientSound* ambient = Make<c3DGraphAmbientSound>("birds");
    AddNode<c3DGraphAmbientSoundNode>(*ambient, "tree", {0.0f, 1.0f, 0.0f});
    c3DGraphLength* length = Make<c3DGraphLength>("measure");
    c3DGraphLengthNode* first = AddNode<c3DGraphLengthNode>(*length, "first");
    Link(*first, *AddNode<c3DGraphLengthNode>(*length, "second", {0.0f, 0.0f, 9.0f}));

    for (c3DGraph* graph : std::initializer_list<c3DGraph*>{track, ambient, length}) {
        ExpectRoundTrip(graph);
    }
    for (uint32_t form : kObjectFileForms) {
        // Each file form loads into a fresh copy with one reference, released at the end of the
        // pass.
        cObject* copy = SaveAndLoad(track, form);
        ASSERT_NE(copy, nullptr);
        auto* loaded = static_cast<c3DGraphTrack*>(copy);
        ASSERT_EQ(loaded->Nodes.Count(), 2);
        const auto* loadedA = static_cast<const c3DGraphTrackNode*>(loaded->Nodes[0]);
        EXPECT_EQ(loadedA->GetWidth(), 12.5f);
        // Height was never set, so the default 150 must survive the trip.
        EXPECT_EQ(loadedA->GetHeight(), 150.0f);
        EXPECT_FALSE(loadedA->GetSafetyGround());
        EXPECT_EQ(loadedA->NextNodes[0], loaded->Nodes[1]) << "links reach the loaded nodes";
        EXPECT_EQ(loaded->Nodes[1]->NextNodes[0], loadedA);
        ASSERT_EQ(loadedA->Components().Count(), 1);
        // Loaded components must point back at the loaded node, not at the saved one.
        EXPECT_EQ(static_cast<c3DGraphNodeComponent*>(loadedA->Components().At(0))->Node.Get(), loadedA);
        ASSERT_EQ(loaded->Components().Count(), 1);
        EXPECT_EQ(static_cast<c3DGraphComponent*>(loaded->Components().At(0))->Graph.Get(), loaded);
        copy->Release();
    }
    ExpectTruncationsFailCleanly(track);
    for (c3DGraph* graph : std::initializer_list<c3DGraph*>{track, ambient, length}) {
        graph->Release();
    }
}

}  // namespace
