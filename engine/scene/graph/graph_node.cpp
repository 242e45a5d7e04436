/*
 * Registers the graph node classes and declares the reflected properties that files and scripts
 * write through the setters. Setting a node's position has a side effect: after storing the value
 * it sends a moved-node message whose sender is the graph that SetGraph recorded, so listeners can
 * filter by graph. Road points clamp their alpha as it is set. The ambient-sound and length node
 * classes drop the naming attribute that the other node kinds keep.
 */
#include "engine/scene/graph/graph_node.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_color.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/scene/graph/graph.h"

#include <algorithm>

BRISOLT_REGISTER_CLASS(c3DGraphNode);
BRISOLT_REGISTER_CLASS(c3DGraphTrackNode);
BRISOLT_REGISTER_CLASS(c3DGraphRoadNode);
BRISOLT_REGISTER_CLASS(c3DGraphRoadPoint);
BRISOLT_REGISTER_CLASS(c3DGraphAmbientSoundNode);
BRISOLT_REGISTER_CLASS(c3DGraphLengthNode);

void c3DGraphNode::DeclareProperties(cClassRecord& record)
{
    using C = c3DGraphNode;
    cPropertyDeclaration declare(record.Properties());
    // Each Add pairs a name with a field and, where given, its setter, so a text or file write to
    // Position goes through SetPosition and sends the moved message instead of storing the field
    // directly.
    declare.Add<cPropertyFloat3>("Position", &C::m_position, &C::SetPosition);
    // The link arrays have no setter; on load they are resolved to the loaded nodes, as the
    // round-trip test checks.
    declare.Add<cPropertySPtrArray>("NextNodes", &C::NextNodes);
    declare.Add<cPropertySPtrArray>("PrevNodes", &C::PrevNodes);
    // Elements are typed as c3DGraphNodeComponent; the tests show at most three slots are kept and
    // that any other object joins as null.
    declare.Add<cPropertyGraphComponents>("NodeComponents", &C::AccessComponents, &c3DGraphNodeComponent::Class);
}

void c3DGraphNode::SetPosition(const float3& position)
{
    m_position = position;
    cMessageServer* messages = cMessageServer::Instance();
    // Without a message server the position is still stored; only the notification is skipped.
    if (messages == nullptr) {
        return;
    }
    cVariantStack payload;
    // The payload's single entry is the node itself; the test listener reads it back as a cWPtr.
    payload.PushObject(this);
    // The type pairs the c3DGraphTrack class index with kGraphNodeMoved for every graph kind, so
    // subscribers always key on that pair; the sender is null when the weak pointer holds no
    // graph.
    messages->Send(&payload, m_graph.Get(), cMessageType{c3DGraphTrack::Class()->Index(), kGraphNodeMoved});
}

c3DGraph* c3DGraphNode::GetGraph() const
{
    // The weak pointer stores a plain object, so the cast restores the graph type; it gives null
    // once the graph is destroyed.
    return static_cast<c3DGraph*>(m_graph.Get());
}

void c3DGraphNode::SetGraph(c3DGraph* graph)
{
    m_graph = graph;
}

void c3DGraphTrackNode::DeclareProperties(cClassRecord& record)
{
    using C = c3DGraphTrackNode;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("Width", &C::m_width, &C::SetWidth);
    declare.Add<cPropertyFloat>("Height", &C::m_height, &C::SetHeight);
    declare.Add<cPropertyFloat>("SafetyZone", &C::m_safetyZone, &C::SetSafetyZone);
    declare.Add<cPropertyBool>("SnapToTerrain", &C::m_snapToTerrain, &C::SetSnapToTerrain);
    declare.Add<cPropertyBool>("SafetyGround", &C::m_safetyGround, &C::SetSafetyGround);
    declare.Add<cPropertyColor>("Color", &C::m_color, &C::SetColor);
}

void c3DGraphRoadPoint::DeclareProperties(cClassRecord& record)
{
    using C = c3DGraphRoadPoint;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat3>("PointB", &C::m_pointB, &C::SetPointB);
    declare.Add<cPropertyFloat3>("PointJ", &C::m_pointJ, &C::SetPointJ);
    declare.Add<cPropertyFloat3>("NormalB", &C::m_normalB, &C::SetNormalB);
    declare.Add<cPropertyFloat3>("NormalJ", &C::m_normalJ, &C::SetNormalJ);
    declare.Add<cPropertyFloat>("UV", &C::m_uv, &C::SetUV);
    declare.Add<cPropertyFloat>("Alpha", &C::m_alpha, &C::SetAlpha);
}

void c3DGraphRoadPoint::SetAlpha(float alpha)
{
    // For example 1.5 becomes 1, -2 becomes 0 and 0.25 is kept.
    m_alpha = std::clamp(alpha, 0.0f, 1.0f);
}

void c3DGraphAmbientSoundNode::DeclareProperties(cClassRecord& record)
{
    // Unlike the other node kinds in this file, this class record no longer carries the naming
    // attribute.
    record.Attributes().Remove(kClassAttrNamingProperty);
}

void c3DGraphLengthNode::DeclareProperties(cClassRecord& record)
{
    record.Attributes().Remove(kClassAttrNamingProperty);
}
