/*
 * Registers the base camera interpolator without a factory and declares its owner back-pointer for
 * the object model. The four interpolation operations have empty bodies, so a quantity stays where
 * it is unless a subclass overrides that operation.
 */
#include "engine/world/camera/camera_interpolator.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cCameraInterpolator);

void cCameraInterpolator::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyWPtr>("Owner", &cCameraInterpolator::Owner).Flag(kPropAttrOwnerPointer);
}

void cCameraInterpolator::InterpolateOrientation(quaternion&, const quaternion&, float) {}
void cCameraInterpolator::InterpolatePoint(float3&, const float3&, float) {}
void cCameraInterpolator::InterpolateAngle(float&, float, float) {}
void cCameraInterpolator::InterpolateValue(float&, float, float) {}
