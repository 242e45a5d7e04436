#pragma once
// The camera-dirt and water-drop items: while the camera is within range of their pivot they
// request dirt patches or water drops at random intervals from the screen-space effect at the
// position of their Type in the effect server's list.

#include "engine/core/math/vector.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/effects/effect.h"

// Item types: the position of the fed screen-space effect in the server's list.
class ecCameraDirtTypes : public cAttributeEnumItem {
    BRISOLT_CLASS(ecCameraDirtTypes, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

class ecWaterDropTypes : public cAttributeEnumItem {
    BRISOLT_CLASS(ecWaterDropTypes, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

// The settings that camera dirt and water drops share.
class cScreenSpriteItemBase : public cEffectItemBase {
    BRISOLT_CLASS(cScreenSpriteItemBase, cEffectItemBase);

public:
    float GetDuration(bool preview) const override;

    int32_t Type = 0;
    float Range = 100.0f;
    int2 GeneratedCount{0, 1};
    float2 StartDelay{0.0f, 1.0f};
    float2 GenerationDeltaTime{0.0f, 0.0f};
    float3 LocalPos{};
    float LifeTime = 0.0f;              // camera dirt only; 0 runs on
};

class cCameraDirtBase : public cScreenSpriteItemBase {
    BRISOLT_CLASS(cCameraDirtBase, cScreenSpriteItemBase);

public:
    static void DeclareProperties(cClassRecord& record);

    cCameraDirtBase() { Type = 2; }
};

class cWaterDropBase : public cScreenSpriteItemBase {
    BRISOLT_CLASS(cWaterDropBase, cScreenSpriteItemBase);

public:
    static void DeclareProperties(cClassRecord& record);

    cWaterDropBase()
    {
        Type = 1;
        GeneratedCount = {1, 1};
    }
};

class cScreenSpriteItem : public cEffectItem {
    BRISOLT_CLASS(cScreenSpriteItem, cEffectItem);

public:
    void Init() override;
    void Step(int32_t frames) override;
    bool IsLooping() const override;
    void OnMatrixChanged() override;

    const cScreenSpriteItemBase* Template() const { return static_cast<const cScreenSpriteItemBase*>(Base()); }

    float3 Pivot{};
    float Timer = 0.0f;
    bool FirstDone = false;
    int32_t NewCount = 0;
    float Elapsed = 0.0f;
};

class cCameraDirt : public cScreenSpriteItem {
    BRISOLT_CLASS(cCameraDirt, cScreenSpriteItem);

public:
    // Adds NewCount to the camera dirt at the position of Type; an absent one is skipped.
    void Update() override;
};

class cWaterDrop : public cScreenSpriteItem {
    BRISOLT_CLASS(cWaterDrop, cScreenSpriteItem);

public:
    void Update() override;
    bool IsLooping() const override { return !Finishing; }
};
