#pragma once
// cCameraManager: drives one 3D camera from camera movers. It keeps a private working copy of
// the current mover's representation that follows the mover's own on every update, blends the
// result towards the next mover by the weight of BlendInterpolator, and writes the outcome into
// the camera: a look-at matrix, the projection's scale from the field of view (the aspect
// kept), and the letter-box unless the camera has locked it. It also runs the camera shake
// level and measures how far the camera moved between updates.
//
// Started, it updates on every tick of the world's timer group (2). Which code assigns Camera
// and NextMover and starts a blend is up to the game: they are plain members. The latest
// instance is the current manager. Main thread only.

#include "engine/core/math/mat4x3.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/world/camera/camera_representation.h"
#include "engine/world/camera/manager/cam_param_interpolator.h"

#include <cstdint>

class c3DCamera;

class cCameraManager : public cObject {
    BRISOLT_CLASS(cCameraManager, cObject);

public:
    enum : int32_t { kShakeDecay = 0, kShakeRise = 1, kShakeHold = 2 };
    static constexpr float kStartTimeStep = 1.0f / 30.0f;
    static constexpr float kDefaultFieldOfView = 0.8f;

    static void DeclareProperties(cClassRecord& record);
    cCameraManager();
    ~cCameraManager() override;

    // The latest manager made; null while none exists.
    static cCameraManager* Current() { return s_current; }
    // The mover a weak reference points at; null when it points at no mover.
    static cCameraMover* MoverOf(const cWPtr& reference);

    // Nothing when started. Otherwise registers the update on every group-2 tick and runs one
    // update of 1/30 s at once.
    virtual void Start();
    // Nothing when stopped. Otherwise cancels the update and lets go of both movers.
    virtual void Stop();
    // Without a current mover only stores the time step. While the current mover's
    // representation is missing or not ready, the camera gets the previous matrix again; when no
    // working copy can be made, the camera is left as it is.
    virtual void Update(float timeStep);

    // Nothing when the mover is current already; otherwise deactivates the old one, activates
    // the new one and, when its representation is of another class than the working copy,
    // makes the next update take a new copy.
    void SetCurrentMover(cCameraMover* mover);
    void ClearNextMover();

    cCameraMover* CurrentMover() const { return MoverOf(m_currentMover); }
    const cCameraRepresentation* WorkingRepresentation() const { return m_working; }
    bool IsActive() const { return m_active; }

    cWPtr Camera;       // the c3DCamera driven
    cWPtr NextMover;    // the cCameraMover blended towards
    int32_t ShakeMode = kShakeDecay;
    float ShakeLevel = 0.0f;
    float ShakeMax = 1.0f;
    float ShakeStep = 0.05f;
    mat4x3 CameraMatrix = kMat4x3Identity;    // rows side, up, forward; the position in column 3
    float3 LastPosition{};
    float3 Movement{};                        // between the last two positions applied
    float LastTimeStep = kStartTimeStep;
    cCamParamInterpolator BlendInterpolator;  // its CurrentValue is the blend weight

private:
    struct cCameraParams {
        float3 position{};
        float3 target{};
        float3 up{};
        float fieldOfView = kDefaultFieldOfView;
        float letterBox = 0.0f;
    };

    c3DCamera* DrivenCamera() const;
    void StepShake();
    // False when the representation could not be copied: the update ends.
    bool RefreshWorkingCopy(const cCameraRepresentation& source);
    cCameraParams BlendedParams(cCameraMover& current, cCameraMover* next, float weight);
    void ApplyFieldOfView(c3DCamera& camera, float fieldOfView) const;
    void TrackMovement(const c3DCamera& camera);

    static inline cCameraManager* s_current = nullptr;

    cCameraRepresentation* m_working = nullptr;    // member-owned deep copy
    cWPtr m_currentMover;
    bool m_active = false;    // the property "Active"
};
