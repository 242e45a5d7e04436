#pragma once
// The camera's description and the object that moves a camera. Both are abstract: concrete
// representations and movers live with the game; the camera manager calls the operations below
// and works on a deep copy of a mover's representation.

#include "engine/core/math/vector.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/world/camera/camera_interpolator.h"

#include <cstdint>

class cCameraMover;

class cCameraRepresentation : public cObject {
    BRISOLT_CLASS(cCameraRepresentation, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // Moves this representation one step towards the source.
    virtual void InterpolateFrom(cCameraRepresentation* source, float timeStep) = 0;
    // The camera's parameters for the mover. The caller presets fieldOfView (horizontal,
    // radians) to 0.8 and letterBox to 0; any output may be left unchanged.
    virtual void GetCameraParams(cCameraMover* mover, float3& position, float3& target, float3& up,
                                 float& fieldOfView, float& letterBox) = 0;
    // Called before the parameters are read.
    virtual void Prepare(cCameraMover* mover) = 0;

    float3 CamPos{};
    float3 TargetPos{};
    float3 UpVector{};
    float FOV = 0.0f;
    float LetterBoxPercent = 0.0f;
    uint8_t Ready = 0;     // may be used; the camera manager clears it to force a new copy
    cMPtrArray<cCameraInterpolator> Interpolators;
};

class cCameraMover : public cObject {
    BRISOLT_CLASS(cCameraMover, cObject);

public:
    static void DeclareProperties(cClassRecord& record);
    ~cCameraMover() override;

    virtual void Update(float timeStep) = 0;
    virtual void OnDeactivate() = 0;
    virtual void OnActivate() = 0;

    cCameraRepresentation* Representation() const { return m_representation; }
    cObject* FollowedEntity() const { return m_entity.Get(); }

protected:
    cCameraRepresentation* m_representation = nullptr;   // owned (reference count -1)
    cWPtr m_entity;
};
