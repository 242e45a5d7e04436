/*
 * Implements the display part and the emitter's state for it. The part decides in Init whether its
 * quads stay contracted. A contracted part owns one shared node and instance buffer:
 * BuildSharedGeometry makes them, every emitter of the template fills them in BuildVertices,
 * FlushShared commits them each frame and ReleaseShared drops them. Each emitter's
 * cParticleDisplayState runs Start at emitter start and Prepare once the effect's model exists. It
 * then runs BuildVertices after the steps, and Update on the main thread to commit its own quads
 * or drive sub-effects. Release ends it.
 */
#include "engine/effects/particle/particle_display.h"

#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/core/resources/resource.h"
#include "engine/effects/effect_server.h"
#include "engine/effects/particle/particle_part.h"
#include "engine/effects/particle/slow_particle.h"
#include "engine/effects/particle_model_node.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/scene/node/three_d_node.h"

BRISOLT_REGISTER_CLASS(ecParticleDisplayType);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cParticleDisplay);
BRISOLT_REGISTER_CLASS(cSpriteParticleDisplay);
BRISOLT_REGISTER_CLASS(cSpanParticleDisplay);
BRISOLT_REGISTER_CLASS(cOrthoParticleDisplay);
BRISOLT_REGISTER_CLASS(cModelParticleDisplay);
BRISOLT_REGISTER_CLASS(cEffectParticleDisplay);

void ecParticleDisplayType::Fill(cObject*)
{
    static constexpr const char16_t* kNames[] = {u"Sprite", u"Span",   u"Ortho-Axial",
                                                 u"Model",  u"Effect", u"Span - centered"};
    // The names are in enum order, so "Span - centered" is value 5, after "Effect".
    FillEnumeration(*this, kNames, 6);
}

void cParticleDisplay::DeclareProperties(cClassRecord& record)
{
    using C = cParticleDisplay;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyEnum>("Type", &C::Type).Attribute<ecParticleDisplayType>().Flag(kPropAttrHidden);
    declare.Add<cPropertyGPtr>("Model", &C::Model)
        .Attribute<cAttributeClass>("cModelResource", kPropAttrReferencedClass)
        .FileFilter("Model files (mds)|*.mds")
        .Flag(kPropAttrResourceByName)
        .Flag(kPropAttrHidden);
    declare.Add<cPropertyGPtr>("Effect", &C::Effect)
        .Attribute<cAttributeClass>("cEffectResource", kPropAttrReferencedClass)
        .FileFilter("Effect Base Files (*.fxb)|*.fxb")
        .Flag(kPropAttrResourceByName)
        .Flag(kPropAttrHidden);
    declare.Add<cPropertyBool>("OverrideTexture", &C::OverrideTexture)
        .Help("Override texture for all submeshes with effect item texture");
    declare.Add<cPropertyString>("MaterialPreset", &C::MaterialPreset)
        .Help("Override material preset for all submeshes");
    declare.Add<cPropertyBool>("Contracted", &C::Contracted).Help("Contract all instances in a single common submesh");
}

void cModelParticleDisplay::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"Model"});
}

void cEffectParticleDisplay::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"Effect"});
}

namespace {

// A shared buffer holds 64 times one emitter's capacity. With a capacity of 256 that is 16384
// instances a frame for all emitters of the template together; BuildVertices drops any beyond
// that.
constexpr int32_t kSharedInstancesPerParticle = 64;
// An "EffectOnce" particle starts its sub-effect only while it is younger than two 60 Hz frames. A
// sub-effect that finishes is therefore not started again later in the particle's life.
constexpr float kEffectOnceStartSeconds = 2.0f / 60.0f;

cEffectItemBase* OwningItem(const cParticleDisplay& part)
{
    cObject* item = part.Owner.Get();
    return item != nullptr && item->IsA(cEffectItemBase::Class()) ? static_cast<cEffectItemBase*>(item) : nullptr;
}

const cEffectBase* OwningEffect(const cParticleDisplay& part)
{
    const cEffectItemBase* item = OwningItem(part);
    // Walks from part to item to items wrapper to effect. The wrapper is cast without a type
    // check, and any null link gives null.
    const cObject* wrapper = item != nullptr ? item->Owner.Get() : nullptr;
    const cObject* effect = wrapper != nullptr ? static_cast<const cEffectBaseItemsWrapper*>(wrapper)->Owner.Get() : nullptr;
    return effect != nullptr && effect->IsA(cEffectBase::Class()) ? static_cast<const cEffectBase*>(effect) : nullptr;
}

}  // namespace

