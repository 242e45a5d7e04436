#pragma once
// UiFontItem: a text of the layout on its own, without a quad. So far the part the page update
// and the font transitions use: its place, its opacity and its transitions.

#include "engine/core/math/vector.h"
#include "engine/scene/text/text.h"
#include "game/ui/items/counted_ref.h"
#include "game/ui/items/ui_element.h"

#include <memory>
#include <vector>

class UiFontTransition;

class UiFontItem : public UiElement {
public:
    explicit UiFontItem(uint32_t id);

    // Runs the transitions in order.
    void Update(float dt) override;
    // `opacity` = value; the text's alpha becomes value (clamped to 0..1) x 255.
    void SetOpacity(float value);
    void EnsureText();

    float3 position{0, 0, 0};
    float3 homePosition{0, 0, 0};
    float3 scale{1, 1, 1};
    std::vector<std::shared_ptr<UiFontTransition>> transitions;
    bool visible = false;
    CountedRef<cText> textObject;
    float opacity = 1.0f;
};
