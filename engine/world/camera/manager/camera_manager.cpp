/*
 * Drives a 3D camera from the current camera mover, blending towards a next mover by the weight
 * held in the embedded interpolator. Start registers Update as a periodic world call and runs it
 * once; Stop cancels that call and deactivates both movers. Each Update steps the shake, updates
 * the movers, keeps a cloned working copy of the current mover's representation, builds the
 * blended position, target, up, field of view and letterbox, and writes the look-at matrix,
 * projection scale and letterbox to the camera. The most recently constructed manager is stored in
 * s_current.
 */
#include "engine/world/camera/manager/camera_manager.h"

#include "engine/core/app/scheduler.h"
#include "engine/core/object/object_copy.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/scene/camera/three_d_camera.h"

#include <cmath>

BRISOLT_REGISTER_CLASS(cCameraManager);

namespace {

constexpr uint32_t kWorldTimerGroup = 2;
constexpr int32_t kUpdateOrder = 11;
constexpr int32_t kEveryTick = 1;

// Linear blend: from 2 to 10 at weight 0.25 gives 4.
float3 Blend(const float3& from, const float3& to, float weight)
{
    return from + (to - from) * weight;
}

float Blend(float from, float to, float weight)
{
    return from + (to - from) * weight;
}

// Rows side, up and forward of a camera at `position` looking at `target`; the position itself
// in the fourth column.
mat4x3 LookAtRows(const float3& position, const float3& target, const float3& up)
{
    mat4x3 matrix = Mat4x3ViewMatrix(target, position, up);
    Mat4x3SetColumn(matrix, 3, position);
    return matrix;
}

}  // namespace

void cCameraManager::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyBool>("Active", &cCameraManager::m_active).Flag(kPropAttrHidden).Flag(kPropAttrNotStored);
}

cCameraManager::cCameraManager()
{
    BlendInterpolator.MarkMemberOwned();
    // The newest manager replaces any earlier one in s_current.
    s_current = this;
}

cCameraManager::~cCameraManager()
{
    // s_current is cleared only while it still points here, so destroying an older manager leaves
    // a newer one registered. The working copy belongs to the manager and is destroyed with it.
    if (s_current == this) {
        s_current = nullptr;
    }
    if (m_working != nullptr) {
        m_working->Destroy();
    }
}

cCameraMover* cCameraManager::MoverOf(const cWPtr& reference)
{
    cObject* object = reference.Get();
    // Returns null for an empty reference or for an object that isn't a cCameraMover, so callers
    // need no separate type check.
    return object != nullptr && object->IsA(cCameraMover::Class()) ? static_cast<cCameraMover*>(object) : nullptr;
}

void cCameraManager::Start()
{
    // A second Start while the manager is active does nothing, so Update is not scheduled twice.
    if (m_active) {
        return;
    }
    m_active = true;
    if (cScheduler* scheduler = cScheduler::Instance()) {
        scheduler->AddPeriodic(kWorldTimerGroup, kUpdateOrder, kEveryTick, this, &cCameraManager::Update);
    }
    // Runs one update at once with kStartTimeStep rather than waiting for the first scheduled
    // call.
    Update(kStartTimeStep);
}

void cCameraManager::Stop()
{
    if (!m_active) {
        return;
    }
    m_active = false;
    if (cScheduler* scheduler = cScheduler::Instance()) {
        scheduler->RemoveCall(this, &cCameraManager::Update);
    }
    SetCurrentMover(nullptr);
    ClearNextMover();
}

void cCameraManager::SetCurrentMover(cCameraMover* mover)
{
    cCameraMover* current = CurrentMover();
    // Setting the same mover again returns early, so it is not deactivated and reactivated.
    if (mover == current) {
        return;
    }
    if (current != nullptr) {
        current->OnDeactivate();
    }
    m_currentMover = mover;
    if (mover == nullptr) {
        return;
    }
    mover->OnActivate();
    const cCameraRepresentation* representation = mover->Representation();
    // When the new mover's representation is of another class than the working copy, clearing
    // Ready makes the next Update clone a fresh copy; with the same class the old copy is kept.
    if (m_working != nullptr && representation != nullptr && m_working->GetClass() != representation->GetClass()) {
        m_working->Ready = 0;
    }
}

void cCameraManager::ClearNextMover()
{
    if (cCameraMover* next = MoverOf(NextMover)) {
        next->OnDeactivate();
    }
    NextMover = nullptr;
}

// A mover without a representation counts as one that is not ready: the camera keeps its
// matrix.
void cCameraManager::Update(float timeStep)
{
    // LastTimeStep is recorded even when there is no mover, but the shake only steps while a mover
    // is current.
    LastTimeStep = timeStep;
    cCameraMover* current = CurrentMover();
    if (current == nullptr) {
        return;
    }
    StepShake();
    current->Update(timeStep);
    cCameraRepresentation* source = current->Representation();
    const float weight = BlendInterpolator.CurrentValue;
    c3DCamera* camera = DrivenCamera();
    // A missing or not-ready representation skips everything below and still applies the previous
    // CameraMatrix to the camera. A failed clone returns without touching the camera at all.
    if (source != nullptr && source->Ready != 0) {
        if (!RefreshWorkingCopy(*source)) {
            return;
        }
        cCameraMover* next = MoverOf(NextMover);
        if (next != nullptr) {
            next->Update(timeStep);
        }
        // The working copy follows the source before the parameters are read, so the blend uses
        // this step's state.
        m_working->InterpolateFrom(source, timeStep);
        const cCameraParams params = BlendedParams(*current, next, weight);
        CameraMatrix = LookAtRows(params.position, params.target, params.up);
        if (camera != nullptr) {
            ApplyFieldOfView(*camera, params.fieldOfView);
            if (!camera->IsLetterBoxLocked()) {
                camera->SetLetterBox(params.letterBox);
            }
            TrackMovement(*camera);
        }
    }
    if (camera != nullptr) {
        camera->SetViewMatrix(CameraMatrix);
    }
}

