/*
 * Implements the emitter template. The constructor makes one part of each family at its default
 * kind through the Make helpers, each set-type operation remakes a single part, and the destructor
 * destroys the parts after removing the template from the effect server's display batches.
 * GetDuration, FitCurvesToLifeTime and Validate all dereference parts, so they first ask
 * HasAllParts and, when a part is missing, give 0, do nothing, or skip the emitter's own rules.
 * MaxLifeTime can measure a sub-effect, so a per-thread depth counter bounds how deep those
 * measurements nest. Validate and CheckSubEffects share IsSoundHierarchy, which walks sub-effect
 * templates with a path of emitter templates to find one that leads back to itself.
 */
#include "engine/effects/particle/slow_particle_base.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_inherited.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/effects/effect_server.h"

BRISOLT_REGISTER_CLASS(cSlowParticleBase);

namespace {

// Sub-effects measured inside one another on this thread: a hierarchy that leads back to
// itself is cut here instead of measuring for ever.
constexpr int32_t kMaxSubEffectDepth = 16;
// Kept per thread, so measurements on different threads each count their own depth; it is raised
// only while a measurement descends into a sub-effect.
thread_local int32_t s_subEffectDepth = 0;

// Destroys a part that exists and nulls the member so the pointer cannot be used after Destroy; a
// null part is skipped.
template <typename Part>
void ReleasePart(Part*& part)
{
    if (part != nullptr) {
        part->Destroy();
        part = nullptr;
    }
}

}  // namespace

// Declares the family properties in pairs. Each type is an enum property whose setter is the
// matching set-type operation, and it is declared just before the part's pointer property, so
// assigning a type makes the part of that kind.
void cSlowParticleBase::DeclareProperties(cClassRecord& record)
{
    using C = cSlowParticleBase;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyInherited>("Name", &record);
    // The Name inherited from the item template carries the hidden attribute; when the declaration
    // yields the property, that attribute is removed so Name shows.
    if (cProperty* name = declare.Property()) {
        name->Attributes().Remove(kPropAttrHidden);
    }
    declare.Add<cPropertyEnum>("ParticleDisplayType", &C::ParticleDisplayType, &C::SetParticleDisplayType)
        .Attribute<ecParticleDisplayType>();
    declare.Add<cPropertyMPtr>("ParticleDisplay", &C::ParticleDisplay);
    declare.Add<cPropertyEnum>("EmitShapeType", &C::EmitShapeType, &C::SetEmitShapeType).Attribute<ecEmitShapeType>();
    declare.Add<cPropertyMPtr>("EmitShape", &C::EmitShape);
    declare.Add<cPropertyEnum>("EmitTimerType", &C::EmitTimerType, &C::SetEmitTimerType).Attribute<ecEmitTimerType>();
    declare.Add<cPropertyMPtr>("EmitTimer", &C::EmitTimer);
    declare.Add<cPropertyEnum>("ParticleLifeTimeType", &C::ParticleLifeTimeType, &C::SetParticleLifeTimeType)
        .Attribute<ecParticleLifeTimeType>();
    declare.Add<cPropertyMPtr>("ParticleLifeTime", &C::ParticleLifeTime);
    declare.Add<cPropertyEnum>("ParticleUVType", &C::ParticleUVType, &C::SetParticleUVType)
        .Attribute<ecParticleUVType>();
    declare.Add<cPropertyMPtr>("ParticleUV", &C::ParticleUV);
    declare.Add<cPropertyEnum>("ParticleSizeType", &C::ParticleSizeType, &C::SetParticleSizeType)
        .Attribute<ecParticleSizeType>();
    declare.Add<cPropertyMPtr>("ParticleSize", &C::ParticleSize);
    declare.Add<cPropertyEnum>("ParticleColorType", &C::ParticleColorType, &C::SetParticleColorType)
        .Attribute<ecParticleColorType>();
    declare.Add<cPropertyMPtr>("ParticleColor", &C::ParticleColor);
    declare.Add<cPropertyEnum>("ParticlePosType", &C::ParticlePosType, &C::SetParticlePosType)
        .Attribute<ecParticlePosType>();
    declare.Add<cPropertyMPtr>("ParticlePos", &C::ParticlePos);
    declare.Add<cPropertyEnum>("ParticleRollType", &C::ParticleRollType, &C::SetParticleRollType)
        .Attribute<ecParticleRollType>();
    declare.Add<cPropertyMPtr>("ParticleRoll", &C::ParticleRoll);
    declare.Add<cPropertyEnum>("ParticleAxisType", &C::ParticleAxisType, &C::SetParticleAxisType)
        .Attribute<ecParticleAxisType>();
    declare.Add<cPropertyMPtr>("ParticleAxis", &C::ParticleAxis);
    declare.Add<cPropertyEnum>("EmitOrientationType", &C::EmitOrientationType, &C::SetEmitOrientationType)
        .Attribute<ecEmitOrientationType>();
    declare.Add<cPropertyMPtr>("EmitOrientation", &C::EmitOrientation);
}

