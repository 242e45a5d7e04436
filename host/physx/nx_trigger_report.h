#pragma once
// Physics platform stand-in: trigger reports. A trigger shape reports per other actor: it
// enters when the actor's first shape overlaps the trigger, stays while any does (reported
// only with NX_TRIGGER_ON_STAY) and leaves when its last shape stops. The shape handed over is
// the actor's first overlapping shape in its shape order. Wheels, shapes without collision,
// other triggers and static actors never report; the collision filter applies.

#include "host/physx/nx_shape.h"

// The status of a report: NX_TRIGGER_ON_ENTER (1), NX_TRIGGER_ON_LEAVE (2) or
// NX_TRIGGER_ON_STAY (4).
using NxTriggerFlag = NxShapeFlag;

class NxUserTriggerReport {
public:
    virtual ~NxUserTriggerReport() = default;
    virtual void onTrigger(NxShape& triggerShape, NxShape& otherShape, NxTriggerFlag status) = 0;
};
