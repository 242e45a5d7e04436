#pragma once
// cEffectServer: owns every running effect. Plays effects from templates at a matrix or on a
// scene node under the importance and throw rules, and drives them in three passes per frame:
// Update removes finished effects, refreshes the wind and queues the update jobs of the
// non-strict effects; UpdateVisible queues those of the strict ones and of the effects played
// since; FinishFrame waits for each job and ticks its effect. Main thread only.

#include "engine/core/math/mat4x3.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/text/string.h"
#include "engine/effects/effect.h"
#include "engine/effects/screen_space_effect.h"

class c3DEngine;
class c3DIndexBuffer;
class c3DNode;
class c3DVertexBuffer;

class cEffectServer : public cStubContent {
    BRISOLT_CLASS(cEffectServer, cStubContent);

public:
    static void DeclareProperties(cClassRecord& record);

    cEffectServer();
    // Destroys every effect.
    ~cEffectServer() override;

    // Null while none exists.
    static cEffectServer* Instance() { return s_instance; }

    // Nothing once the application is quitting. Otherwise the common initialisation; with a 3D
    // engine, the shared quad, the screen quad and the screen node "ScreenSpaceN" in the main
    // scene; then one screen-space effect per template of the list.
    void Init() override;
    // Releases the shared quad and destroys every effect.
    void Shutdown() override;

    // The template held by the resource of that name (lower-cased, '\' turned into '/'); null
    // when there is no such resource or it holds none.
    static cEffectBase* FindTemplate(const cString& name);

    // A new effect at the matrix (a null scene: the main target's scene), or following the node;
    // null for a null template or node, an unimportant template or a thrown Weak one. The server
    // owns the effect and may destroy it at any later Update.
    cEffect* Play(cEffectBase* effectTemplate, const mat4x3& matrix, cObject* scene, const cString& name);
    cEffect* PlayOnNode(cEffectBase* effectTemplate, c3DNode* node, const cString& name);
    // The first running looping effect of that name; pending effects are not searched.
    cEffect* FindByName(const cString& name) const;
    // Stops the effect FindByName finds.
    void StopByName(const cString& name);
    // Destroys every pending and running effect at once, resets the screen-space effects,
    // releases the shared displays of the display-batch list and forgets the effect activity
    // marks (effect_activity.h).
    void Clear();
    // Destroys every pending and running effect of the template at once and takes its item
    // templates off the display-batch list; its resource calls this before the template goes.
    void ClearTemplate(const cEffectBase* effectTemplate);

    // Item templates whose shared display is flushed once per frame, after the effects' ticks.
    static void AddDisplayBatch(cEffectItemBase* itemTemplate) { s_displayBatches.PushBack(itemTemplate); }
    // Takes the item template off the list (a template on its way out).
    static void RemoveDisplayBatch(const cEffectItemBase* itemTemplate);
    static const cArray<cEffectItemBase*>& DisplayBatches() { return s_displayBatches; }

    // The three frame passes, in this order once per frame.
    void Update() override;
    void UpdateVisible();
    void FinishFrame();
    // 0 before Update, 1 before UpdateVisible, 2 before FinishFrame.
    int32_t FramePhase() const { return m_frameState; }

    // The screen-space effect at the position of the list; null when the list has none there.
    cScreenSpaceEffect* ScreenSpaceEffect(int32_t position) const;
    const cMPtrArray<cEffect>& Pending() const { return m_pending; }
    const cMPtrArray<cEffect>& Running() const { return m_running; }
    bool IsPaused() const { return m_paused; }
    // The shared quad of particles and screen-space sprites; null without a 3D engine.
    c3DVertexBuffer* QuadVertices() const { return m_quadVertices; }
    c3DIndexBuffer* QuadIndices() const { return m_quadIndices; }
    // The screen-space sprites' quad and the node that holds their sub-meshes.
    c3DVertexBuffer* ScreenQuadVertices() const { return m_screenQuadVertices; }
    c3DNode* ScreenNode() const { return m_screenNode; }

    float3 WindVector{};
    float3 WindStep{};
    float2 NearFadeRange{4.0f, 8.0f};
    float2 FarFadeRange{800.0f, 1000.0f};
    float AlphaCutThreshold = 0.125f;
    float2 AxisCutRange{0.9f, 0.95f};
    // Templates less important than this are not played.
    int32_t MinImportance = 0;
    // The screen-space templates: 0 camera shake, 1 water drops, 2 to 10 camera dirt, 11 to 18
    // the water-drop dummies; items address the effects by these positions.
    cMPtrArray<cScreenSpaceEffectBase> ScreenSpaceEffectBases;

private:
    // Refuses a thrown Weak template at p; a Strong one stops the Weak effects near p.
    bool Throws(const cEffectBase& effectTemplate, const float3& p);
    // The new effect in Pending, named and stamped with the start tick; null when it cannot be made.
    cEffect* Create(cEffectBase* effectTemplate, const cString& name);
    void UpdateWind();
    void BuildScreenNode(c3DEngine& engine);
    void CreateScreenSpaceEffects();
    void ReleaseSharedQuad();

    static inline cEffectServer* s_instance = nullptr;
    static inline cArray<cEffectItemBase*> s_displayBatches{nullptr};

    cMPtrArray<cEffect> m_pending;
    cMPtrArray<cEffect> m_running;
    c3DVertexBuffer* m_quadVertices = nullptr;        // counted
    c3DIndexBuffer* m_quadIndices = nullptr;          // counted
    c3DVertexBuffer* m_screenQuadVertices = nullptr;  // counted
    c3DNode* m_screenNode = nullptr;                  // counted
    cMPtrArray<cScreenSpaceEffect> m_screenSpaceEffects;
    bool m_paused = false;
    int32_t m_frameState = 0;           // 0 idle, 1 after Update, 2 after UpdateVisible
};
