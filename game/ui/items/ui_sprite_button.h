#pragma once
// UiSpriteButton: a sprite item that can be pressed. It runs its Lua functions in its script
// state, shows a rollover image and runs its highlighter while selected (`rolloverShown`), moves
// the element it links to, and may carry a second text, the ticker text. A button's transitions
// and behaviours advance twice per frame, a sprite item's once.

#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_sprite_item.h"
#include "game/ui/script_system.h"

#include <memory>
#include <string>
#include <vector>

// A Lua function a button runs when pressed, with its arguments and the list its results fill.
using UiButtonFunction = ScriptCall;

class UiSpriteButton : public UiSpriteItem {
public:
    // What Press did: locked (nothing run), only functions named with "empty" (or none) run, or
    // a real function run. A function that fails in Lua counts as run.
    enum PressResult : int32_t { kPressLocked = 0, kPressNothing = 1, kPressRan = 2 };

    UiSpriteButton() { typeId = kUiSpriteButtonId; }
    UiSpriteButton(uint32_t id, const UiSpriteParams& params, uint32_t scriptStateId);

    void Update(float dt) override;
    // A button takes the focus unless it is locked.
    bool CanFocus() const override { return !locked; }
    // Calls each function in list order as a global of the button's script state.
    PressResult Press();

    // Textures and the ticker text (ui_sprite_button_ticker.cpp).
    // The rollover image from "game/gfx/interface/<name>.dds"; kept as it was when not loaded.
    void SetRolloverTexture(const std::string& textureName);
    void SetTickerText(const std::string& key);
    void SetTickerFont(const std::string& face, uint32_t size);
    void EnsureTickerText();
    void SetHighlighter(std::shared_ptr<UiBehaviour> behaviour) { highlighter = std::move(behaviour); }

    CountedRef<c3DAtlasElement> rolloverTexture;
    float3 rolloverPosition{0, 0, 0};
    uint32_t linkId = 0;
    bool linkAtMyPosition = false;
    bool rolloverShown = false;
    std::vector<UiButtonFunction> functions;
    uint32_t scriptStateId = 0;
    std::string tickerKey;
    bool hasTickerText = false;
    float3 tickerTextPosition{0, 0, 0};
    CountedRef<cText> tickerText;
    bool linkScale = false;
    std::shared_ptr<UiBehaviour> highlighter;
    bool locked = false;
    std::string rolloverTextureName;
};
