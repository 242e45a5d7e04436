#pragma once
// UiFontItem: a text of the layout on its own, without a quad: a localized key or a literal
// text at a position, aligned in a box of fixed size or one that follows the laid-out text,
// with its own colour and opacity, animated by one-shot SLIDE and FADE transitions. The text
// object (`cText`) is made on first use and shared by copies of the item.

#include "engine/core/math/vector.h"
#include "engine/core/text/string.h"
#include "engine/scene/text/text.h"
#include "game/ui/items/counted_ref.h"
#include "game/ui/items/ui_element.h"

#include <memory>
#include <string>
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
    // The text becomes the localized form of the key (a text that is no key stays as it is).
    void SetText(const std::string& key);
    // As SetText with a wide key, kept 8-bit in `text` (characters above 255 dropped).
    void SetTextWide(const cStringW& key);
    // A width or height above 0 (layout units) fixes the box; the text wraps at a fixed width.
    void SetBoxSize(float width, float height);
    // The text object with its box in pixels of the 1280 x 720 layout: the fixed size, or twice
    // the laid-out text.
    cText* GetTextForDraw();
    void AddTransition(std::shared_ptr<UiFontTransition> transition) { transitions.push_back(std::move(transition)); }

    std::string text;
    float4 colour{1, 1, 1, 1};      // copied with the item; the drawn colour is the text's
    float3 position{0, 0, 0};
    float3 homePosition{0, 0, 0};
    float3 scale{1, 1, 1};
    std::vector<std::shared_ptr<UiFontTransition>> transitions;
    bool visible = false;
    CountedRef<cText> textObject;
    bool textSet = false;
    bool tickerShader = false;      // stored and copied; nothing reads it
    float opacity = 1.0f;
    float boxWidth = -1.0f;
    float boxHeight = -1.0f;
};
