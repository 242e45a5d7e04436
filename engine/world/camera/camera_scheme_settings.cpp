/*
 * Registers the two enumerations and the three settings classes a camera scheme embeds, fills each
 * enumeration's parallel value and name lists, and declares each settings class's properties. It
 * also defines SendCameraChangeNotice, which is shared by cCameraScheme's setters and by
 * SetAbsInterpolationStrength, the only notifying setter among the settings classes. The
 * enumerated fields are plain int32_t indices that the enum attributes put names to.
 */
#include "engine/world/camera/camera_scheme_settings.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/world/camera/camera_units.h"

BRISOLT_REGISTER_CLASS(ecDriftView);
BRISOLT_REGISTER_CLASS(ecFirstPos);
BRISOLT_REGISTER_CLASS(cDriftCameraSettings);
BRISOLT_REGISTER_CLASS(cTrackingCameraSettings);
BRISOLT_REGISTER_CLASS(cCameraDuckSettings);

void ecDriftView::Fill(cObject*)
{
    // Values count up from 0 in list order, so a stored View of 2 means the third name; reordering
    // the names would change what saved values mean.
    int32_t value = 0;
    for (const char16_t* name : {u"2.0 (relative camera)", u"1.0 (absulute camera)", u"3.0 (traditional)"}) {
        // Adding the value and then the name on each pass keeps the two lists the same length and
        // aligned by index.
        AddValue(value++);
        AddName(cStringW(name));
    }
}

void ecFirstPos::Fill(cObject*)
{
    int32_t value = 0;
    for (const char16_t* name : {u"Road (graph) center", u"Plane"}) {
        AddValue(value++);
        AddName(cStringW(name));
    }
}

// The notice type pairs the declaring class's index with 0, so a notice from a scheme and one from
// its Drift settings differ by type as well as by sender.
void SendCameraChangeNotice(const cClassRecord* cls, cObject* sender)
{
    if (cMessageServer* server = cMessageServer::Instance()) {
        server->Send(nullptr, sender, {cls->Index(), 0});
    }
}

// Only Abs_InterpolationStrength is bound through a getter and setter, so it is the one drift
// property whose reflected edit sends a notice; the others are written straight into their fields.
void cDriftCameraSettings::DeclareProperties(cClassRecord& record)
{
    using C = cDriftCameraSettings;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("Rel_DelayAroundPitchAxis", &C::Rel_DelayAroundPitchAxis).Scale(kCameraDegree);
    declare.Add<cPropertyFloat>("Rel_DelayAroundYawAxis", &C::Rel_DelayAroundYawAxis).Scale(kCameraDegree);
    declare.Add<cPropertyFloat>("Rel_VerticalDelayOnCameraPlane", &C::Rel_VerticalDelayOnCameraPlane);
    declare.Add<cPropertyFloat>("Rel_HorizontalDelayOnCameraPlane", &C::Rel_HorizontalDelayOnCameraPlane);
    declare.Add<cPropertyFloat>("Abs_CamRotPercent", &C::Abs_CamRotPercent);
    declare.Add<cPropertyFloat>("Abs_InterpolationStrength", &C::GetAbsInterpolationStrength,
                                &C::SetAbsInterpolationStrength);
    declare.Add<cPropertyFloat>("DriftDistanceIncreaser", &C::DriftDistanceIncreaser);
    declare.Add<cPropertyFloat>("FowIncreaser", &C::FowIncreaser).Scale(kCameraDegree);
    declare.Add<cPropertyFloat>("Tra_HorizontalDelayOnCameraPlane", &C::Tra_HorizontalDelayOnCameraPlane);
    // The enum attribute lets the editor offer ecDriftView's names while the field keeps the index
    // 0 to 2.
    declare.Add<cPropertyEnum>("View", &C::View).Attribute<ecDriftView>();
}

// The notice is keyed by cDriftCameraSettings and sent from this settings object, not from the
// scheme that embeds it.
void cDriftCameraSettings::SetAbsInterpolationStrength(float strength)
{
    m_absInterpolationStrength = strength;
    SendCameraChangeNotice(Class(), this);
}

void cTrackingCameraSettings::DeclareProperties(cClassRecord& record)
{
    using C = cTrackingCameraSettings;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat>("DistanceAhead", &C::DistanceAhead);
    declare.Add<cPropertyFloat>("PlaneAngleHorizontalLimit", &C::PlaneAngleHorizontalLimit);
    declare.Add<cPropertyFloat>("PlaneAngleVerticalLimit", &C::PlaneAngleVerticalLimit);
    declare.Add<cPropertyFloat>("PlaneAngleHorizontalMultiplier", &C::PlaneAngleHorizontalMultiplier);
    declare.Add<cPropertyFloat>("PlaneAngleVerticalMultiplier", &C::PlaneAngleVerticalMultiplier);
    declare.Add<cPropertyEnum>("FirstPosType", &C::FirstPosType).Attribute<ecFirstPos>();
}

void cCameraDuckSettings::DeclareProperties(cClassRecord& record)
{
    using C = cCameraDuckSettings;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyBool>("Enabled", &C::Enabled);
    // Only the angle is scaled; radius, distance, length and multiplier are stored as edited.
    declare.Add<cPropertyFloat>("DuckBehindPlaneAngle", &C::DuckBehindPlaneAngle).Scale(kCameraDegree);
    declare.Add<cPropertyFloat>("SphereRadius", &C::SphereRadius);
    declare.Add<cPropertyFloat>("SphereDistance", &C::SphereDistance);
    declare.Add<cPropertyFloat>("MinDuckLength", &C::MinDuckLength);
    declare.Add<cPropertyFloat>("SweepMultiplier", &C::SweepMultiplier);
}
