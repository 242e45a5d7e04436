// The "Model" kind of the particle display: one clone of the part's model per particle slot.

#include "engine/core/object/object_copy.h"
#include "engine/core/resources/resource.h"
#include "engine/effects/particle/particle_display.h"
#include "engine/effects/particle/particle_fluid.h"
#include "engine/effects/particle/particle_record.h"
#include "engine/effects/particle/slow_particle.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/scene/three_d_scene.h"
#include "engine/scene/submesh/three_d_sub_mesh.h"
#include "engine/scene/texture/texture_resource.h"

#include <algorithm>
#include <cmath>

namespace {

// The sampler name that DressClone sets the item texture on.
const cString kDiffuseSampler("Diffuse");

// Resolves the part's model through a resource's content. Returns null if the reference is unset,
// is not a resource, or its content is not a node.
c3DNode* ModelOf(const cParticleDisplay& part)
{
    cGlobalObject* model = part.Model.object;
    cObject* content = model != nullptr && model->IsA(cResource::Class()) ? static_cast<cResource*>(model)->GetContent() : nullptr;
    return content != nullptr && content->IsA(c3DNode::Class()) ? static_cast<c3DNode*>(content) : nullptr;
}

// The item's texture on every sub-mesh and/or the part's material preset, through the subtree.
void DressClone(c3DNode& node, c3DTexture* texture, const cString& preset)
{
    // Sets this node's sub-meshes first, then recurses into each child, so the whole subtree gets
    // the same settings. A null texture or an empty preset leaves that setting untouched.
    for (int32_t i = 0; i < node.SubMeshCount(); ++i) {
        c3DSubMesh* subMesh = node.SubMeshAt(i);
        if (texture != nullptr) {
            subMesh->SetTexture(kDiffuseSampler, texture);
        }
        if (!preset.IsEmpty()) {
            subMesh->SetMaterialPresetName(preset);
        }
    }
    for (int32_t i = 0; i < node.ChildCount(); ++i) {
        DressClone(*node.ChildAt(i), texture, preset);
    }
}

c3DTexture* ItemTexture(const cSlowParticleBase& base)
{
    cObject* object = base.DisplayWrapper.Texture.object;
    return object != nullptr && object->IsA(cTextureResource::Class()) ? static_cast<cTextureResource*>(object)->Texture()
                                                                        : nullptr;
}

void Hide(c3DNode& node, bool hidden)
{
    // A travel stop hides the node, and each change also marks the node's flags dirty.
    node.SetTravelStop(hidden);
    node.MarkDirty(k3DNodeFlagsChanged);
}

// A colour byte, clamped so that a life factor above 1 cannot wrap it.
uint8_t Truncated(float value)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int32_t>(value), 0, 255));
}

}  // namespace

mat4x3 ModelParticleMatrix(const cParticleRecord& record, const mat4x3& emitterMatrix)
{
    // The negated roll becomes a turn about the vertical axis, so columns 0 and 2 stay in the x-z
    // plane. Example: roll 0.5 gives column 0 = (cos 0.5, 0, sin 0.5).
    const float c = std::cos(-record.Roll.Angle);
    const float s = std::sin(-record.Roll.Angle);
    mat4x3 turn = kMat4x3Identity;
    Mat4x3SetColumn(turn, 0, float3{c, 0.0f, -s});
    Mat4x3SetColumn(turn, 2, float3{s, 0.0f, c});
    // Only the emitter's rotation is used: its translation is cleared, and the position column is
    // set from the particle at the end.
    mat4x3 rotation = emitterMatrix;
    Mat4x3SetColumn(rotation, 3, float3{});
    mat4x3 m = Mat4x3Multiply(rotation, turn);
    // Width scales both horizontal axes and height the vertical one. With an identity emitter,
    // width 2 and height 3 give column 0 a length of 2 and column 1 = (0, 3, 0).
    Mat4x3SetColumn(m, 0, Mat4x3Column(m, 0) * record.Size.Width);
    Mat4x3SetColumn(m, 1, Mat4x3Column(m, 1) * record.Size.Height);
    Mat4x3SetColumn(m, 2, Mat4x3Column(m, 2) * record.Size.Width);
    Mat4x3SetColumn(m, 3, record.Pos.Position);
    return m;
}

