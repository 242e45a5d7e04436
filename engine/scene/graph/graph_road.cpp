/*
 * Registers the road graph, declares its authored properties and ties its render node to the
 * road's lifetime. Init runs the base graph's setup and then BuildMesh, which makes the node only
 * while m_node is null, so a repeated Init does not build a second one. The destructor empties the
 * points' links and releases the node.
 */
#include "engine/scene/graph/graph_road.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_string.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/graph/road_mesh.h"
#include "engine/scene/graph/road_strip.h"
#include "engine/scene/node/three_d_node.h"

BRISOLT_REGISTER_CLASS(c3DGraphRoad);

void c3DGraphRoad::DeclareProperties(cClassRecord& record)
{
    using C = c3DGraphRoad;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("Width", &C::m_width, &C::SetWidth);
    declare.Add<cPropertyInt>("Priority", &C::m_priority, &C::SetPriority);
    declare.Add<cPropertyFloat>("Sections", &C::m_sections, &C::SetSections);
    declare.Add<cPropertyString>("Material", &C::m_material, &C::SetMaterial);
    declare.Add<cPropertySPtrArray>("Points", &C::Points);
}

c3DGraphRoad::~c3DGraphRoad()
{
    // The points sit in their own array apart from Nodes, so their links are emptied here.
    UnlinkNodes(Points);
    // m_node holds the one reference BuildRoadNode handed back.
    if (m_node != nullptr)
        m_node->Release();
}

void c3DGraphRoad::Init()
{
    c3DGraph::Init();
    BuildMesh();
}

void c3DGraphRoad::BuildMesh()
{
    c3DEngine* engine = c3DEngine::Current();
    // An existing node stops a rebuild; without an engine nothing happens and a later call can
    // still build.
    if (m_node != nullptr || engine == nullptr)
        return;
    cRoadStrip strip;
    // When the strip cannot be built, m_node stays null and a later BuildMesh tries again.
    if (BuildRoadStrip(*this, strip))
        m_node = BuildRoadNode(*engine, strip, m_material);
}
