#pragma once
// c3dSpline: authored path data, a named list of nodes (time, point, tangent and per-node
// components) with components that say what the path is for. A spline is registered by name
// from its initialisation to its destruction. Evaluating a spline is left to its consumers.

#include "engine/core/math/vector.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/scene/spline/spline_components.h"

class c3dSplineNode : public cObject {
    BRISOLT_CLASS(c3dSplineNode, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    float Time = 0.0f;
    float3 Value{};
    float3 Tangent{};
    cMPtrArray<c3dSplineNodeComponent> Components;
};

class c3dSpline : public cNamedObject {
    BRISOLT_CLASS(c3dSpline, cNamedObject);

public:
    static void DeclareProperties(cClassRecord& record);
    // Unregisters; the members then go in reverse order: components before nodes.
    ~c3dSpline() override;
    // Initialises the members, then registers the spline.
    void Init() override;

    cMPtrArray<c3dSplineNode> Nodes;    // in path order
    cWPtr Owner;                        // the object that holds the spline
    cMPtrArray<c3dSplineComponent> Components;
};

// The first non-null component of the spline of the class (or one derived from it), in array
// order; null when there is none.
cCameraSplineComponent* FindCameraSplineComponent(const c3dSpline& spline);
cPlaneSplineComponent* FindPlaneSplineComponent(const c3dSpline& spline);
