#include "engine/scene/graph/graph_road.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/reflection/property_string.h"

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
    UnlinkNodes(Points);
}