cSlowParticleBase::cSlowParticleBase()
{
    MakeParticleDisplay(ParticleDisplayType, kParticleDisplaySprite, ParticleDisplay);
    // Matches the geometry kind to the sprite display made above and rebuilds the material for it,
    // as SetParticleDisplayType does for every display kind that has a geometry.
    DisplayWrapper.SpriteSpanHack = kDisplaySprite;
    DisplayWrapper.BuildMaterial();
    MakeEmitShape(EmitShapeType, kEmitShapeSpraySimple, EmitShape);
    MakeEmitTimer(EmitTimerType, kEmitTimerAllAtStart, EmitTimer);
    MakeParticleLifeTime(ParticleLifeTimeType, kParticleLifeSimple, ParticleLifeTime);
    MakeParticleUV(ParticleUVType, kParticleUVSimple, ParticleUV);
    MakeParticleSize(ParticleSizeType, kParticleSizeSimple, ParticleSize);
    MakeParticleColor(ParticleColorType, kParticleColorSimple, ParticleColor);
    MakeParticlePos(ParticlePosType, kParticlePosSimple, ParticlePos);
    MakeParticleRoll(ParticleRollType, kParticleRollSimple, ParticleRoll);
    MakeParticleAxis(ParticleAxisType, kParticleAxisMoveDir, ParticleAxis);
    MakeEmitOrientation(EmitOrientationType, kEmitOrientationFree, EmitOrientation);
}

cSlowParticleBase::~cSlowParticleBase()
{
    // Runs before any part is destroyed, while the display part still exists.
    cEffectServer::RemoveDisplayBatch(this);
    ReleasePart(EmitOrientation);
    ReleasePart(ParticleAxis);
    ReleasePart(ParticleRoll);
    ReleasePart(ParticlePos);
    ReleasePart(ParticleColor);
    ReleasePart(ParticleSize);
    ReleasePart(ParticleUV);
    ReleasePart(ParticleLifeTime);
    ReleasePart(EmitTimer);
    ReleasePart(EmitShape);
    ReleasePart(ParticleDisplay);
}

void cSlowParticleBase::SetParticleDisplayType(int32_t value)
{
    MakeParticleDisplay(ParticleDisplayType, value, ParticleDisplay);
    // A refused value leaves ParticleDisplayType unchanged, so an inequality means no part of that
    // kind was made, and the geometry kind and material stay as they were.
    if (ParticleDisplayType != value) {
        return;
    }
    int32_t geometry = kDisplayNone;
    switch (value) {
    case kParticleDisplaySprite: geometry = kDisplaySprite; break;
    case kParticleDisplaySpan: geometry = kDisplaySpan; break;
    case kParticleDisplayOrtho: geometry = kDisplayOrtho; break;
    case kParticleDisplaySpanCentred: geometry = kDisplaySpanCentred; break;
    // Any other display kind, such as Model, keeps the previous geometry kind; after Span then
    // Model, SpriteSpanHack is still kDisplaySpan.
    default: return;
    }
    DisplayWrapper.SpriteSpanHack = geometry;
    DisplayWrapper.BuildMaterial();
}

