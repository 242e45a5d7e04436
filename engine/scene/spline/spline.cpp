/*
 * Declares the reflected properties of spline nodes and splines, and keeps each spline in the main
 * target's spline list from its initialisation to its destruction. FindComponent scans a spline's
 * component array for the first entry of a class. The camera and plane lookups are thin wrappers
 * over it.
 */
#include "engine/scene/spline/spline.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/platform/main_target/main_target.h"

BRISOLT_REGISTER_CLASS(c3dSplineNode);
BRISOLT_REGISTER_CLASS(c3dSpline);

void c3dSplineNode::DeclareProperties(cClassRecord& record)
{
    using C = c3dSplineNode;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("Time", &C::Time);
    declare.Add<cPropertyFloat3>("Value", &C::Value);
    declare.Add<cPropertyFloat3>("Tangent", &C::Tangent);
    // The node's components are flagged as identifying, member-object properties.
    declare.Add<cPropertyMPtrArray>("Components", &C::Components)
        .Flag(kPropAttrIdentifying)
        .Flag(kPropAttrMemberObject);
}

void c3dSpline::DeclareProperties(cClassRecord& record)
{
    using C = c3dSpline;
    cPropertyDeclaration declare(record.Properties());
    // Nodes are hidden but still stored as member objects of the spline.
    declare.Add<cPropertyMPtrArray>("Nodes", &C::Nodes).Flag(kPropAttrHidden).Flag(kPropAttrMemberObject);
    // Owner is marked as the owner pointer, so it names the spline's holder rather than an owned
    // member.
    declare.Add<cPropertyWPtr>("Owner", &C::Owner).Flag(kPropAttrOwnerPointer);
    declare.Add<cPropertyMPtrArray>("Components", &C::Components)
        .Flag(kPropAttrIdentifying)
        .Flag(kPropAttrMemberObject);
}

void c3dSpline::Init()
{
    cNamedObject::Init();
    // The base initialisation runs first. Registration happens only when a main target exists, so
    // splines made without one are never listed.
    if (cMainTarget* target = cMainTarget::Instance()) {
        target->Splines().Add(this);
    }
}

c3dSpline::~c3dSpline()
{
    if (cMainTarget* target = cMainTarget::Instance()) {
        // This mirrors Init, so removal is skipped when there is no main target.
        target->Splines().Remove(this);
    }
}

namespace {

template <typename Component>
Component* FindComponent(const c3dSpline& spline)
{
    for (int32_t i = 0; i < spline.Components.Count(); ++i) {
        c3dSplineComponent* component = spline.Components[i];
        // IsA also matches derived classes, and null slots are skipped. For example, {null, plane,
        // camera} yields the camera at index 2.
        if (component != nullptr && component->IsA(Component::Class())) {
            return static_cast<Component*>(component);
        }
    }
    return nullptr;
}

}  // namespace

cCameraSplineComponent* FindCameraSplineComponent(const c3dSpline& spline)
{
    return FindComponent<cCameraSplineComponent>(spline);
}

cPlaneSplineComponent* FindPlaneSplineComponent(const c3dSpline& spline)
{
    return FindComponent<cPlaneSplineComponent>(spline);
}
