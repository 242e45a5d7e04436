#pragma once
// Water drops on the screen: drops spawned at random places on request of the water-drop items
// run outwards from the screen centre at their own speed and fade out. The base type and its
// eight dummies differ only in their class names; each has its own place in the server's list.

#include "engine/core/object/global_ref.h"
#include "engine/effects/camera_dirt_sse.h"

class cWaterDropSSEBase : public cScreenSpaceEffectBase {
    BRISOLT_CLASS(cWaterDropSSEBase, cScreenSpaceEffectBase);

public:
    static void DeclareProperties(cClassRecord& record);

    cGlobalRef Texture;
    int32_t MaxWaterDropCount = 100;
    int32_t TextureColumns = 1;
    int32_t TextureRows = 1;
    float MinSpeed = 0.2f;
    float MaxSpeed = 0.2f;
    float MinSizeFactor = 0.5f;
    float MaxSizeFactor = 2.0f;
    float MinLifeTime = 0.5f;
    float MaxLifeTime = 2.0f;
    float BlendFactor = 1.0f;
};

struct cWaterDropRecord {
    float x, y, life, age, width, height, left, top, right, bottom, directionX, directionY, speed;
};

class cWaterDropSSE : public cScreenSpaceEffect {
    BRISOLT_CLASS(cWaterDropSSE, cScreenSpaceEffect);

public:
    // As camera dirt, with the draw "WaterDropSM" of "fx_waterdrop.mat" and no preset.
    void Init() override;
    // One fixed 1/60 s step that also moves the drops, then their instance vertices and count.
    void Update() override;

    const cWaterDropSSEBase* Template() const { return static_cast<const cWaterDropSSEBase*>(Base()); }
    const cArray<cWaterDropRecord>& Instances() const { return m_sprites.records; }
    int32_t& PendingCount() { return m_sprites.pendingCount; }
    int32_t InstanceCount() const { return m_instanceCount; }
    const cScreenSpriteDraw& Drawing() const { return m_draw; }

    cSpriteCells Cells;

private:
    void Spawn(cWaterDropRecord& record) const;

    cScreenSprites<cWaterDropRecord> m_sprites;
    cScreenSpriteDraw m_draw;
    int32_t m_instanceCount = 0;
};

BRISOLT_SCREEN_SPACE_TYPE(cWaterDropDummy1SSE, cWaterDropSSE);
BRISOLT_SCREEN_SPACE_TYPE(cWaterDropDummy2SSE, cWaterDropSSE);
BRISOLT_SCREEN_SPACE_TYPE(cWaterDropDummy3SSE, cWaterDropSSE);
BRISOLT_SCREEN_SPACE_TYPE(cWaterDropDummy4SSE, cWaterDropSSE);
BRISOLT_SCREEN_SPACE_TYPE(cWaterDropDummy5SSE, cWaterDropSSE);
BRISOLT_SCREEN_SPACE_TYPE(cWaterDropDummy6SSE, cWaterDropSSE);
BRISOLT_SCREEN_SPACE_TYPE(cWaterDropDummy7SSE, cWaterDropSSE);
BRISOLT_SCREEN_SPACE_TYPE(cWaterDropDummy8SSE, cWaterDropSSE);
