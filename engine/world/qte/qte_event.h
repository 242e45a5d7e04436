#pragma once
// Quick-time events as authored data: each ties a plane spline, a camera spline and a
// camera-target spline to a start and end time and names the event that follows. Splines are
// referred to by name and, once the event is initialised, followed to the registered spline of
// that name. Playing an event is left to the game.

#include "engine/core/object/named_object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"

#include <cstdint>

class cQTEEvent : public cNamedObject {
    BRISOLT_CLASS(cQTEEvent, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // Each stores the name; on an initialised event it also points the paired spline reference
    // at the registered spline of that name (cleared for an empty or unknown name).
    virtual void SetPlaneSplineName(const cString& name);
    virtual void SetCameraSplineName(const cString& name);
    virtual void SetCameraTargetSplineName(const cString& name);

    const cString& GetPlaneSplineName() const { return m_planeSplineName; }
    const cString& GetCameraSplineName() const { return m_cameraSplineName; }
    const cString& GetCameraTargetSplineName() const { return m_cameraTargetSplineName; }

    cString NextEventName;
    float StartTime = 0.0f;    // seconds
    float EndTime = 0.0f;      // seconds; 0: as long as the spline paths
    cWPtr PlaneSpline;
    cWPtr CameraSpline;
    cWPtr CameraTargetSpline;

private:
    void SetSplineName(cString& member, cWPtr& spline, const cString& name);

    cString m_planeSplineName;
    cString m_cameraSplineName;
    cString m_cameraTargetSplineName;
};

// The events of a level. The latest container made is the current one until it is destroyed.
class cQTEEventsContainer : public cObject {
    BRISOLT_CLASS(cQTEEventsContainer, cObject);

public:
    static void DeclareProperties(cClassRecord& record);
    cQTEEventsContainer();
    ~cQTEEventsContainer() override;

    // Null while none exists.
    static cQTEEventsContainer* Current() { return s_current; }

    cMPtrArray<cQTEEvent> QTEEvents;
    int32_t SplineAutoNameCounter = 1;    // for naming new splines in an editor

private:
    static inline cQTEEventsContainer* s_current = nullptr;
};
