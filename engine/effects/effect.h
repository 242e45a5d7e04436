#pragma once
// Running effects: cEffect, made by the effect server from a cEffectBase, makes one run-time
// item (a cEffectItem kind) per enabled item template, follows a matrix or a scene node, decides
// each frame whether a camera sees it, steps its items in a job and updates them on the main
// thread, and finishes when its items are done or its stop fade ran out. Its items draw their
// random numbers from the effect's own generator, seeded by a draw of the thread that makes the
// effect, so that an effect draws the same numbers whichever thread runs its job.

#include "engine/core/containers/array.h"
#include "engine/core/math/mat4x3.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/base.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/random.h"
#include "engine/core/text/string.h"
#include "engine/effects/effect_base.h"

class c3DCamera;
class c3DNode;
class cEffect;

// The base of every run-time item. Step runs on a job thread; everything else on the main thread.
class cEffectItem : public cDeed {
    BRISOLT_CLASS(cEffectItem, cDeed);

public:
    // LifeFrames from the template's duration, Additive from its display settings.
    void Init() override;

    virtual void Start() {}
    // The effect's model exists: the item adds what it draws to it.
    virtual void JoinModel() {}
    virtual void Step(int32_t frames) = 0;
    virtual void Update() {}
    virtual void SetPaused(bool, bool) {}
    virtual void Finish() { Finishing = true; }
    virtual void SeekFrames(int32_t) {}
    // The item runs until told to finish.
    virtual bool IsLooping() const { return false; }
    // The effect's Matrix changed.
    virtual void OnMatrixChanged() = 0;
    virtual void SetEffect(cEffect* effect) { m_effect = reinterpret_cast<cObject*>(effect); }

    cEffect* Effect() const;
    const cEffectItemBase* ItemBase() const { return static_cast<const cEffectItemBase*>(Base()); }

    bool UpdateWhenHidden = false;      // stepped and updated whatever the effect's visibility
    bool Finished = false;              // the effect removes the item
    bool Finishing = false;
    bool Additive = false;
    int32_t LifeFrames = 0;

private:
    cWPtr m_effect;
};

class cEffect : public cDeed {
    BRISOLT_CLASS(cEffect, cDeed);

public:
    static constexpr float kUnset = -3.4028235e38f;

    cEffect();
    // Hides and releases the model; the items go with the array.
    ~cEffect() override;

    // Copies the template's settings, seeds the effect's generator and makes the items.
    void Init() override;

    virtual void SetScene(cObject* scene);
    // Follows the node from now on; RootNode is its topmost ancestor.
    virtual void FollowNode(c3DNode* node);
    // Nothing for an unchanged matrix; otherwise stores it and moves to its translation.
    virtual void SetMatrix(const mat4x3& matrix);
    // Moves the effect; consecutive calls are taken as 1/60 s apart for velocity and acceleration.
    virtual void SetPosition(const float3& position);
    virtual void SetName(const cString& name) { Name = name; }

    // Ends softly: the items are told to finish and the stop fade runs.
    void Stop();
    // Removed at the next server update without waiting for the items.
    void Kill() { Killed = true; }
    void SetPaused(bool paused, bool keepVisible);
    bool IsLooping() const;

    // Main thread: visibility, then the step queued as a job (run at once without a job manager).
    void StartUpdateJob();
    // Waits for the queued job; JobQueued is main-thread state, cleared here.
    void WaitForUpdateJob();
    // Main thread, once per frame after the job.
    void Tick();

    // The job body and its parts; public for the job and for tests that step by hand.
    void ComputeVisibility();
    void Step();
    void StepItems();

    const cEffectBase* Template() const { return static_cast<const cEffectBase*>(Base()); }
    const cMPtrArray<cEffectItem>& Items() const { return m_items; }
    c3DNode* Model() const { return m_model; }
    cObject* Scene() const { return m_scene.Get(); }
    c3DNode* ParentNode() const;
    cObject* RootNode() const { return m_rootNode.Get(); }

    mat4x3 Matrix{};
    float3 Position{kUnset, kUnset, kUnset};
    float3 WorldCentre{kUnset, kUnset, kUnset};
    cString Name;
    float3 Velocity{kUnset, kUnset, kUnset};
    float3 Acceleration{kUnset, kUnset, kUnset};
    bool SmoothMotion = false;
    int32_t OptimizeType = kEffectLazy;
    int32_t ThrowType = kEffectThrowNone;
    bool Strict = false;
    bool EveryFrame = false;
    bool AnyUpdateWhenHidden = false;
    bool HasSoundItem = false;
    bool Paused = false;
    bool Finished = false;
    bool Stopping = false;
    bool Killed = false;
    float StopFade = 1.0f;
    bool Visible = false;
    float CameraDistanceSq = 0.0f;
    int32_t PendingFrames = 0;
    int32_t TotalFrames = 0;
    float BoundingRadius = 0.0f;
    float MaxFadeDistanceSq = 0.0f;
    bool ModelCreated = false;
    int32_t StartTick = 0;
    bool HalfRate = false;
    bool HalfRatePhase = false;
    bool HalfRateStarted = false;
    bool JobQueued = false;
    uint32_t JobNumber = 0;
    bool CameraValid = false;
    float3 CameraPosition{};
    float3 CameraDirection{};
    float CameraFieldOfView = 0.0f;
    bool HasParentNode = false;
    mat4x3 ParentWorldMatrix{};

private:
    void CreateItems();
    void CreateModel();
    void ComputeWorldCentre();
    void PlaceModel();
    // Takes the camera's position, direction and field of view.
    void CopyCamera(const c3DCamera& camera);
    bool SeesSphere(const c3DCamera& camera) const;
    void SetModelHidden(bool hidden);

    cMPtrArray<cEffectItem> m_items;
    cWPtr m_scene;
    cWPtr m_parentNode;
    cWPtr m_rootNode;
    c3DNode* m_model = nullptr;         // one reference held
    cRandom m_random;                   // what the items draw, through a cEffectRandomScope
};
