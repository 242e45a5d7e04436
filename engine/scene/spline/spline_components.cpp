/*
 * Registers the spline and spline-node component classes, declares their reflected properties, and
 * keeps the process-wide default time frame for new plane nodes. A plane node component fills in
 * that default during Init when its time frame is still the -1 marker.
 */
#include "engine/scene/spline/spline_components.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_matrix.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_scalar.h"

// The two base component classes are registered without a factory, so only their subclasses are
// made by class.
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3dSplineComponent);
BRISOLT_REGISTER_CLASS(cPlaneSplineComponent);
BRISOLT_REGISTER_CLASS(cCameraSplineComponent);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(c3dSplineNodeComponent);
BRISOLT_REGISTER_CLASS(cPlaneSplineNodeComponent);
BRISOLT_REGISTER_CLASS(cCameraSplineNodeComponent);

namespace {

// Starts at 1.0, and is shared by every plane node component that initialises afterwards.
float s_defaultTimeForNewNode = 1.0f;

}  // namespace

float DefaultTimeForNewNode()
{
    return s_defaultTimeForNewNode;
}

void SetDefaultTimeForNewNode(float time)
{
    // The time is stored as given, without checks. Only components initialised after this call see
    // the new value.
    s_defaultTimeForNewNode = time;
}

void cCameraSplineComponent::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("CameraFOV", &cCameraSplineComponent::CameraFOV);
}

void c3dSplineNodeComponent::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // The owner is a weak owner pointer back to the node that holds the component.
    declare.Add<cPropertyWPtr>("Owner", &c3dSplineNodeComponent::Owner).Flag(kPropAttrOwnerPointer);
}

void cPlaneSplineNodeComponent::DeclareProperties(cClassRecord& record)
{
    using C = cPlaneSplineNodeComponent;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyBool>("EnabledControlPoint", &C::EnabledControlPoint);
    declare.Add<cPropertyFloat>("TimeFrameLength", &C::TimeFrameLength);
    declare.Add<cPropertyInt>("NrOfInputs", &C::NrOfInputs);
    declare.Add<cPropertyMat4x3>("RotateMatrix", &C::RotateMatrix);
}

void cPlaneSplineNodeComponent::Init()
{
    c3dSplineNodeComponent::Init();
    // This is an exact comparison with -1. With the default at 2.5, a new node gets 2.5, while a
    // node whose time frame is 0.5 keeps 0.5.
    if (TimeFrameLength == kDefaultTimeFrame) {
        TimeFrameLength = DefaultTimeForNewNode();
    }
}