cParticleDisplay::~cParticleDisplay()
{
    ReleaseShared();
}

void cParticleDisplay::Init()
{
    cEffectItemBaseComponent::Init();
    // Contracted is only ever cleared here. A part not set to contract is left alone. A part set
    // to contract keeps it only for sprites and spans of an effect not at half rate, and a missing
    // owning effect counts as full rate.
    if (!Contracted) {
        return;
    }
    const cEffectBase* effect = OwningEffect(*this);
    const bool halfRate = effect != nullptr && effect->HalfFPS;
    const bool quads = Type == kParticleDisplaySprite || Type == kParticleDisplaySpan || Type == kParticleDisplaySpanCentred;
    Contracted = quads && !halfRate;
}

void cParticleDisplay::BuildSharedGeometry(int32_t particleCapacity)
{
    cEffectItemBase* item = OwningItem(*this);
    const cEffectBase* effect = OwningEffect(*this);
    // Nothing is built twice, and nothing is built without an owning item and effect. SharedBuilt
    // is set only at the end, so a failed node creation leaves the next Prepare to try again.
    if (SharedBuilt || item == nullptr || effect == nullptr) {
        return;
    }
    const cMainTarget* target = cMainTarget::Instance();
    SharedNode = CreateParticleModelNode(*effect, this, target != nullptr ? target->Scene() : nullptr, 1);
    if (SharedNode == nullptr) {
        return;
    }
    cEffectServer::AddDisplayBatch(item);
    SharedNode->SetState(k3DNodeBoxValid, false);
    SharedNode->MarkDirty(k3DNodeFlagsChanged);
    SharedNode->SetLocalMatrix(kMat4x3Identity);
    SharedCapacity = kSharedInstancesPerParticle * particleCapacity;
    SharedQuads.Create(*SharedNode, SharedCapacity, *item);
    SharedBuilt = true;
}

void cParticleDisplay::FlushShared()
{
    if (!SharedBuilt) {
        return;
    }
    std::lock_guard<std::mutex> hold(SharedLock);
    // The node is drawn only when some emitter mapped the buffer this frame and wrote at least one
    // instance; otherwise it is stopped and its count is zeroed. Clearing the mapping and the
    // count makes the first emitter of the next frame lock the buffer afresh.
    const bool drawn = SharedMapping != nullptr && SharedInstanceCount > 0;
    SharedNode->SetTravelStop(!drawn);
    if (drawn) {
        SharedQuads.Unlock(SharedInstanceCount);
    } else {
        SharedQuads.SetInstanceCount(0);
    }
    SharedInstanceCount = 0;
    SharedMapping = nullptr;
}

void cParticleDisplay::ReleaseShared()
{
    // Clearing SharedBuilt lets BuildSharedGeometry make everything anew.
    SharedQuads.Release();
    if (SharedNode != nullptr) {
        SharedNode->SetTravelStop(true);
        SharedNode->SetScene(nullptr);
        SharedNode->Release();
        SharedNode = nullptr;
    }
    SharedMapping = nullptr;
    SharedInstanceCount = 0;
    SharedBuilt = false;
}

void cParticleDisplay::TakeOver(const cParticleDisplay* old)
{
    if (old == nullptr) {
        return;
    }
    OverrideTexture = old->OverrideTexture;
    MaterialPreset = old->MaterialPreset;
}

