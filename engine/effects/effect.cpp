/*
 * Implements the cEffect life cycle. Init copies template settings, seeds the effect's generator
 * and builds one item per enabled template item, starting those that must run at once. Each frame
 * the main thread calls StartUpdateJob, which computes visibility and camera data and queues Step
 * as a job or runs it inline; it then calls WaitForUpdateJob and Tick. Step follows the parent
 * node and steps items. Tick creates the model on the first visible tick, updates items, counts
 * down their LifeFrames and removes finished ones. Visible, EveryFrame and UpdateWhenHidden
 * together decide which items step and update while the effect is off screen.
 */
#include "engine/effects/effect.h"

#include "engine/core/app/job_manager.h"
#include "engine/effects/effect_random.h"
#include "engine/effects/particle_model_node.h"
#include "engine/effects/sound_effect_item.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/render/culling/frustum.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/scene/three_d_scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cEffectItem);
BRISOLT_REGISTER_CLASS(cEffect);

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kFarAway = 3.4028235e38f;

// Successive half-rate effects start on opposite phases; main thread only.
bool s_halfRateToggle = false;

// A vector counts as set if any component differs from kUnset. Position, Velocity and Acceleration
// start fully unset.
bool IsSet(const float3& v)
{
    return v.x != cEffect::kUnset || v.y != cEffect::kUnset || v.z != cEffect::kUnset;
}

const c3DCamera* AsCamera(const cObject* object)
{
    return object != nullptr && object->IsA(c3DCamera::Class()) ? static_cast<const c3DCamera*>(object) : nullptr;
}

// The payload holds the raw cEffect pointer that StartUpdateJob copied in, so the effect has to
// outlive the job until WaitForUpdateJob.
void RunUpdateJob(cJobRecord* job)
{
    cEffect* effect = nullptr;
    std::memcpy(&effect, job->payload, sizeof(effect));
    effect->Step();
}

}  // namespace

void cEffectItem::Init()
{
    cDeed::Init();
    const cEffectItemBase* base = ItemBase();
    if (base != nullptr) {
        // Example: a 2.5 s duration gives 150 frames. A duration under 1/60 s truncates to 0, so
        // the first Tick takes LifeFrames to -1 and removes the item.
        LifeFrames = static_cast<int32_t>(base->GetDuration(false) * 60.0f);
        Additive = base->DisplayWrapper.GetAdditive();
    }
}

cEffect* cEffectItem::Effect() const
{
    return static_cast<cEffect*>(m_effect.Get());
}

cEffect::cEffect()
{
    m_random.MarkMemberOwned();
}

cEffect::~cEffect()
{
    if (m_model != nullptr) {
        m_model->SetVisible(false);
        m_model->Release();
        m_model = nullptr;
    }
    m_items.Clear();
}

void cEffect::Init()
{
    cDeed::Init();
    const cEffectBase* base = Template();
    // Without a template the effect finishes at once and makes no items.
    if (base == nullptr) {
        Finished = true;
        return;
    }
    BoundingRadius = base->Radius;
    OptimizeType = base->OptimizeType;
    ThrowType = base->ThrowType;
    Strict = OptimizeType == kEffectStrict;
    // EveryFrame holds for any optimize type ordered before kEffectLazy; it makes every item step
    // and update even while the effect is hidden.
    EveryFrame = OptimizeType < kEffectLazy;
    HalfRate = base->HalfFPS;
    if (HalfRate) {
        // Each half-rate effect takes the opposite starting phase from the one made before it, so
        // half-rate effects split between alternate frames.
        HalfRatePhase = s_halfRateToggle;
        s_halfRateToggle = !s_halfRateToggle;
        HalfRateStarted = false;
    }
    Paused = false;
    m_random.Seed(EffectRandom().Next());
    if (m_scene.Get() == nullptr) {
        if (const cMainTarget* target = cMainTarget::Instance()) {
            m_scene = target->Scene();
        }
    }
    CreateItems();
}

