/*
 * Registers the graph classes, declares c3DGraph's stored properties and ties each graph's place
 * in the main target's graph list to its life. Init adds the graph once every node has been given
 * it, and the destructor removes it after clearing the node links. c3DGraphLength builds its debug
 * text by walking back along each node's first previous node. A step limit turns a looping chain
 * into kLoopDistance.
 */
#include "engine/scene/graph/graph.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/platform/main_target/main_target.h"

BRISOLT_REGISTER_CLASS(c3DGraph);
BRISOLT_REGISTER_CLASS(c3DGraphTrack);
BRISOLT_REGISTER_CLASS(c3DGraphAmbientSound);
BRISOLT_REGISTER_CLASS(c3DGraphLength);
BRISOLT_REGISTER_CLASS(ecGraphSegmentDifficulty);


void c3DGraph::DeclareProperties(cClassRecord& record)
{
    using C = c3DGraph;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyGraphComponents>("GraphComponents", &C::AccessComponents, &c3DGraphComponent::Class);
    declare.Add<cPropertySPtrArray>("Nodes", &C::Nodes);
}

c3DGraph::~c3DGraph()
{
    UnlinkNodes(Nodes);
    if (cMainTarget* target = cMainTarget::Instance()) {
        target->Graphs().Remove(this);
    }
}

void c3DGraph::UnlinkNodes(const cObjectPtrArray& nodes)
{
    for (cObject* element : nodes) {
        // Null entries are skipped, since a file can store nulls among the nodes.
        if (auto* node = static_cast<c3DGraphNode*>(element)) {
            node->NextNodes.Clear();
            node->PrevNodes.Clear();
        }
    }
}

void c3DGraph::Init()
{
    for (int32_t i = 0; i < Nodes.Count(); ++i) {
        if (c3DGraphNode* node = Nodes[i]) {
            node->SetGraph(this);
        }
    }
    cNamedObject::Init();
    if (cMainTarget* target = cMainTarget::Instance()) {
        target->Graphs().Add(this);
    }
}

void c3DGraph::GetNodeDebugText(const c3DGraphNode& node, cString& out) const
{
    out.Format("Graph name: %s\nNode name: %s\n", GetName().Text(), node.GetName().Text());
}

float DistanceToPrevNode(const c3DGraphNode& node)
{
    const c3DGraphNode* prev = node.FirstPrevNode();
    return prev != nullptr ? Length(prev->GetPosition() - node.GetPosition()) : 0.0f;
}

float c3DGraphLength::DistanceToStart(const c3DGraphNode& node) const
{
    // A chain through the graph's own nodes ends within Count - 1 steps; three nodes linked in a
    // loop reach the limit of 4 steps and return kLoopDistance.
    const int32_t maxSteps = Nodes.Count() + 1;
    float distance = 0.0f;
    const c3DGraphNode* at = &node;
    for (int32_t steps = 0; at->FirstPrevNode() != nullptr; ++steps) {
        if (steps == maxSteps) {
            return kLoopDistance;
        }
        distance += DistanceToPrevNode(*at);
        at = at->FirstPrevNode();
    }
    return distance;
}

void c3DGraphLength::GetNodeDebugText(const c3DGraphNode& node, cString& out) const
{
    out.Format("Distance to start: %.2f\nDistance to prev node: %.2f\n", DistanceToStart(node),
               DistanceToPrevNode(node));
}
