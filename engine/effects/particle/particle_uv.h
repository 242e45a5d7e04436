#pragma once
// The UV part of the particle emitter: which frame of a grid of frames in the item's texture a
// particle shows: the whole texture ("Simple"), one random frame per particle ("Random frame")
// or a frame animation at a frame rate with an optionally random start ("Sprite anim").

#include "engine/core/reflection/attribute_enum.h"
#include "engine/effects/effect_base.h"

#include <cstdint>

class cRandom;

enum : int32_t { kParticleUVSimple = 0, kParticleUVRandomFrame = 1, kParticleUVSpriteAnim = 2 };

class ecParticleUVType : public cAttributeEnumItem {
    BRISOLT_CLASS(ecParticleUVType, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

class cParticleUV : public cEffectItemBaseComponent {
    BRISOLT_CLASS(cParticleUV, cEffectItemBaseComponent);

public:
    static void DeclareProperties(cClassRecord& record);

    void TakeOver(const cParticleUV* old);
    // TextureColumns x TextureRows, each taken as 1 below 1.
    int32_t FrameCount() const;
    int32_t Columns() const { return TextureColumns < 1 ? 1 : TextureColumns; }
    int32_t Rows() const { return TextureRows < 1 ? 1 : TextureRows; }

    int32_t Type = kParticleUVSimple;
    int32_t TextureColumns = 1;
    int32_t TextureRows = 1;
    float StartFrameRandom = 0.0f;
    int32_t FrameRate = 60;
};

class cSimpleParticleUV : public cParticleUV {
    BRISOLT_CLASS(cSimpleParticleUV, cParticleUV);
};

class cRandomFrameParticleUV : public cParticleUV {
    BRISOLT_CLASS(cRandomFrameParticleUV, cParticleUV);

public:
    static void DeclareProperties(cClassRecord& record);
};

class cSpriteAnimParticleUV : public cParticleUV {
    BRISOLT_CLASS(cSpriteAnimParticleUV, cParticleUV);

public:
    static void DeclareProperties(cClassRecord& record);
};

void MakeParticleUV(int32_t& type, int32_t value, cParticleUV*& member);

// A particle's frame. Output holds rows, columns, frame and 0 for the display.
struct cParticleUVState {
    bool UpdateWhenHidden = false;
    float Output[4] = {};
    int32_t FrameIndex = 0;
    int32_t FrameCount = 1;
    float FramesPerTick = 0.0f;
    float FramePosition = 0.0f;
    bool FractionalRate = false;
    bool Completed = false;     // the animation has wrapped at least once

    void Emit(const cParticleUV& part, cRandom& random);
    // One tick; only "Sprite anim" moves. A frame rate of 0 or below keeps the frame.
    void Update(const cParticleUV& part);
};
