/*
 * Create puts each new effect in the pending list. UpdateVisible moves pending effects into the
 * running list, and Update drops running effects once they are finished or killed. Each frame,
 * Update, UpdateVisible and FinishFrame run in that order, guarded by m_frameState. Update jobs
 * are queued in the first two passes and awaited in the third, before each tick. A static list of
 * item templates has its shared displays flushed each frame and released by Clear or
 * ClearTemplate.
 */
#include "engine/effects/effect_server.h"

#include "engine/core/app/scheduler.h"
#include "engine/core/app/stub.h"
#include "engine/core/app/timer_manager.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/resources/resource.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/effects/effect_activity.h"
#include "engine/effects/quad_geometry.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/scene/three_d_scene.h"

#include <cmath>

BRISOLT_REGISTER_CLASS(cEffectServer);

namespace {

// The game-time timer group, and the group the wind follows.
constexpr uint32_t kGameTimeGroup = 2;
constexpr uint32_t kWindGroup = 16;
// A Weak effect is refused within this many game ticks and this squared distance of another.
constexpr int32_t kThrowTicks = 30;
constexpr float kThrowDistanceSq = 1024.0f;
// Null when no scheduler exists; TickOf then reads tick 0, so start ticks and the wind time are 0.
const cTimerManager* TimerGroup(uint32_t bit)
{
    const cScheduler* scheduler = cScheduler::Instance();
    return scheduler != nullptr ? scheduler->Group(bit) : nullptr;
}

int32_t TickOf(uint32_t bit)
{
    const cTimerManager* group = TimerGroup(bit);
    return group != nullptr ? group->CurrentTick() : 0;
}

// Destroys the element and moves the last one into its place.
void RemoveMovingLast(cMPtrArray<cEffect>& effects, int32_t index)
{
    // Removal takes constant time but does not keep order. Example: [A, B, C, D] at index 1 takes
    // D out, destroys B and puts D at 1, giving [A, D, C]. A loop over the list must not advance
    // past the index, because the moved element now sits there.
    const int32_t last = effects.Count() - 1;
    if (index == last) {
        effects.RemoveAt(index);
        return;
    }
    cEffect* moved = effects.TakeOutAt(last);
    effects.RemoveAt(index);
    effects.InsertAt(index, moved);
}

template <typename T>
void ReleaseAndClear(T*& object)
{
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

// Each job is awaited before the list destroys the effects, so no job thread is still stepping one
// that goes.
void WaitAndClear(cMPtrArray<cEffect>& effects)
{
    for (int32_t i = 0; i < effects.Count(); ++i) {
        cEffect* effect = effects[i];
        effect->WaitForUpdateJob();
    }
    effects.Clear();
}

void WaitAndRemoveTemplate(cMPtrArray<cEffect>& effects, const cEffectBase* effectTemplate)
{
    // The index advances only past kept effects; after RemoveAt, the next effect is at i and order
    // is kept.
    for (int32_t i = 0; i < effects.Count();) {
        cEffect* effect = effects[i];
        if (effect->Base() != effectTemplate) {
            ++i;
            continue;
        }
        effect->WaitForUpdateJob();
        effects.RemoveAt(i);
    }
}

}  // namespace

void cEffectServer::DeclareProperties(cClassRecord& record)
{
    using C = cEffectServer;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyFloat2>("NearFadeRange", &C::NearFadeRange)
        .Help("Default value of range to fade out particles close to camera (meters)")
        .Range(1, 128);
    declare.Add<cPropertyFloat2>("FarFadeRange", &C::FarFadeRange)
        .Help("Default value of range to fade out particles far from camera (meters)")
        .Range(1, 9999);
    declare.Add<cPropertyFloat>("AlphaCutThreshold", &C::AlphaCutThreshold)
        .Help("Default value of cut particles with alpha lower than this threshold")
        .Range(0, 1);
    declare.Add<cPropertyFloat2>("AxisCutRange", &C::AxisCutRange)
        .Help("Default value of range to fade out span particles with axis dot camera direction higher than this "
              "threshold")
        .Range(0, 1);
    declare.Add<cPropertyMPtrArray>("ScreenSpaceEffectBases", &C::ScreenSpaceEffectBases)
        .Attribute<cAttributeClass>("cScreenSpaceEffectBase", kPropAttrReferencedClass);
}

cEffectServer::cEffectServer()
{
    // The last server constructed becomes the instance; the destructor clears it only while it is
    // still this one.
    s_instance = this;
}

cEffectServer::~cEffectServer()
{
    Clear();
    ReleaseSharedQuad();
    ReleaseAndClear(m_screenNode);
    ReleaseAndClear(m_screenQuadVertices);
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void cEffectServer::Init()
{
    const cStub* application = cStub::Instance();
    if (application != nullptr && application->IsQuitRequested()) {
        return;
    }
    cStubContent::Init();
    if (c3DEngine* engine = c3DEngine::Current()) {
        // Releasing the old quad first means a repeated Init does not hold two sets of buffer
        // references.
        ReleaseSharedQuad();
        m_quadVertices = CreateQuadVertices(*engine, false);
        m_quadIndices = CreateQuadIndices(*engine);
        BuildScreenNode(*engine);
    }
    CreateScreenSpaceEffects();
}

void cEffectServer::BuildScreenNode(c3DEngine& engine)
{
    ReleaseAndClear(m_screenNode);
    ReleaseAndClear(m_screenQuadVertices);
    m_screenQuadVertices = CreateQuadVertices(engine, true);
    c3DNodeDesc desc;
    desc.name = cString("ScreenSpaceN");
    desc.subMeshCapacity = 1;
    m_screenNode = engine.CreateNode(desc);
    if (m_screenNode != nullptr) {
        m_screenNode->Init();
        m_screenNode->SetScene(engine.MainScene());
    }
}

void cEffectServer::CreateScreenSpaceEffects()
{
    m_screenSpaceEffects.Clear();
    for (int32_t i = 0; i < ScreenSpaceEffectBases.Count(); ++i) {
        cScreenSpaceEffectBase* base = ScreenSpaceEffectBases[i];
        // A missing template, a failed instantiation or an object of another class each leave a
        // null entry. This keeps position i of the effects in step with position i of
        // ScreenSpaceEffectBases, the positions items use.
        cDeed* made = base != nullptr ? base->Instantiate(-1) : nullptr;
        if (made != nullptr && !made->IsA(cScreenSpaceEffect::Class())) {
            made->Destroy();
            made = nullptr;
        }
        // An object the list refuses is destroyed, and Init runs only on effects that were kept.
        if (!m_screenSpaceEffects.PushBack(made)) {
            if (made != nullptr) {
                made->Destroy();
            }
            continue;
        }
        if (made != nullptr) {
            made->Init();
        }
    }
}

void cEffectServer::ReleaseSharedQuad()
{
    ReleaseAndClear(m_quadVertices);
    ReleaseAndClear(m_quadIndices);
}

cScreenSpaceEffect* cEffectServer::ScreenSpaceEffect(int32_t position) const
{
    return position >= 0 && position < m_screenSpaceEffects.Count() ? m_screenSpaceEffects[position] : nullptr;
}

void cEffectServer::Shutdown()
{
    ReleaseSharedQuad();
    Clear();
}

cEffectBase* cEffectServer::FindTemplate(const cString& name)
{
    cResourceManager* resources = cResourceManager::Instance();
    if (resources == nullptr) {
        return nullptr;
    }
    cResource* resource = resources->FindResourceByPath(name);
    // GetContent also renames the template after its resource.
    cObject* content = resource != nullptr ? resource->GetContent() : nullptr;
    return content != nullptr && content->IsA(cEffectBase::Class()) ? static_cast<cEffectBase*>(content) : nullptr;
}

bool cEffectServer::Throws(const cEffectBase& effectTemplate, const float3& p)
{
    // A Weak template is refused if any pending or running effect of either throw type started in
    // the last 30 ticks within squared distance 1024. With now at 0, start tick -29 passes -29 >
    // -30 and refuses, while -30 does not. An effect 31 away gives 961 and refuses; 40 away gives
    // 1600 and does not.
    if (effectTemplate.ThrowType == kEffectThrowWeak) {
        const int32_t now = TickOf(kGameTimeGroup);
        for (const cMPtrArray<cEffect>* list : {&m_running, &m_pending}) {
            for (int32_t i = 0; i < list->Count(); ++i) {
                const cEffect* effect = (*list)[i];
                if (effect->ThrowType != kEffectThrowNone && effect->StartTick > now - kThrowTicks &&
                    LengthSq(effect->Position - p) < kThrowDistanceSq) {
                    return true;
                }
            }
        }
    } else if (effectTemplate.ThrowType == kEffectThrowStrong) {
        for (cMPtrArray<cEffect>* list : {&m_running, &m_pending}) {
            for (int32_t i = 0; i < list->Count(); ++i) {
                cEffect* effect = (*list)[i];
                // Only Weak effects not already stopping or killed are stopped; this branch falls
                // through to false, so a Strong template is never refused.
                if (effect->ThrowType == kEffectThrowWeak && !effect->Stopping && !effect->Killed &&
                    LengthSq(effect->Position - p) < kThrowDistanceSq) {
                    effect->Stop();
                }
            }
        }
    }
    return false;
}

cEffect* cEffectServer::Create(cEffectBase* effectTemplate, const cString& name)
{
    // The effect waits in pending until the next UpdateVisible. A made object that is not an
    // effect, or that the list refuses, is destroyed and null is returned.
    cDeed* made = effectTemplate->Instantiate(-1);
    if (made == nullptr) {
        return nullptr;
    }
    if (!made->IsA(cEffect::Class()) || !m_pending.PushBack(made)) {
        made->Destroy();
        return nullptr;
    }
    auto* effect = static_cast<cEffect*>(made);
    effect->SetName(name);
    effect->StartTick = TickOf(kGameTimeGroup);
    return effect;
}

cEffect* cEffectServer::Play(cEffectBase* effectTemplate, const mat4x3& matrix, cObject* scene, const cString& name)
{
    // The position is the translation column. Short-circuiting means an unimportant template never
    // reaches Throws, so it stops no nearby Weak effects either.
    if (effectTemplate == nullptr || effectTemplate->Importance < MinImportance ||
        Throws(*effectTemplate, float3{matrix.m[0][3], matrix.m[1][3], matrix.m[2][3]})) {
        return nullptr;
    }
    cEffect* effect = Create(effectTemplate, name);
    if (effect == nullptr) {
        return nullptr;
    }
    effect->SetScene(scene);
    effect->SetMatrix(matrix);
    effect->Init();
    return effect;
}

cEffect* cEffectServer::PlayOnNode(cEffectBase* effectTemplate, c3DNode* node, const cString& name)
{
    if (effectTemplate == nullptr || node == nullptr) {
        return nullptr;
    }
    const mat4x3& world = node->GetWorldMatrix();
    if (effectTemplate->Importance < MinImportance ||
        Throws(*effectTemplate, float3{world.m[0][3], world.m[1][3], world.m[2][3]})) {
        return nullptr;
    }
    cEffect* effect = Create(effectTemplate, name);
    if (effect == nullptr) {
        return nullptr;
    }
    effect->SetScene(nullptr);
    effect->FollowNode(node);
    effect->Init();
    return effect;
}

cEffect* cEffectServer::FindByName(const cString& name) const
{
    for (int32_t i = 0; i < m_running.Count(); ++i) {
        cEffect* effect = m_running[i];
        // This returns the first match in running order, which RemoveMovingLast can change. A
        // stopping effect no longer counts as looping.
        if (effect->Name == name && effect->IsLooping()) {
            return effect;
        }
    }
    return nullptr;
}

void cEffectServer::StopByName(const cString& name)
{
    if (cEffect* effect = FindByName(name)) {
        effect->Stop();
    }
}

void cEffectServer::Clear()
{
    // Screen-space effects below are reset rather than destroyed, so their positions stay valid.
    WaitAndClear(m_pending);
    WaitAndClear(m_running);
    for (int32_t i = 0; i < m_screenSpaceEffects.Count(); ++i) {
        if (cScreenSpaceEffect* effect = m_screenSpaceEffects[i]) {
            effect->Reset();
        }
    }
    for (cEffectItemBase* itemTemplate : s_displayBatches) {
        itemTemplate->ReleaseSharedDisplay();
    }
    s_displayBatches.SetCount(0);
    ForgetEffectActivity();
}

void cEffectServer::ClearTemplate(const cEffectBase* effectTemplate)
{
    WaitAndRemoveTemplate(m_pending, effectTemplate);
    WaitAndRemoveTemplate(m_running, effectTemplate);
    for (int32_t i = 0; i < s_displayBatches.Count();) {
        cEffectItemBase* itemTemplate = s_displayBatches[i];
        // An item template's owner is its template's items wrapper, whose owner is the effect
        // template. Batches with no owner, or another template's, stay on the list.
        const cObject* wrapper = itemTemplate->Owner.Get();
        if (wrapper == nullptr || static_cast<const cEffectBaseItemsWrapper*>(wrapper)->Owner.Get() != effectTemplate) {
            ++i;
            continue;
        }
        itemTemplate->ReleaseSharedDisplay();
        s_displayBatches.RemoveAt(i);
    }
}

void cEffectServer::RemoveDisplayBatch(const cEffectItemBase* itemTemplate)
{
    // The loop runs backwards so RemoveAt skips nothing, and every copy of a template added twice
    // goes. Its shared display is not released here.
    for (int32_t i = s_displayBatches.Count() - 1; i >= 0; --i) {
        if (s_displayBatches[i] == itemTemplate) {
            s_displayBatches.RemoveAt(i);
        }
    }
}

void cEffectServer::UpdateWind()
{
    const cScheduler* scheduler = cScheduler::Instance();
    // t is the wind group's tick count times the tick length, or 0 without a scheduler. Wind x
    // swings between 0.5 and 1.5; at t = 0 it is 1 and WindStep.x is 1/60.
    const float t = static_cast<float>(TickOf(kWindGroup)) * (scheduler != nullptr ? scheduler->TickLength() : 0.0f);
    WindVector = {1.0f + 0.5f * std::sin(t), 0.0f, 0.0f};
    WindStep = WindVector * (1.0f / 60.0f);
}

void cEffectServer::Update()
{
    // A second Update in the same frame returns here; only FinishFrame sets the state back to 0.
    if (m_frameState != 0) {
        return;
    }
    m_frameState = 1;
    const cTimerManager* gameTime = TimerGroup(kGameTimeGroup);
    m_paused = gameTime != nullptr && gameTime->PauseWord() != 0;
    // Finished and killed effects go even while paused. i stays put after a removal because the
    // last effect moves into that slot.
    for (int32_t i = 0; i < m_running.Count();) {
        const cEffect* effect = m_running[i];
        if (effect->Finished || effect->Killed) {
            RemoveMovingLast(m_running, i);
        } else {
            ++i;
        }
    }
    if (m_paused) {
        return;
    }
    UpdateWind();
    for (int32_t i = 0; i < m_running.Count(); ++i) {
        cEffect* effect = m_running[i];
        if (!effect->Strict) {
            effect->StartUpdateJob();
        }
    }
}

void cEffectServer::UpdateVisible()
{
    // While paused, no strict job starts and no pending effect moves.
    m_frameState = 2;
    if (m_paused) {
        return;
    }
    for (int32_t i = 0; i < m_running.Count(); ++i) {
        cEffect* effect = m_running[i];
        if (effect->Strict) {
            effect->StartUpdateJob();
        }
    }
    // Each pass takes the front effect, then moves the last remaining one to the front. For [A, B,
    // C, D]: A goes, the list becomes [D, B, C], then D, C and B follow, so running receives A, D,
    // C, B. Finished or killed effects are moved but get no job.
    while (m_pending.Count() > 0) {
        const int32_t last = m_pending.Count() - 1;
        cEffect* effect = m_pending.TakeOutAt(0);
        if (last > 0) {
            m_pending.InsertAt(0, m_pending.TakeOutAt(last - 1));
        }
        if (!m_running.PushBack(effect)) {
            effect->Destroy();
            continue;
        }
        if (!effect->Finished && !effect->Killed) {
            effect->StartUpdateJob();
        }
    }
}

void cEffectServer::FinishFrame()
{
    // The state is reset even while paused, so the next frame's Update runs.
    m_frameState = 0;
    if (m_paused) {
        return;
    }
    // Non-strict effects go first, then strict ones. Each effect's job is awaited before its Tick,
    // so a tick never overlaps its own step. Shared displays are flushed only after every tick.
    for (const bool strict : {false, true}) {
        for (int32_t i = 0; i < m_running.Count(); ++i) {
            cEffect* effect = m_running[i];
            if (effect->Strict != strict) {
                continue;
            }
            effect->WaitForUpdateJob();
            effect->Tick();
        }
    }
    for (cEffectItemBase* itemTemplate : s_displayBatches) {
        itemTemplate->FlushSharedDisplay();
    }
    for (int32_t i = 0; i < m_screenSpaceEffects.Count(); ++i) {
        if (cScreenSpaceEffect* effect = m_screenSpaceEffects[i]) {
            effect->Update();
        }
    }
}