const cEffectBase* cParticleDisplay::SubEffect() const
{
    cGlobalObject* target = Effect.object;
    if (target == nullptr || !target->IsA(cResource::Class())) {
        return nullptr;
    }
    cObject* content = static_cast<cResource*>(target)->GetContent();
    if (content == nullptr || !content->IsA(cEffectBase::Class())) {
        return nullptr;
    }
    return static_cast<const cEffectBase*>(content);
}

void MakeParticleDisplay(int32_t& type, int32_t value, cParticleDisplay*& member)
{
    // Both span kinds, values 1 and 5, make a cSpanParticleDisplay.
    const cClassRecord* kind =
        KindClass<cSpriteParticleDisplay, cSpanParticleDisplay, cOrthoParticleDisplay, cModelParticleDisplay,
                  cEffectParticleDisplay, cSpanParticleDisplay>(value);
    MakeParticlePart(type, value, member, kind);
}

void cParticleDisplayState::Start(cSlowParticle& emitter)
{
    const int32_t type = emitter.Template()->ParticleDisplay->Type;
    if (type == kParticleDisplayEffect) {
        // The slots start empty; Update plays a sub-effect into each slot while its particle
        // lives.
        Effects.SetCount(emitter.Capacity);
    } else if (type == kParticleDisplayModel) {
        StartModels(emitter);
    }
}

void cParticleDisplayState::Prepare(cSlowParticle& emitter)
{
    const cSlowParticleBase& base = *emitter.Template();
    cParticleDisplay& part = *base.ParticleDisplay;
    const cEffect* effect = emitter.Effect();
    // Model and effect kinds, and an emitter with no capacity, need no quads. The SubMesh check
    // makes the emitter's own quads only once, after the effect's model exists.
    if (!part.DrawsQuads() || emitter.Capacity == 0) {
        return;
    }
    if (part.Contracted) {
        part.BuildSharedGeometry(emitter.Capacity);
    } else if (effect != nullptr && effect->Model() != nullptr && Quads.SubMesh() == nullptr) {
        Quads.Create(*effect->Model(), emitter.Capacity, base);
    }
}

void cParticleDisplayState::BuildVertices(cSlowParticle& emitter, float fade)
{
    cParticleDisplay& part = *emitter.Template()->ParticleDisplay;
    const bool quads = part.DrawsQuads();
    const bool span = part.Type == kParticleDisplaySpan || part.Type == kParticleDisplaySpanCentred;
    const bool shared = quads && part.Contracted && part.SharedBuilt;
    std::unique_lock<std::mutex> hold;
    uint8_t* out = nullptr;
    int32_t* counter = &InstanceCount;
    int32_t capacity = Quads.Capacity();
    // For a contracted part the lock is held across the whole loop, so emitters on other job
    // threads cannot interleave writes with this count. The first of them in a frame maps the
    // buffer, and it stays mapped until FlushShared.
    if (shared) {
        hold = std::unique_lock<std::mutex>(part.SharedLock);
        if (part.SharedMapping == nullptr) {
            part.SharedMapping = part.SharedQuads.Lock();
        }
        out = part.SharedMapping;
        counter = &part.SharedInstanceCount;
        capacity = part.SharedCapacity;
    } else if (quads && Quads.SubMesh() != nullptr) {
        if (Mapping == nullptr) {
            Mapping = Quads.Lock();
        }
        out = Mapping;
    }
    // This reset leaves a shared counter alone, and that counter keeps adding across emitters
    // until FlushShared zeroes it.
    InstanceCount = 0;
    int32_t living = 0;
    for (const cParticleRecord& record : emitter.Particles) {
        if (!record.LifeTime.Alive) {
            continue;
        }
        ++living;
        if (!quads) {
            ++InstanceCount;
            continue;
        }
        // A particle at life factor 0.5 under a fade of 0.4 is written at visibility 0.2; zero or
        // less skips it.
        const float visibility = record.LifeTime.LifeFactor * fade;
        if (visibility <= 0.0f) {
            continue;
        }
        // Without a buffer the quads are only counted. With one, an instance goes at counter ×
        // kParticleInstanceBytes, and any instance beyond the capacity is dropped without being
        // counted.
        if (out == nullptr) {
            ++*counter;
        } else if (*counter < capacity) {
            WriteParticleInstance(out + static_cast<std::ptrdiff_t>(*counter) * kParticleInstanceBytes, record, span,
                                  visibility, emitter.Additive);
            ++*counter;
        }
    }
    // The lock is released first, so marking the emitter finished happens outside it.
    if (hold.owns_lock()) {
        hold.unlock();
    }
    // A looping emitter with nothing alive keeps running, since it emits again.
    if (living == 0 && !emitter.IsLooping()) {
        emitter.Finished = true;
        InstanceCount = 0;
    }
}