c3DCamera* cCameraManager::DrivenCamera() const
{
    cObject* object = Camera.Get();
    return object != nullptr && object->IsA(c3DCamera::Class()) ? static_cast<c3DCamera*>(object) : nullptr;
}

void cCameraManager::StepShake()
{
    // Decay lowers the level to no less than 0; rise climbs to ShakeMax and then switches to
    // decay. With a step of 0.4 and a max of 1, the rise goes 0.4, 0.8, then clamps to 1, and
    // decay starts on the next call. Any other mode leaves the level unchanged.
    if (ShakeMode == kShakeDecay) {
        ShakeLevel -= ShakeStep;
        if (ShakeLevel < 0.0f) {
            ShakeLevel = 0.0f;
        }
    } else if (ShakeMode == kShakeRise) {
        ShakeLevel += ShakeStep;
        if (ShakeLevel > ShakeMax) {
            ShakeLevel = ShakeMax;
            ShakeMode = kShakeDecay;
        }
    }
}

bool cCameraManager::RefreshWorkingCopy(const cCameraRepresentation& source)
{
    // A ready working copy is reused; the source is cloned again only when there is no copy or its
    // Ready has been cleared.
    if (m_working != nullptr && m_working->Ready != 0) {
        return true;
    }
    // If the clone fails, the old copy is still destroyed and m_working becomes null, so the
    // caller skips this update and the next update tries the clone again.
    cObject* copy = CloneObject(&source, nullptr, -1);
    if (copy != m_working) {
        if (m_working != nullptr) {
            m_working->Destroy();
        }
        m_working = static_cast<cCameraRepresentation*>(copy);
        if (m_working != nullptr) {
            m_working->MarkMemberOwned();
        }
    }
    if (m_working == nullptr) {
        return false;
    }
    // Marking the copy ready makes later updates keep interpolating it instead of cloning again.
    m_working->Ready = 1;
    return true;
}

// The working copy's parameters, moved towards those of the next mover's representation by
// the weight when there is one and the weight is above 0. Both representations are prepared
// with the current mover first.
cCameraManager::cCameraParams cCameraManager::BlendedParams(cCameraMover& current, cCameraMover* next, float weight)
{
    cCameraRepresentation* nextSource = next != nullptr ? next->Representation() : nullptr;
    m_working->Prepare(&current);
    if (nextSource != nullptr) {
        nextSource->Prepare(&current);
    }
    cCameraParams params;
    m_working->GetCameraParams(&current, params.position, params.target, params.up, params.fieldOfView,
                               params.letterBox);
    // The negated comparison also treats a NaN weight like 0 and returns the unblended parameters.
    if (nextSource == nullptr || !(weight > 0.0f)) {
        return params;
    }
    cCameraParams towards = params;
    nextSource->GetCameraParams(&current, towards.position, towards.target, towards.up, towards.fieldOfView,
                                towards.letterBox);
    params.position = Blend(params.position, towards.position, weight);
    params.target = Blend(params.target, towards.target, weight);
    // Blending two unit up vectors shortens the result, which is why it is normalized: halfway
    // between two perpendicular ups the length is about 0.707.
    params.up = Normalize(Blend(params.up, towards.up, weight));
    params.fieldOfView = Blend(params.fieldOfView, towards.fieldOfView, weight);
    params.letterBox = Blend(params.letterBox, towards.letterBox, weight);
    return params;
}

// The field of view is horizontal, in radians; the vertical scale keeps its ratio to the
// horizontal one. A field of view of 0 leaves the projection alone.
void cCameraManager::ApplyFieldOfView(c3DCamera& camera, float fieldOfView) const
{
    if (fieldOfView == 0.0f) {
        return;
    }
    // For a field of view of pi/2, tan(pi/4) is 1 and the scale is 1. If m00 was 2 and m11 was 3,
    // m11 becomes 1.5 and m00 becomes 1, keeping their 3:2 ratio. m11 must be set first because it
    // uses the old m00.
    const float scale = 1.0f / std::tan(fieldOfView * 0.5f);
    mat4x4& projection = camera.Projection();
    projection.m[1][1] = projection.m[1][1] / projection.m[0][0] * scale;
    projection.m[0][0] = scale;
}

// The view matrix still holds the position applied by the previous update.
void cCameraManager::TrackMovement(const c3DCamera& camera)
{
    const float3 position = Mat4x3Column(camera.ViewMatrix(), 3);
    // A LastPosition exactly at the origin counts as no previous position, so the first call after
    // it only records the position and leaves Movement at its old value.
    if (LastPosition.x != 0.0f || LastPosition.y != 0.0f || LastPosition.z != 0.0f) {
        Movement = position - LastPosition;
    }
    LastPosition = position;
}
