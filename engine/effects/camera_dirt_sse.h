#pragma once
// Camera dirt on the screen: patches spawned at random around the screen centre on request of
// the camera-dirt items, each living for its own random time and fading out. The nine types
// differ only in their class names; each has its own place in the effect server's list.

#include "engine/core/math/vector.h"
#include "engine/core/object/global_ref.h"
#include "engine/effects/screen_space_effect.h"
#include "engine/effects/screen_sprite_draw.h"
#include "engine/effects/screen_sprites.h"

class cCameraDirtSSEBase : public cScreenSpaceEffectBase {
    BRISOLT_CLASS(cCameraDirtSSEBase, cScreenSpaceEffectBase);

public:
    static void DeclareProperties(cClassRecord& record);

    cGlobalRef Texture;
    int32_t MaxCount = 100;
    float2 CameraDirtRange{0.0f, 1.414f};
    float2 LifeTime{0.5f, 4.0f};
    float2 SizeFactor{0.9f, 1.2f};
    float2 Roll{0.0f, 0.0f};
    int32_t TextureColumns = 1;
    int32_t TextureRows = 1;
    bool Additive = false;
};

// x, y relative to the screen centre; width and height in pixels; the texture rectangle.
struct cCameraDirtRecord {
    float x, y, life, age, width, height, left, top, right, bottom, roll;
};

class cCameraDirtSSE : public cScreenSpaceEffect {
    BRISOLT_CLASS(cCameraDirtSSE, cScreenSpaceEffect);

public:
    // Reserves the records, sets up the texture cells and makes the instanced draw
    // ("CameraDirtSM", "fx_screenspace.mat", "AdditivePreset" when additive).
    void Init() override;
    // One fixed 1/60 s step of the sprites, then their instance vertices and count.
    void Update() override;

    const cCameraDirtSSEBase* Template() const { return static_cast<const cCameraDirtSSEBase*>(Base()); }
    const cArray<cCameraDirtRecord>& Instances() const { return m_sprites.records; }
    // New patches requested and not yet spawned; the camera-dirt items add to it.
    int32_t& PendingCount() { return m_sprites.pendingCount; }
    // The sprites drawn by the last update.
    int32_t InstanceCount() const { return m_instanceCount; }
    const cScreenSpriteDraw& Drawing() const { return m_draw; }

    cSpriteCells Cells;

private:
    void Spawn(cCameraDirtRecord& record) const;

    cScreenSprites<cCameraDirtRecord> m_sprites;
    cScreenSpriteDraw m_draw;
    int32_t m_instanceCount = 0;
};

#define BRISOLT_SCREEN_SPACE_TYPE(Name, Parent)                         \
    class Name##Base : public Parent##Base {                            \
        BRISOLT_CLASS(Name##Base, Parent##Base);                        \
    };                                                                  \
    class Name : public Parent {                                        \
        BRISOLT_CLASS(Name, Parent);                                    \
    }

BRISOLT_SCREEN_SPACE_TYPE(cBrownPatchSSE, cCameraDirtSSE);
BRISOLT_SCREEN_SPACE_TYPE(cCameraDirtDummy1SSE, cCameraDirtSSE);
BRISOLT_SCREEN_SPACE_TYPE(cCameraDirtDummy2SSE, cCameraDirtSSE);
BRISOLT_SCREEN_SPACE_TYPE(cCameraDirtDummy3SSE, cCameraDirtSSE);
BRISOLT_SCREEN_SPACE_TYPE(cCameraDirtDummy4SSE, cCameraDirtSSE);
BRISOLT_SCREEN_SPACE_TYPE(cCameraDirtDummy5SSE, cCameraDirtSSE);
BRISOLT_SCREEN_SPACE_TYPE(cCameraDirtDummy6SSE, cCameraDirtSSE);
BRISOLT_SCREEN_SPACE_TYPE(cCameraDirtDummy7SSE, cCameraDirtSSE);
BRISOLT_SCREEN_SPACE_TYPE(cCameraDirtDummy8SSE, cCameraDirtSSE);