void cParticleDisplayState::StartModels(cSlowParticle& emitter)
{
    const cSlowParticleBase& base = *emitter.Template();
    const cParticleDisplay& part = *base.ParticleDisplay;
    c3DNode* model = ModelOf(part);
    const cEffect* effect = emitter.Effect();
    // No clones are made when the model or the effect is missing, or when the slot array cannot be
    // sized; otherwise there is one clone per capacity slot.
    if (model == nullptr || effect == nullptr || !ModelNodes.SetCount(emitter.Capacity)) {
        return;
    }
    cObject* sceneObject = effect->Scene();
    c3DScene* scene = sceneObject != nullptr && sceneObject->IsA(c3DScene::Class()) ? static_cast<c3DScene*>(sceneObject) : nullptr;
    // The item texture is used only under OverrideTexture; dressing also runs when a material
    // preset is named.
    c3DTexture* texture = part.OverrideTexture ? ItemTexture(base) : nullptr;
    const bool dress = part.OverrideTexture || !part.MaterialPreset.IsEmpty();
    for (int32_t slot = 0; slot < ModelNodes.Count(); ++slot) {
        cObject* clone = nullptr;
        CloneObjectShared(model, 0, clone);
        c3DNode* node = static_cast<c3DNode*>(clone);
        // A slot that already holds a node releases it first, so a repeated call replaces the
        // clones.
        if (ModelNodes[slot] != nullptr) {
            ModelNodes[slot]->Release();
        }
        ModelNodes[slot] = node;
        // A failed clone leaves its slot null, and UpdateModels and ReleaseModels skip null slots.
        if (node == nullptr) {
            continue;
        }
        // Each clone gets its colour storage and starts hidden before it joins the scene.
        node->AddStorageProperty(k3DStorageModelColor, true);
        Hide(*node, true);
        if (dress) {
            node->MakeSubMeshesUnique(true);
            DressClone(*node, texture, part.MaterialPreset);
        }
        node->SetScene(scene);
        node->Init();
    }
}

void cParticleDisplayState::UpdateModels(cSlowParticle& emitter)
{
    const cSlowParticleBase& base = *emitter.Template();
    const cEffect* effect = emitter.Effect();
    // The fluid is used only when it works with physics objects. Its objects then decide
    // visibility, and dead slots queue their object's removal.
    const cParticleFluid* fluid = emitter.Fluid != nullptr && emitter.Fluid->UsesObjects() ? emitter.Fluid.get() : nullptr;
    // Every clone is hidden while the effect is hidden or no instance counts.
    const bool visible = InstanceCount >= 1 && effect != nullptr && effect->Visible;
    // The local matrix of a physical-object particle's clone is left alone here.
    const bool carried = base.ParticlePos->Type == kParticlePosPhysicalObject;
    // The loop is bounded by both arrays, so a particle list shorter than the clone list stops it
    // early.
    for (int32_t slot = 0; slot < ModelNodes.Count() && slot < emitter.Particles.Count(); ++slot) {
        c3DNode* node = ModelNodes[slot];
        if (node == nullptr) {
            continue;
        }
        const cParticleRecord& record = emitter.Particles[slot];
        if (!record.LifeTime.Alive) {
            Hide(*node, true);
            if (fluid != nullptr) {
                emitter.Fluid->QueueRemoveObject(slot);
            }
            continue;
        }
        const cColor& colour = record.Color.Color;
        // h folds together the emitter fade, the life factor and alpha. Example: colour (200, 100,
        // 50, 255) at fade 1 and life factor 1 gives (200/255, 100/255, 50/255, 1). Additive
        // emitters store alpha 0.
        const float h = emitter.Fade * record.LifeTime.LifeFactor * static_cast<float>(colour.channel[3]) / 255.0f;
        const float4 value{Truncated(colour.channel[0] * h) / 255.0f, Truncated(colour.channel[1] * h) / 255.0f,
                           Truncated(colour.channel[2] * h) / 255.0f,
                           emitter.Additive ? 0.0f : Truncated(h * 255.0f) / 255.0f};
        // A fluid slot also stays hidden until its physics object exists.
        Hide(*node, !visible || (fluid != nullptr && !fluid->HasObject(slot)));
        node->SetStorageValue(k3DStorageModelColor, value, true);
        if (!carried) {
            node->SetLocalMatrix(ModelParticleMatrix(record, emitter.EmitMatrix));
        }
    }
}

void cParticleDisplayState::ReleaseModels()
{
    // Each clone is hidden and detached from the scene before its reference is released; the array
    // is then emptied.
    for (c3DNode*& node : ModelNodes) {
        if (node != nullptr) {
            Hide(*node, true);
            node->SetScene(nullptr);
            node->Release();
            node = nullptr;
        }
    }
    ModelNodes.SetCount(0);
}