void cSlowParticleBase::SetEmitShapeType(int32_t value)
{
    MakeEmitShape(EmitShapeType, value, EmitShape);
}

void cSlowParticleBase::SetEmitTimerType(int32_t value)
{
    MakeEmitTimer(EmitTimerType, value, EmitTimer);
}

void cSlowParticleBase::SetParticleLifeTimeType(int32_t value)
{
    MakeParticleLifeTime(ParticleLifeTimeType, value, ParticleLifeTime);
}

void cSlowParticleBase::SetParticleUVType(int32_t value)
{
    MakeParticleUV(ParticleUVType, value, ParticleUV);
}

void cSlowParticleBase::SetParticleSizeType(int32_t value)
{
    MakeParticleSize(ParticleSizeType, value, ParticleSize);
}

void cSlowParticleBase::SetParticleColorType(int32_t value)
{
    MakeParticleColor(ParticleColorType, value, ParticleColor);
}

void cSlowParticleBase::SetParticlePosType(int32_t value)
{
    MakeParticlePos(ParticlePosType, value, ParticlePos);
}

void cSlowParticleBase::SetParticleRollType(int32_t value)
{
    MakeParticleRoll(ParticleRollType, value, ParticleRoll);
}

void cSlowParticleBase::SetParticleAxisType(int32_t value)
{
    MakeParticleAxis(ParticleAxisType, value, ParticleAxis);
}

void cSlowParticleBase::SetEmitOrientationType(int32_t value)
{
    MakeEmitOrientation(EmitOrientationType, value, EmitOrientation);
}

bool cSlowParticleBase::HasAllParts() const
{
    return ParticleDisplay != nullptr && EmitShape != nullptr && EmitTimer != nullptr && ParticleLifeTime != nullptr &&
           ParticleUV != nullptr && ParticleSize != nullptr && ParticleColor != nullptr && ParticlePos != nullptr &&
           ParticleRoll != nullptr && ParticleAxis != nullptr && EmitOrientation != nullptr;
}

float cSlowParticleBase::MaxLifeTime(bool preview) const
{
    // Only a once-per-effect life measures the display's playable sub-effect. Any other life kind,
    // or a measurement already nested 16 deep on this thread, measures with no sub-effect, so a
    // circle of sub-effects stops being followed at that depth.
    if (ParticleLifeTime->Type != kParticleLifeEffectOnce || s_subEffectDepth >= kMaxSubEffectDepth) {
        return ::MaxLifeTime(*ParticleLifeTime, *ParticleUV, nullptr, preview);
    }
    // The counter is raised only around the nested measurement and lowered straight after, so
    // sibling measurements start from the same depth.
    ++s_subEffectDepth;
    const float seconds = ::MaxLifeTime(*ParticleLifeTime, *ParticleUV, ParticleDisplay->PlayableSubEffect(), preview);
    --s_subEffectDepth;
    return seconds;
}

float cSlowParticleBase::GetDuration(bool preview) const
{
    // MaxLifeTime is reached only when every part exists, because it dereferences the life-time,
    // UV and display parts.
    return HasAllParts() ? EmitTimer->GetDuration(preview, MaxLifeTime(preview)) : 0.0f;
}

void cSlowParticleBase::FitCurvesToLifeTime()
{
    if (!HasAllParts()) {
        return;
    }
    // The length is measured in preview mode. With a 4 s life, each curve below ends with its last
    // key at 4; curves not listed, such as the life-time alpha curve and the timer's density
    // curve, keep their time axis.
    const float length = MaxLifeTime(true);
    ParticleSize->SimpleCurve.RescaleToLength(length);
    ParticleSize->GeneralCurve.RescaleToLength(length);
    ParticleColor->ColorCurve.RescaleToLength(length);
    ParticlePos->TangentialAcceleration.RescaleToLength(length);
    ParticlePos->VerticalAcceleration.RescaleToLength(length);
    ParticlePos->PosCurve.RescaleToLength(length);
    ParticleRoll->AccelCurve.RescaleToLength(length);
}

void cSlowParticleBase::FlushSharedDisplay()
{
    if (ParticleDisplay != nullptr) {
        ParticleDisplay->FlushShared();
    }
}

