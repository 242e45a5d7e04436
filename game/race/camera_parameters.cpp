/*
 * Declares cCameraParameters' tuning properties, each with a clamp range and an editor range, and
 * keeps a static pointer to the most recently constructed instance. Every property goes through
 * one helper that adds it with its help text and then both ranges. The two field-of-view pairs
 * share a fixed range of 1 to 180. The normal and Finish sets are declared in the same order with
 * matching ranges.
 */
#include "game/race/camera_parameters.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"

BRISOLT_REGISTER_CLASS(cCameraParameters);

namespace {

// This is passed as the first argument of every cAttributeVec2 declared below, together with the
// editor bounds.
constexpr int32_t kEditorRange = 90;

// The first pair goes to Range and the second to the editor attribute. For CameraHeight these are
// 1 to 256 and 1 to 64.
struct cRanges {
    double clampLow, clampHigh, editorLow, editorHigh;
};

}  // namespace

void cCameraParameters::DeclareProperties(cClassRecord& record)
{
    using C = cCameraParameters;
    cPropertyDeclaration declare(record.Properties());
    // The helpers call this straight after each Add, before the next property is declared.
    auto ranges = [&declare](const cRanges& r) {
        declare.Range(r.clampLow, r.clampHigh).Attribute<cAttributeVec2>(kEditorRange, r.editorLow, r.editorHigh);
    };
    auto tuning = [&](const char* name, float C::*member, const char* help, const cRanges& r) {
        declare.Add<cPropertyFloat>(name, member).Help(help);
        ranges(r);
    };
    auto fovRange = [&](const char* name, float2 C::*member, const char* help) {
        declare.Add<cPropertyFloat2>(name, member).Help(help);
        ranges({1, 180, 1, 180});
    };

    fovRange("FOVRange", &C::FOVRange, "Camera horizontal field of view range in degrees");
    tuning("SplitScreen2FOVMultiplier", &C::SplitScreen2FOVMultiplier,
           "Camera horizontal field of view is multiplied by this number when in two player split screen mode",
           {0.01, 100, 0.25, 4});
    tuning("FOVSpeedRange", &C::FOVSpeedRange, "Reference car speed threshold for camera field of view in m/s",
           {0, 1000, 1, 100});
    tuning("CameraHeight", &C::CameraHeight, "Reference height of the camera offset above the car", {1, 256, 1, 64});
    tuning("CameraHorizontalDistance", &C::CameraHorizontalDistance,
           "Reference horizontal distance of the camera offset from the car", {1, 256, 1, 64});
    tuning("TurnMaxSpeed", &C::TurnMaxSpeed, "Camera turn speed limit in radians/sec", {0, 16, 1, 8});
    tuning("TurnAccel", &C::TurnAccel, "Camera turn acceleration limit in radians/(sec^2)", {0, 16, 1, 8});
    // The direction offset spans 0 to 360 degrees in both ranges, so the Finish default of 180
    // lies inside them.
    tuning("DirectionOffset", &C::DirectionOffset, "Camera direction offset in degrees", {0, 360, 0, 360});
    fovRange("FinishFOVRange", &C::FinishFOVRange,
             "Camera horizontal field of view range in degrees (Finish mode)");
    tuning("FinishSplitScreen2FOVMultiplier", &C::FinishSplitScreen2FOVMultiplier,
           "Camera horizontal field of view is multiplied by this number when in two player split screen mode "
           "(Finish mode)",
           {0.01, 100, 0.25, 4});
    tuning("FinishFOVSpeedRange", &C::FinishFOVSpeedRange,
           "Reference car speed threshold for camera field of view in m/s (Finish mode)", {0, 1000, 1, 100});
    tuning("FinishCameraHeight", &C::FinishCameraHeight,
           "Reference height of the camera offset above the car (Finish mode)", {1, 256, 1, 64});
    tuning("FinishCameraHorizontalDistance", &C::FinishCameraHorizontalDistance,
           "Reference horizontal distance of the camera offset from the car (Finish mode)", {1, 256, 1, 64});
    tuning("FinishTurnMaxSpeed", &C::FinishTurnMaxSpeed, "Camera turn speed limit in radians/sec (Finish mode)",
           {0, 16, 1, 8});
    tuning("FinishTurnAccel", &C::FinishTurnAccel, "Camera turn acceleration limit in radians/(sec^2) (Finish mode)",
           {0, 16, 1, 8});
    tuning("FinishDirectionOffset", &C::FinishDirectionOffset, "Camera direction offset in degrees (Finish mode)",
           {0, 360, 0, 360});
    // The transition time spans 0 to 20 in both ranges, and the default of 2 lies inside them.
    tuning("CameraTransitionTime", &C::CameraTransitionTime, "Transition time to finish mode", {0, 20, 0, 20});
}

cCameraParameters::cCameraParameters()
{
    // The most recently constructed object becomes the instance and replaces any earlier one.
    s_instance = this;
}

cCameraParameters::~cCameraParameters()
{
    // The instance is cleared only while it is still this object, so destroying an older object
    // leaves a newer instance in place.
    if (s_instance == this)
        s_instance = nullptr;
}