void cEffect::CreateItems()
{
    // Instantiate and each item's Init draw from the effect's generator while this scope lives.
    const cEffectRandomScope draws(m_random);
    MaxFadeDistanceSq = 0.0f;
    for (int32_t i = 0; i < Template()->Items().Count(); ++i) {
        cEffectItemBase* itemBase = Template()->Items()[i];
        if (itemBase == nullptr || !itemBase->Enabled) {
            continue;
        }
        cDeed* made = itemBase->Instantiate(-1);
        if (made == nullptr) {
            continue;
        }
        // A made object that is not a cEffectItem, or that the array does not take, is destroyed
        // rather than kept.
        if (!made->IsA(cEffectItem::Class()) || !m_items.PushBack(made)) {
            made->Destroy();
            continue;
        }
        auto* item = static_cast<cEffectItem*>(made);
        item->SetEffect(this);
        item->Init();
        // Hidden-updating items take their pivot from the current matrix and start now. EveryFrame
        // effects start all their items here; lazy ones start the rest in CreateModel.
        if (item->UpdateWhenHidden) {
            item->OnMatrixChanged();
            item->Start();
            AnyUpdateWhenHidden = true;
        } else if (EveryFrame) {
            item->Start();
        }
        HasSoundItem = HasSoundItem || item->IsA(cSoundEffectItem::Class());
        const float farEnd = itemBase->DisplayWrapper.FadeWrapper.FarFadeRange.y;
        // MaxFadeDistanceSq is the square of the largest far fade range. An effect with no items
        // keeps 0, so ComputeVisibility treats it as too far at any distance.
        MaxFadeDistanceSq = std::max(MaxFadeDistanceSq, farEnd * farEnd);
    }
}

void cEffect::SetScene(cObject* scene)
{
    m_scene = scene;
}

c3DNode* cEffect::ParentNode() const
{
    return static_cast<c3DNode*>(m_parentNode.Get());
}

void cEffect::FollowNode(c3DNode* node)
{
    if (node == nullptr) {
        return;
    }
    m_parentNode = node;
    c3DNode* root = node;
    // The walk stops at the first node without a parent, which becomes RootNode.
    while (root->Parent() != nullptr) {
        root = root->Parent();
    }
    m_rootNode = root;
    SetMatrix(node->GetWorldMatrix());
}

void cEffect::SetMatrix(const mat4x3& matrix)
{
    // An unchanged matrix returns early. Without this, Step's repeated SetMatrix with a still
    // parent would reset Velocity to zero.
    if (Mat4x3Equal(Matrix, matrix)) {
        return;
    }
    Matrix = matrix;
    SetPosition(Mat4x3Column(matrix, 3));
}

void cEffect::SetPosition(const float3& position)
{
    // Velocity needs one earlier position, and acceleration needs one earlier velocity, both
    // scaled by 60 per second. Example: a 0.5-unit move gives speed 30. SmoothMotion holds while
    // acceleration stays below 999 units per second squared.
    if (IsSet(Position)) {
        const float3 velocity = (position - Position) * 60.0f;
        if (IsSet(Velocity)) {
            Acceleration = (velocity - Velocity) * 60.0f;
            SmoothMotion = LengthSq(Acceleration) < 998001.0f;
        }
        Velocity = velocity;
    }
    Position = position;
    // The translation column is rewritten so that calling SetPosition directly also moves Matrix.
    Matrix.m[0][3] = position.x;
    Matrix.m[1][3] = position.y;
    Matrix.m[2][3] = position.z;
    ComputeWorldCentre();
    // Hidden lazy effects leave their model and items where they are; CreateModel places them once
    // the model exists.
    if ((Visible || EveryFrame) && ModelCreated) {
        PlaceModel();
    }
}

void cEffect::ComputeWorldCentre()
{
    const cEffectBase* base = Template();
    WorldCentre = Mat4x3TransformPoint(Matrix, base != nullptr ? base->BoundingOffset : float3{});
}

void cEffect::PlaceModel()
{
    if (m_model != nullptr) {
        m_model->SetLocalMatrix(Matrix);
    }
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        cEffectItem* item = m_items[i];
        item->OnMatrixChanged();
    }
}

void cEffect::CopyCamera(const c3DCamera& camera)
{
    const mat4x3& world = camera.WorldMatrix();
    CameraPosition = Mat4x3Column(world, 3);
    CameraDirection = {world.m[0][2], world.m[1][2], world.m[2][2]};
    const float verticalScale = camera.Projection().m[1][1];
    // The vertical field of view is 2*atan(1/scale): a scale of 1 gives pi/2 radians, and a zero
    // scale gives 0.
    CameraFieldOfView = verticalScale != 0.0f ? 2.0f * std::atan(1.0f / verticalScale) : 0.0f;
}

