#pragma once
// A counting item kind for effect tests: its template sets whether it is updated while hidden
// and whether it loops; the item records every call it gets and one random draw per step.

#include "engine/core/reflection/class_registry.h"
#include "engine/core/object/random.h"
#include "engine/effects/effect.h"
#include "engine/effects/effect_random.h"
#include "engine/effects/sound_effect_item.h"

#include <vector>

class cCountingItemBase : public cEffectItemBase {
    BRISOLT_CLASS(cCountingItemBase, cEffectItemBase);

public:
    float GetDuration(bool) const override { return Seconds; }

    float Seconds = 86400.0f;
    bool HiddenUpdates = false;
    bool Loops = false;
};

class cCountingItem : public cEffectItem {
    BRISOLT_CLASS(cCountingItem, cEffectItem);

public:
    void Init() override
    {
        cEffectItem::Init();
        UpdateWhenHidden = static_cast<const cCountingItemBase*>(ItemBase())->HiddenUpdates;
    }
    void Start() override { ++starts; }
    void Step(int32_t frames) override
    {
        steps.push_back(frames);
        draws.push_back(EffectRandom().Next());
    }
    void Update() override { ++updates; }
    bool IsLooping() const override
    {
        return !Finishing && static_cast<const cCountingItemBase*>(ItemBase())->Loops;
    }
    void OnMatrixChanged() override { ++matrixChanges; }

    std::vector<int32_t> steps;
    std::vector<uint32_t> draws;
    int32_t starts = 0;
    int32_t updates = 0;
    int32_t matrixChanges = 0;
};

// The same as a sound item, which keeps a stopped hidden effect alive through its stop fade.
class cCountingSoundItemBase : public cCountingItemBase {
    BRISOLT_CLASS(cCountingSoundItemBase, cCountingItemBase);
};

class cCountingSoundItem : public cSoundEffectItem {
    BRISOLT_CLASS(cCountingSoundItem, cSoundEffectItem);

public:
    void Step(int32_t) override {}
    void OnMatrixChanged() override {}
};

// Effect templates and items made and destroyed by a test.
class cEffectTemplates {
public:
    ~cEffectTemplates() { Clear(); }

    // Releases every template made so far.
    void Clear()
    {
        for (cEffectBase* effect : m_effects) {
            effect->Release();
        }
        m_effects.clear();
    }

    // An effect template of the optimize type holding an item template of class T.
    template <typename T = cCountingItemBase>
    cEffectBase* Make(int32_t optimizeType = kEffectLazy, T** item = nullptr)
    {
        auto* effect = static_cast<cEffectBase*>(cClassRecord::CreateInstance(cEffectBase::Class(), 0));
        effect->AddRef();
        effect->OptimizeType = optimizeType;
        auto* itemBase = static_cast<T*>(cClassRecord::CreateInstance(T::Class(), 0));
        effect->ItemsWrapper.Items.PushBack(itemBase);
        cObject::SetOwner(&effect->ItemsWrapper, effect);
        cObject::SetOwner(itemBase, &effect->ItemsWrapper);
        if (item != nullptr) {
            *item = itemBase;
        }
        m_effects.push_back(effect);
        return effect;
    }

private:
    std::vector<cEffectBase*> m_effects;
};
