#include "engine/effects/particle/particle_display.h"

#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_global_ptr.h"
#include "engine/core/reflection/property_scalar.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/core/resources/resource.h"
#include "engine/effects/particle/particle_part.h"
#include "engine/effects/particle/slow_particle.h"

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

void cParticleDisplay::Init()
{
    cEffectItemBaseComponent::Init();
    if (!Contracted) {
        return;
    }
    const cObject* item = Owner.Get();
    const cObject* wrapper = item != nullptr ? static_cast<const cEffectItemBase*>(item)->Owner.Get() : nullptr;
    const cObject* effect = wrapper != nullptr ? static_cast<const cEffectBaseItemsWrapper*>(wrapper)->Owner.Get() : nullptr;
    const bool halfRate = effect != nullptr && static_cast<const cEffectBase*>(effect)->HalfFPS;
    const bool quads = Type == kParticleDisplaySprite || Type == kParticleDisplaySpan || Type == kParticleDisplaySpanCentred;
    Contracted = quads && !halfRate;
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
    const cClassRecord* kind =
        KindClass<cSpriteParticleDisplay, cSpanParticleDisplay, cOrthoParticleDisplay, cModelParticleDisplay,
                  cEffectParticleDisplay, cSpanParticleDisplay>(value);
    MakeParticlePart(type, value, member, kind);
}

void cParticleDisplayState::BuildVertices(cSlowParticle& emitter, float fade)
{
    const cParticleDisplay& part = *emitter.Template()->ParticleDisplay;
    const bool quads = part.Type != kParticleDisplayModel && part.Type != kParticleDisplayEffect;
    InstanceCount = 0;
    int32_t living = 0;
    for (const cParticleRecord& record : emitter.Particles) {
        if (!record.LifeTime.Alive) {
            continue;
        }
        ++living;
        if (!quads || record.LifeTime.LifeFactor * fade > 0.0f) {
            ++InstanceCount;
        }
    }
    if (living == 0 && !emitter.IsLooping()) {
        emitter.Finished = true;
        InstanceCount = 0;
    }
}
