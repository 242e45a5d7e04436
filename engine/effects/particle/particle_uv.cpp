/*
 * Registers the UV part and its three kinds, declares their grid and animation properties and
 * tracks each particle's frame. Emit picks the start frame and fills Output with rows, columns,
 * frame and 0. Update steps only sprite animations. At a rate of 60 it moves one whole frame per
 * tick; at any other rate it moves a fractional position. It wraps at the frame count and sets
 * Completed, which the emitter hands to the lifetime part.
 */
#include "engine/effects/particle/particle_uv.h"

#include "engine/core/object/random.h"
#include "engine/core/reflection/property_enum.h"
#include "engine/core/reflection/property_float.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/effects/particle/particle_part.h"

#include <algorithm>
#include <cstdint>

BRISOLT_REGISTER_CLASS(ecParticleUVType);
BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cParticleUV);
BRISOLT_REGISTER_CLASS(cSimpleParticleUV);
BRISOLT_REGISTER_CLASS(cRandomFrameParticleUV);
BRISOLT_REGISTER_CLASS(cSpriteAnimParticleUV);

void ecParticleUVType::Fill(cObject*)
{
    static constexpr const char16_t* kNames[] = {u"Simple", u"Random frame", u"Sprite anim"};
    FillEnumeration(*this, kNames, 3);
}

void cParticleUV::DeclareProperties(cClassRecord& record)
{
    using C = cParticleUV;
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyEnum>("Type", &C::Type).Attribute<ecParticleUVType>().Flag(kPropAttrHidden);
    declare.Add<cPropertyInt>("TextureColumns", &C::TextureColumns)
        .Help("Columns of texture frame grid")
        .Range(1, 100)
        .Flag(kPropAttrHidden);
    declare.Add<cPropertyInt>("TextureRows", &C::TextureRows)
        .Help("Rows of texture frame grid")
        .Range(1, 100)
        .Flag(kPropAttrHidden);
    declare.Add<cPropertyFloat>("StartFrameRandom", &C::StartFrameRandom)
        .Help("Randomize sprite anim start frame")
        .Range(0, 1)
        .Flag(kPropAttrHidden);
    EditorRange(declare, 0, 1);
    declare.Add<cPropertyInt>("FrameRate", &C::FrameRate).Help("Sprite anim playing frame rate").Flag(kPropAttrHidden);
}

void cRandomFrameParticleUV::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"TextureColumns", "TextureRows"});
}

void cSpriteAnimParticleUV::DeclareProperties(cClassRecord& record)
{
    ShowInherited(record, {"TextureColumns", "TextureRows", "StartFrameRandom", "FrameRate"});
}

void cParticleUV::TakeOver(const cParticleUV* old)
{
    if (old == nullptr) {
        return;
    }
    TextureColumns = old->TextureColumns;
    TextureRows = old->TextureRows;
    StartFrameRandom = old->StartFrameRandom;
    FrameRate = old->FrameRate;
}

int32_t cParticleUV::FrameCount() const
{
    // The product is taken in 64 bits and clamped, so two large grid sizes cannot overflow the
    // int32 result.
    const int64_t frames = int64_t{Columns()} * Rows();
    return static_cast<int32_t>(std::min<int64_t>(frames, INT32_MAX));
}

void MakeParticleUV(int32_t& type, int32_t value, cParticleUV*& member)
{
    const cClassRecord* kind =
        KindClass<cSimpleParticleUV, cRandomFrameParticleUV, cSpriteAnimParticleUV>(value);
    MakeParticlePart(type, value, member, kind);
}

void cParticleUVState::Emit(const cParticleUV& part, cRandom& random)
{
    // Reset on every Emit, since a record's slot is reused for later particles.
    Completed = false;
    UpdateWhenHidden = part.Type == kParticleUVSpriteAnim;
    if (part.Type == kParticleUVSimple) {
        // One row, one column, frame 0: the whole texture.
        Output[0] = 1.0f;
        Output[1] = 1.0f;
        Output[2] = 0.0f;
        Output[3] = 0.0f;
        return;
    }
    // Unknown kinds leave the rest of the state as the slot's last particle left it.
    if (part.Type != kParticleUVRandomFrame && part.Type != kParticleUVSpriteAnim) {
        return;
    }
    FrameCount = part.FrameCount();
    int32_t choices = FrameCount;
    if (part.Type == kParticleUVSpriteAnim) {
        const float start = part.StartFrameRandom;
        // StartFrameRandom is the fraction of the frames a start may be drawn from. For example, a
        // 4 x 4 grid with 0.5 gives 8 choices, frames 0 to 7. Values above 1 are clamped to all
        // frames, and 0 always starts at frame 0.
        choices = start > 0.0f ? static_cast<int32_t>(std::min(static_cast<float>(FrameCount) * start,
                                                                static_cast<float>(FrameCount)))
                               : 0;
    }
    // With fewer than two choices no random value is drawn. Otherwise the draw, shifted right by
    // one, is taken modulo the number of choices.
    FrameIndex = choices >= 2 ? static_cast<int32_t>((random.Next() >> 1) % static_cast<uint32_t>(choices)) : 0;
    // At exactly 60 frames per second the animation moves one whole frame per tick, so the float
    // position is only needed for other rates.
    FractionalRate = part.Type == kParticleUVSpriteAnim && part.FrameRate != 60;
    if (FractionalRate) {
        // For example, FrameRate 30 gives 0.5 frames per tick, so each frame shows for two ticks;
        // a rate of 0 or below stays on the start frame.
        FramesPerTick = part.FrameRate > 0 ? static_cast<float>(part.FrameRate) / 60.0f : 0.0f;
        FramePosition = static_cast<float>(FrameIndex);
    }
    Output[0] = static_cast<float>(part.Rows());
    Output[1] = static_cast<float>(part.Columns());
    Output[2] = FractionalRate ? FramePosition : static_cast<float>(FrameIndex);
    Output[3] = 0.0f;
}

void cParticleUVState::Update(const cParticleUV& part)
{
    if (part.Type != kParticleUVSpriteAnim) {
        return;
    }
    if (FractionalRate) {
        FramePosition += FramesPerTick;
        FrameIndex = static_cast<int32_t>(FramePosition);
    } else {
        FrameIndex += 1;
    }
    // Wrapping sets Completed for the lifetime part and drops any fraction of a frame. For
    // example, 16 frames at 1.5 per tick: position 15.0 becomes 16.5, which wraps to frame 0 and
    // position 0.0.
    if (FrameIndex >= FrameCount) {
        Completed = true;
        FrameIndex %= FrameCount;
        FramePosition = static_cast<float>(FrameIndex);
    }
    Output[2] = FractionalRate ? FramePosition : static_cast<float>(FrameIndex);
}