void cSlowParticleBase::ReleaseSharedDisplay()
{
    if (ParticleDisplay != nullptr) {
        ParticleDisplay->ReleaseShared();
    }
}

bool cSlowParticleBase::Validate(cString& problems) const
{
    bool valid = cEffectItemBase::Validate(problems);
    // Without every part the emitter's rules cannot be checked, so only the item template's result
    // is returned.
    if (!HasAllParts()) {
        return valid;
    }
    // Appends the message and marks the template invalid without stopping, so several problems are
    // reported together in one string.
    auto fail = [&](const char* message) {
        problems.AppendCStr(message);
        valid = false;
    };
    if (IsEndlessEmission() && IsEndlessLife()) {
        fail("infinite emit and particle life time. ");
    }
    const cParticleDisplay& display = *ParticleDisplay;
    if (display.Type == kParticleDisplayModel && !display.HasModel()) {
        fail("no model set. ");
    }
    if (display.Type == kParticleDisplayEffect) {
        if (display.Effect.object == nullptr) {
            fail("no sub-effect set for display. ");
        } else if (const cEffectBase* subEffect = display.SubEffect()) {
            cArray<const cSlowParticleBase*> path;
            // The path starts with this template, so a sub-effect that contains it again counts as
            // an anomaly; passing true also runs each reached item's own Validate.
            path.PushBack(this);
            if (!IsSoundHierarchy(*subEffect, path, true)) {
                fail("anomaly in sub-effect hierarchy. ");
            }
        }
    }
    // A once-per-effect life needs the display's Effect reference even when the display is not of
    // the Effect kind.
    if (ParticleLifeTime->Type == kParticleLifeEffectOnce && display.Effect.object == nullptr) {
        fail("no sub-effect set for lifetime. ");
    }
    if (ParticlePos->Type == kParticlePosPhysicalObject && !display.HasModel()) {
        fail("physical object pos allowed only for model display. ");
    }
    return valid;
}

void cSlowParticleBase::CheckSubEffects()
{
    if (ParticleDisplay == nullptr) {
        return;
    }
    const cEffectBase* subEffect = ParticleDisplay->SubEffect();
    cArray<const cSlowParticleBase*> path;
    path.PushBack(this);
    // Uses the same walk as Validate but without validating items. The flag is recomputed on every
    // call, and it is false for any display that is not Effect or has no sub-effect.
    ParticleDisplay->SubEffectsCyclic =
        ParticleDisplay->Type == kParticleDisplayEffect && subEffect != nullptr && !IsSoundHierarchy(*subEffect, path, false);
}

bool cSlowParticleBase::IsSoundHierarchy(const cEffectBase& effect, cArray<const cSlowParticleBase*>& path, bool validate)
{
    // Depth-first over the enabled, non-null items. Example: emitter A shows an effect holding
    // emitter B, and B shows A's effect; with path {A}, B is pushed, A is found on the path, and
    // the result is false. The push and pop around the recursion let sibling items see the same
    // path.
    for (int32_t i = 0; i < effect.Items().Count(); ++i) {
        const cEffectItemBase* item = effect.Items()[i];
        if (item == nullptr || !item->Enabled) {
            continue;
        }
        if (item->IsA(cSlowParticleBase::Class())) {
            const auto* emitter = static_cast<const cSlowParticleBase*>(item);
            if (path.IndexOf(emitter) >= 0) {
                return false;
            }
            const cParticleDisplay* display = emitter->ParticleDisplay;
            const cEffectBase* subEffect =
                display != nullptr && display->Type == kParticleDisplayEffect ? display->SubEffect() : nullptr;
            if (subEffect != nullptr) {
                path.PushBack(emitter);
                const bool sound = IsSoundHierarchy(*subEffect, path, validate);
                path.PopBack();
                if (!sound) {
                    return false;
                }
            }
        }
        // With validate set, every item is checked, emitter or not; its messages go to this
        // throwaway string, and only the result counts.
        cString scratch;
        if (validate && !item->Validate(scratch)) {
            return false;
        }
    }
    return true;
}
