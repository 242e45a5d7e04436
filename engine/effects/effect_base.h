#pragma once
// Effect templates: the effect (cEffectBase) with its list of item templates, the base of every
// item template (cEffectItemBase) and the base of the parts of an item (cEffectItemBaseComponent).
// Templates are shared, read-only data while effects run; the effect server makes a running
// effect (cEffect) from a template.

#include "engine/core/math/vector.h"
#include "engine/core/object/base.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/reflection/attribute_enum.h"
#include "engine/effects/effect_item_display.h"

class cEffectItemBase;

// How often an effect steps: Strict and Normal every frame (Strict after the game moved things),
// Lazy only while visible, catching up in one step.
enum : int32_t { kEffectStrict = 0, kEffectNormal = 1, kEffectLazy = 2 };
// Whether an effect may be refused near others (Weak) or stops weak ones near it (Strong).
enum : int32_t { kEffectThrowNone = 0, kEffectThrowWeak = 1, kEffectThrowStrong = 2 };

class ecEffectOptimizeType : public cAttributeEnumItem {
    BRISOLT_CLASS(ecEffectOptimizeType, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

class ecEffectThrowType : public cAttributeEnumItem {
    BRISOLT_CLASS(ecEffectThrowType, cAttributeEnumItem);

public:
    void Fill(cObject* owner) override;
};

class cEffectBaseItemsWrapper : public cObject {
    BRISOLT_CLASS(cEffectBaseItemsWrapper, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cMPtrArray<cEffectItemBase> Items;
    cWPtr Owner;                        // the holding cEffectBase
};

class cEffectBase : public cBase {
    BRISOLT_CLASS(cEffectBase, cBase);

public:
    static void DeclareProperties(cClassRecord& record);

    cEffectBase() { ItemsWrapper.MarkMemberOwned(); }

    // The longest duration of the enabled item templates; 0 without any.
    float GetDuration(bool preview) const;
    const cMPtrArray<cEffectItemBase>& Items() const { return ItemsWrapper.Items; }

    cEffectBaseItemsWrapper ItemsWrapper;
    float Radius = 0.0f;
    float3 BoundingOffset{};
    int32_t OptimizeType = kEffectLazy;
    int32_t ThrowType = kEffectThrowNone;
    float NormalStrength = 0.0f;
    float SoftDelta = 0.00001f;
    bool HalfFPS = false;
    int32_t Importance = 1000;
};

// The base of every item template; each kind names its run-time companion (cFooBase -> cFoo).
class cEffectItemBase : public cBase {
    BRISOLT_CLASS(cEffectItemBase, cBase);

public:
    static void DeclareProperties(cClassRecord& record);

    cEffectItemBase() { DisplayWrapper.MarkMemberOwned(); }

    // The common initialisation, then the material of the display settings.
    void Init() override;

    // Whether the item draws with its display settings.
    virtual bool UsesDisplay() const { return false; }
    // Appends the problems found to `problems`; false when the template is unusable.
    virtual bool Validate(cString& problems) const;
    // Seconds; kinds that run forever answer 60 for a preview and a day otherwise.
    virtual float GetDuration(bool preview) const;
    virtual void FlushSharedDisplay() {}
    virtual void ReleaseSharedDisplay() {}
    // After its effect file loaded: an item that starts sub-effects checks that their chain
    // does not lead back to it.
    virtual void CheckSubEffects() {}

    bool Enabled = true;
    cEffectItemBaseDisplayWrapper DisplayWrapper;
    cWPtr Owner;                        // the holding items wrapper
};

// The base of the parts an item template is built from.
class cEffectItemBaseComponent : public cObject {
    BRISOLT_CLASS(cEffectItemBaseComponent, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    cWPtr Owner;                        // the holding item template
};
