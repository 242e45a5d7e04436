#pragma once
// The enumerations that offer the editor names to choose for quick-time events: each lists the
// empty text first, then the names, as values; the display names are all empty.

#include "engine/core/reflection/attribute_enum.h"

// The events of the current events container, in array order.
class ecQTEEvents : public cAttributeEnumItem {
    BRISOLT_CLASS(ecQTEEvents, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

// The registered splines that have a plane spline component, in registration order.
class ecQTESpline : public cAttributeEnumItem {
    BRISOLT_CLASS(ecQTESpline, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

// The registered splines that have a camera spline component, in registration order.
class ecCameraSpline : public cAttributeEnumItem {
    BRISOLT_CLASS(ecCameraSpline, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};
