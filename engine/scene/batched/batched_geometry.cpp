#include "engine/scene/batched/batched_geometry.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_scalar.h"

BRISOLT_REGISTER_CLASS(c3DBatchedGeometry);

void c3DBatchedGeometry::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyBool>("DualRoot", &c3DBatchedGeometry::m_dualRoot);
}

void c3DBatchedGeometry::SetupProperties(int flag)
{
    c3DNode::SetupProperties(flag);
    m_ready = false;
}

void c3DBatchedGeometry::OnCopy(bool begin, const cObject* source)
{
    c3DNode::OnCopy(begin, source);
    if (!begin)
        m_ready = true;
}