bool cEffect::SeesSphere(const c3DCamera& camera) const
{
    cPlaneSet planes;
    ExtractFrustumPlanes(camera.ViewProjection(), planes);
    return ClassifySphere(WorldCentre, planes, BoundingRadius) != kSphereOutside;
}

void cEffect::ComputeVisibility()
{
    const cMainTarget* target = cMainTarget::Instance();
    // With several views, any player camera that sees the bounding sphere makes the effect
    // visible. The nearest such camera supplies the camera data and the distance.
    if (target != nullptr && target->ViewCount > 1) {
        Visible = false;
        CameraValid = false;
        CameraDistanceSq = kFarAway;
        const c3DCamera* nearest = nullptr;
        const int32_t views = std::min<int32_t>(target->ViewCount, kMainTargetPlayerCameras);
        for (int32_t i = 0; i < views; ++i) {
            const c3DCamera* camera = AsCamera(target->PlayerCameras[i].Get());
            if (camera == nullptr || !SeesSphere(*camera)) {
                continue;
            }
            Visible = true;
            const float d = LengthSq(Position - Mat4x3Column(camera->WorldMatrix(), 3));
            if (d < CameraDistanceSq) {
                nearest = camera;
                CameraDistanceSq = d;
            }
        }
        if (Visible && nearest != nullptr) {
            CameraValid = true;
            CopyCamera(*nearest);
            // Beyond the far fade range the effect counts as hidden, but CameraValid stays true,
            // so items that run while hidden still see the camera.
            if (CameraDistanceSq >= MaxFadeDistanceSq) {
                Visible = false;
            }
        }
    } else {
        const c3DCamera* camera = AsCamera(target != nullptr ? target->GameCamera() : nullptr);
        CameraValid = camera != nullptr;
        Visible = false;
        CameraDistanceSq = 0.0f;
        if (camera != nullptr) {
            CopyCamera(*camera);
            Visible = SeesSphere(*camera);
            // The distance is measured only when some item will run; otherwise it stays 0.
            if (Visible || EveryFrame || AnyUpdateWhenHidden) {
                CameraDistanceSq = LengthSq(Position - CameraPosition);
                if (CameraDistanceSq >= MaxFadeDistanceSq) {
                    Visible = false;
                }
            }
        }
    }
    c3DNode* parent = ParentNode();
    HasParentNode = parent != nullptr;
    if (HasParentNode) {
        // The parent's matrix is read here on the main thread, so Step on the job thread applies
        // it without touching the node.
        ParentWorldMatrix = parent->GetWorldMatrix();
    }
}

void cEffect::StartUpdateJob()
{
    if (Finished || Killed) {
        return;
    }
    ComputeVisibility();
    JobQueued = true;
    cJobManager* jobs = cJobManager::Current();
    // Without a job manager Step runs at once, and JobQueued is cleared so WaitForUpdateJob has
    // nothing to wait for.
    if (jobs == nullptr) {
        Step();
        JobQueued = false;
        return;
    }
    cJobRecord job{};
    job.function = &RunUpdateJob;
    cEffect* self = this;
    std::memcpy(job.payload, &self, sizeof(self));
    JobNumber = jobs->AddJob(job);
}

void cEffect::WaitForUpdateJob()
{
    if (!JobQueued) {
        return;
    }
    if (cJobManager* jobs = cJobManager::Current()) {
        jobs->WaitForJob(JobNumber);
    }
    JobQueued = false;
}

void cEffect::Step()
{
    // Uses the same test as Tick, which flips the phase only afterwards, so Step and Tick skip on
    // the same frames. A new effect runs both until its first Tick sets HalfRateStarted.
    if (HalfRate && HalfRatePhase && HalfRateStarted) {
        return;
    }
    if (Finished || Killed || Paused) {
        return;
    }
    const cEffectRandomScope draws(m_random);
    // PendingFrames counts steps not yet handed to lazy items; it grows while the effect is
    // hidden.
    PendingFrames += 1;
    if (HasParentNode) {
        SetMatrix(ParentWorldMatrix);
    }
    // A stopping effect that is hidden and has no sound item finishes at once. Otherwise StopFade
    // drops by 1/60 s per step, so the default 1.0 lasts 60 steps.
    const bool fades = Visible || HasSoundItem;
    if (Stopping && !fades) {
        Finished = true;
        return;
    }
    if (Stopping) {
        StopFade -= kFrameSeconds;
        if (StopFade <= 0.0f) {
            Finished = true;
            return;
        }
    }
    // A visible effect does not step its items until the model exists; Tick steps them once when
    // it creates the model.
    if (!Visible || ModelCreated) {
        StepItems();
    }
}

