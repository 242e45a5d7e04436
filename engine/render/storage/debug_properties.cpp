/*
 * Registers the four debug switches as bool properties under their member names, and keeps the
 * most recently constructed instance as the current one.
 */
#include "engine/render/storage/debug_properties.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_scalar.h"

BRISOLT_REGISTER_CLASS(c3DDebugProperties);

namespace {

c3DDebugProperties* s_current = nullptr;

}  // namespace

void c3DDebugProperties::DeclareProperties(cClassRecord& record)
{
    using C = c3DDebugProperties;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyBool>("Visibility_KDTreeVisualization", &C::Visibility_KDTreeVisualization);
    declare.Add<cPropertyBool>("Visibility_NodeAABBVisualization", &C::Visibility_NodeAABBVisualization);
    declare.Add<cPropertyBool>("Visibility_SceneWorldAxesVisualization", &C::Visibility_SceneWorldAxesVisualization);
    declare.Add<cPropertyBool>("Visibility_MipMapVisualization", &C::Visibility_MipMapVisualization);
}

c3DDebugProperties::c3DDebugProperties()
{
    s_current = this;
}

c3DDebugProperties::~c3DDebugProperties()
{
    // Only the current instance clears the pointer, so destroying an older one leaves a newer
    // current instance in place.
    if (s_current == this)
        s_current = nullptr;
}

c3DDebugProperties* c3DDebugProperties::Current()
{
    return s_current;
}
