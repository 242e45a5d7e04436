/*
 * Builds the "ParticleModel" 3D node that a particle effect draws on. The node's storage gets four
 * properties. Two of them are filled from the effect template's shading values, and the weak owner
 * slot is pointed at the caller's owner. The node is put into the scene if one is given and is
 * initialised last. The function returns null when no engine is current or the engine makes no
 * node.
 */
#include "engine/effects/particle_model_node.h"

#include "engine/effects/effect_base.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/scene/three_d_scene.h"

#include <algorithm>
#include <iterator>

namespace {

// The storage properties of particle models: the normal shading and the soft-particle depth.
constexpr int32_t kStorageNormalStrength = 7;
constexpr int32_t kStorageSoftDelta = 8;

}  // namespace

c3DNode* CreateParticleModelNode(const cEffectBase& effectTemplate, cObject* owner, cObject* scene,
                                 int32_t subMeshCapacity)
{
    c3DNodeDesc desc;
    desc.name = cString("ParticleModel");
    // The array has four entries, which matches the storageCount set on the next line; a longer
    // array would write past what that count covers.
    static constexpr int32_t kStorage[] = {kStorageNormalStrength, kStorageSoftDelta, k3DStorageOwner,
                                           k3DStorageModelColor};
    desc.storageCount = 4;
    std::copy(std::begin(kStorage), std::end(kStorage), desc.storageProperties);
    desc.subMeshCapacity = subMeshCapacity;
    c3DEngine* engine = c3DEngine::Current();
    c3DNode* node = engine != nullptr ? engine->CreateNode(desc) : nullptr;
    if (node == nullptr) {
        return nullptr;
    }
    // Each value is stored in the x component only. For example, NormalStrength 0.25 gives 0.75
    // and SoftDelta 0.5 gives 2.0.
    node->SetStorageValue(kStorageNormalStrength, float4{1.0f - effectTemplate.NormalStrength, 0.0f, 0.0f, 0.0f}, false);
    node->SetStorageValue(kStorageSoftDelta, float4{1.0f / effectTemplate.SoftDelta, 0.0f, 0.0f, 0.0f}, false);
    if (cWPtr* slot = node->StorageOwner()) {
        *slot = owner;
        // The node is marked as changed so that the new owner is picked up along with the storage
        // values.
        node->MarkDirty(k3DNodeStorageChanged);
    }
    // A scene of any other class is ignored, and the node is left without a scene.
    if (scene != nullptr && scene->IsA(c3DScene::Class())) {
        node->SetScene(static_cast<c3DScene*>(scene));
    }
    // Init runs only after the storage, owner and scene are in place.
    node->Init();
    return node;
}