void cEffect::StepItems()
{
    if (Visible) {
        for (int32_t i = 0; i < m_items.Count(); ++i) {
            cEffectItem* item = m_items[i];
            // Lazy items catch up in one call. Example: 4 hidden steps and then a visible one give
            // Step(5), and TotalFrames grows by 5.
            item->Step(EveryFrame || item->UpdateWhenHidden ? 1 : PendingFrames);
        }
        TotalFrames += PendingFrames;
        PendingFrames = 0;
        return;
    }
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        cEffectItem* item = m_items[i];
        if (EveryFrame || item->UpdateWhenHidden) {
            item->Step(1);
        }
    }
}

void cEffect::SetModelHidden(bool hidden)
{
    if (m_model != nullptr) {
        m_model->SetVisible(!hidden);
    }
}

void cEffect::Tick()
{
    if (HalfRate) {
        // Once started, every other tick is skipped. The first tick always runs and sets
        // HalfRateStarted.
        const bool skip = HalfRatePhase && HalfRateStarted;
        HalfRatePhase = !HalfRatePhase;
        HalfRateStarted = true;
        if (skip) {
            return;
        }
    }
    if (Finished || Killed || Paused) {
        return;
    }
    const cEffectRandomScope draws(m_random);
    if (ModelCreated) {
        SetModelHidden(!Visible);
    } else if (Visible) {
        CreateModel();
        StepItems();
    }
    for (int32_t i = 0; i < m_items.Count();) {
        cEffectItem* item = m_items[i];
        item->LifeFrames -= 1;
        if (Visible || EveryFrame || item->UpdateWhenHidden) {
            item->Update();
        }
        if (!item->Finished && item->LifeFrames > 0) {
            ++i;
            continue;
        }
        // The last item is moved into slot i instead of shifting the rest. i is not advanced, so
        // the moved item, not yet visited, is handled next. Item order is not kept.
        const int32_t last = m_items.Count() - 1;
        if (i == last) {
            m_items.RemoveAt(i);
        } else {
            cEffectItem* moved = m_items.TakeOutAt(last);
            m_items.RemoveAt(i);
            m_items.InsertAt(i, moved);
        }
    }
    // An effect whose items are all gone finishes, including one that made no items.
    if (m_items.Count() == 0) {
        Finished = true;
    }
}

void cEffect::CreateModel()
{
    m_model = CreateParticleModelNode(*Template(), this, m_scene.Get(), 2);
    ModelCreated = true;
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        cEffectItem* item = m_items[i];
        // Lazy items that do not run while hidden start only now, just before joining the model;
        // the others started in CreateItems.
        if (!EveryFrame && !item->UpdateWhenHidden) {
            item->Start();
        }
        item->JoinModel();
    }
    ComputeWorldCentre();
    if (Visible || EveryFrame) {
        PlaceModel();
    }
}

void cEffect::SetPaused(bool paused, bool keepVisible)
{
    // Pausing with keepVisible leaves the model shown; in every other case the model is shown or
    // hidden to match the pause.
    if (!paused || !keepVisible) {
        SetModelHidden(paused);
    }
    Paused = paused;
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        cEffectItem* item = m_items[i];
        item->SetPaused(paused, keepVisible);
    }
}

void cEffect::Stop()
{
    Stopping = true;
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        cEffectItem* item = m_items[i];
        item->Finish();
    }
}

bool cEffect::IsLooping() const
{
    // A stopping or killed effect never loops; otherwise one looping item makes the whole effect
    // looping.
    if (Stopping || Killed) {
        return false;
    }
    for (int32_t i = 0; i < m_items.Count(); ++i) {
        const cEffectItem* item = m_items[i];
        if (item->IsLooping()) {
            return true;
        }
    }
    return false;
}
