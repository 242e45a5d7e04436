#pragma once
// The three groups of settings a camera scheme embeds (drift, tracking, duck) and the two
// enumerations they use. Reflected data only; angles stored in radians, edited in degrees.

#include "engine/core/object/object.h"
#include "engine/core/reflection/attribute_enum.h"

#include <cstdint>

// 0 "2.0 (relative camera)", 1 "1.0 (absulute camera)", 2 "3.0 (traditional)".
class ecDriftView : public cAttributeEnumItem {
    BRISOLT_CLASS(ecDriftView, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

// 0 "Road (graph) center", 1 "Plane".
class ecFirstPos : public cAttributeEnumItem {
    BRISOLT_CLASS(ecFirstPos, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

// How the camera behaves while the vehicle drifts. Prefixes name the view that reads the value:
// Rel_ the relative camera, Abs_ the absolute one, Tra_ the traditional one.
class cDriftCameraSettings : public cObject {
    BRISOLT_CLASS(cDriftCameraSettings, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    float GetAbsInterpolationStrength() const { return m_absInterpolationStrength; }
    // Stores the value, then sends the change notice {cDriftCameraSettings, 0}.
    void SetAbsInterpolationStrength(float strength);

    float Rel_DelayAroundPitchAxis = 1.5707964f;   // 90 degrees
    float Rel_DelayAroundYawAxis = 1.5707964f;     // 90 degrees
    float Rel_VerticalDelayOnCameraPlane = 2.0f;
    float Rel_HorizontalDelayOnCameraPlane = 5.0f;
    float Abs_CamRotPercent = 0.5f;
    float DriftDistanceIncreaser = 3.0f;
    float FowIncreaser = 0.34906584f;             // 20 degrees
    float Tra_HorizontalDelayOnCameraPlane = 5.0f;
    int32_t View = 0;                             // ecDriftView

private:
    float m_absInterpolationStrength = 0.1f;
};

// How far ahead the camera looks and how much it follows the vehicle's attitude.
class cTrackingCameraSettings : public cObject {
    BRISOLT_CLASS(cTrackingCameraSettings, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    float DistanceAhead = 60.0f;
    float PlaneAngleHorizontalLimit = 20.0f;
    float PlaneAngleVerticalLimit = 20.0f;
    float PlaneAngleHorizontalMultiplier = 0.2f;
    float PlaneAngleVerticalMultiplier = 0.2f;
    int32_t FirstPosType = 1;                     // ecFirstPos: "Plane"
};

// Ducking the camera behind the vehicle.
class cCameraDuckSettings : public cObject {
    BRISOLT_CLASS(cCameraDuckSettings, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    bool Enabled = false;
    float DuckBehindPlaneAngle = 0.17453292f;     // 10 degrees
    float SphereRadius = 10.0f;
    float SphereDistance = 50.0f;
    float MinDuckLength = 1.0f;
    float SweepMultiplier = 2.0f;
};

// Sends the change notice of a property declared by `cls`: {cls's index, 0}, from `sender`,
// synchronously through the message server (nothing when there is none).
void SendCameraChangeNotice(const cClassRecord* cls, cObject* sender);
