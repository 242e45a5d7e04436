#pragma once
// The effect gadget: "Play/Show" plays its effect resource's template on its node (at the
// entity's world matrix when it has no node) unless the effect it started last still runs
// unstopped; "Stop/Hide" stops that effect, "Break" kills it, and so does destroying the gadget.
// A gadget whose resource is unset or holds no template plays nothing. LocalPlayerOnly is
// stored only.

#include "engine/core/object/global_ref.h"
#include "engine/world/gadgets/visual_gadget.h"

class cEffect;

class cVGEffectBase : public cVisualGadgetBase {
    BRISOLT_CLASS(cVGEffectBase, cVisualGadgetBase);

public:
    static void DeclareProperties(cClassRecord& record);

    cGlobalRef EffectResource;   // a cEffectResource
    bool LocalPlayerOnly = false;
};

class cVGEffect : public cVisualGadget {
    BRISOLT_CLASS(cVGEffect, cVisualGadget);

public:
    ~cVGEffect() override;

    void PlayShow() override;
    void StopHide() override;
    void Break() override;

    // The effect started last; null once it has gone.
    cEffect* Effect() const;

private:
    cWPtr m_effect;
};