void cParticleDisplayState::Update(cSlowParticle& emitter)
{
    const cSlowParticleBase& base = *emitter.Template();
    const cParticleDisplay& part = *base.ParticleDisplay;
    cEffect* effect = emitter.Effect();
    if (part.Type == kParticleDisplayModel) {
        UpdateModels(emitter);
        return;
    }
    if (part.Type == kParticleDisplayEffect) {
        const cEffectBase* subEffect = part.PlayableSubEffect();
        cEffectServer* server = cEffectServer::Instance();
        const bool startOnce = base.ParticleLifeTime->Type == kParticleLifeEffectOnce;
        // The slots go up to the shorter of the slot and record arrays. A dead particle's
        // sub-effect is killed and its slot cleared.
        for (int32_t slot = 0; slot < Effects.Count() && slot < emitter.Particles.Count(); ++slot) {
            const cParticleRecord& record = emitter.Particles[slot];
            auto* running = static_cast<cEffect*>(Effects[slot].Get());
            if (!record.LifeTime.Alive) {
                if (running != nullptr) {
                    running->Kill();
                    Effects[slot] = nullptr;
                }
                continue;
            }
            // The sub-effect takes the emitter's orientation, with the particle's position as its
            // translation.
            mat4x3 m = emitter.EmitMatrix;
            Mat4x3SetColumn(m, 3, record.Pos.Position);
            // A live sub-effect is moved. A missing, finished or killed one is replaced only with
            // a playable template, a server and an owning effect, and for "EffectOnce" only in the
            // first two frames of age.
            if (running != nullptr && !running->Finished && !running->Killed) {
                running->SetMatrix(m);
            } else if (subEffect != nullptr && server != nullptr && effect != nullptr &&
                       (record.LifeTime.Age < kEffectOnceStartSeconds || !startOnce)) {
                // Templates are shared read-only data; playing one changes nothing in it.
                Effects[slot] = server->Play(const_cast<cEffectBase*>(subEffect), m, effect->Scene(), cString());
            }
        }
        return;
    }
    // Contracted quads are committed by FlushShared, not here.
    if (!part.DrawsQuads() || part.Contracted || Quads.SubMesh() == nullptr) {
        return;
    }
    // A visible emitter commits the instances written into its mapping, and an invisible or empty
    // one draws none. A visible one whose buffer was not mapped this frame is left as it is.
    const bool visible = InstanceCount >= 1 && effect != nullptr && effect->Visible;
    if (visible && Mapping != nullptr) {
        Quads.Unlock(InstanceCount);
        Mapping = nullptr;
    } else if (!visible) {
        Quads.SetInstanceCount(0);
    }
}

void cParticleDisplayState::SetPaused(bool paused, bool keepVisible)
{
    for (int32_t slot = 0; slot < Effects.Count(); ++slot) {
        if (auto* running = static_cast<cEffect*>(Effects[slot].Get())) {
            running->SetPaused(paused, keepVisible);
        }
    }
}

void cParticleDisplayState::Release()
{
    Quads.Release();
    Mapping = nullptr;
    for (int32_t slot = 0; slot < Effects.Count(); ++slot) {
        if (auto* running = static_cast<cEffect*>(Effects[slot].Get())) {
            running->Kill();
        }
    }
    // The killed sub-effects are dropped from their slots before the model clones go.
    Effects.SetCount(0);
    ReleaseModels();
}
