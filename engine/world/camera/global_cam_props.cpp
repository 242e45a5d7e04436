/*
 * Registers cGlobalCamProps, seeds FowControlSpline in ascending time with flat tangents, and
 * declares that curve as its only reflected property, flagged like the camera scheme's two curves.
 */
#include "engine/world/camera/global_cam_props.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_spline_array.h"
#include "engine/world/camera/camera_curve_flags.h"

BRISOLT_REGISTER_CLASS(cGlobalCamProps);

cGlobalCamProps::cGlobalCamProps()
{
    FowControlSpline.PushBack({0.0f, -50.0f, 0.0f});
    FowControlSpline.PushBack({3.0f, 50.0f, 0.0f});
}

void cGlobalCamProps::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertySplineArrayFloat>("FowControlSpline", &cGlobalCamProps::FowControlSpline)
        .Flag(kCameraCurveFlagA)
        .Flag(kCameraCurveFlagB);
}
