#pragma once
// UiSpriteItem: a textured quad of the 1280 x 720 layout (positions, offsets and sizes are
// fractions of it, y upwards) with an optional text, a timed transition built in, one-shot
// transitions and looping behaviours. Copies share the texture, the text object, the world
// matrix and the transition and behaviour objects: running a shared transition on one copy runs
// it for all.
//
// The timed transition: whoever starts it writes `transitionDuration` (above 0 while it runs),
// `transitionElapsed` = 0, the three deltas and `opacityFrom` / `opacityTo`; the item applies
// the share elapsed / duration of each delta every frame and ends it by itself.
//
// Exit transitions wait, disarmed, until the item's page is left (`StartExitTransitions`); the
// page stays drawn while any of them runs.

#include "engine/core/math/mat4x4.h"
#include "engine/core/math/vector.h"
#include "engine/core/text/string.h"
#include "engine/scene/resources/atlas_element.h"
#include "engine/scene/text/text.h"
#include "game/ui/base/game_math.h"
#include "game/ui/items/counted_ref.h"
#include "game/ui/items/ui_element.h"

#include <memory>
#include <string>
#include <vector>

class UiBehaviour;
class UiTransition;

// What a sprite is built from (`createParams`).
struct UiSpriteParams {
    float3 position{0, 0, 0};
    Rotation3 rotation = kRotation3Identity;
    std::string textureName;
};

class UiSpriteItem : public UiElement {
public:
    // Frame time the timed transition takes in place of a frame longer than 2 s.
    static constexpr float kLongFrameStep = 1.0f / 60.0f;

    UiSpriteItem();
    // The item `id` from the record, its texture resolved (ui_sprite_item_texture.cpp).
    UiSpriteItem(uint32_t id, const UiSpriteParams& params);
    UiSpriteItem(const UiSpriteItem&) = default;
    UiSpriteItem& operator=(const UiSpriteItem&) = default;

    void Update(float dt) override;
    float GetFocusWeight(float x, float y) const override;
    // A sprite item takes the focus only with a click callback name.
    virtual bool CanFocus() const { return !name.empty(); }
    // The weight of the layout point against the quad's extent: 1 inside, falling by 6.67 per
    // layout unit outside on each axis; -1 without a texture.
    float ComputeFocusWeight(float x, float y) const;

    // Stores the value as `appliedOpacity` and gives the text its alpha (clamped to 0..1);
    // `opacity` is not changed.
    void SetOpacity(float value);
    // Puts the item back where its exit transitions, then its transitions, start, and disarms
    // the exit transitions.
    void ResetTransitions();
    void UpdateTransitions(float dt);
    // Arms the exit transitions from their start.
    void StartExitTransitions();
    bool ExitTransitionRunning() const;
    void UpdateBehaviours(float dt);
    // Stops every behaviour and empties the list.
    void StopBehaviours();

    // Texts (ui_sprite_item_text.cpp).
    void EnsureText();
    // The localized text of an 8-bit key; the text follows the item's timed transition.
    void SetText(const std::string& key);
    // As SetText with a wide key (kept 8-bit in `textKey`, characters above 255 dropped).
    void SetTextWide(const cStringW& key);
    // A localized wide text that stays where it was put.
    void SetWideText(const cStringW& text);
    // The text at (x, y, z), home there too, placed by the alignment word.
    void SetTextPlaced(const std::string& key, const float3& position, const std::string& alignment);
    void SetTextFont(const std::string& face, uint32_t size);
    void SetTextColor(float red, float green, float blue, float alpha);
    // Sizes the box to twice the laid-out text, which the render centres on the text position.
    cText* FitTextBox();

    // Textures (ui_sprite_item_texture.cpp): `textureName` into `texture`.
    void ResolveTexture();
    void SetTexture(c3DAtlasElement* element) { texture.Reset(element); }

    CountedRef<c3DAtlasElement> texture;
    float3 position{0, 0, 0};
    float3 offset{0, 0, 0};
    float3 homePosition{0, 0, 0};
    Rotation3 rotation = kRotation3Identity;
    float3 scale{1, 1, 1};
    std::shared_ptr<mat4x4> worldMatrix;
    float transitionDuration = 0;
    float transitionElapsed = 0;
    float3 scaleDelta{0, 0, 0};
    float3 scaleNow{0, 0, 0};
    float3 positionDelta{0, 0, 0};
    float3 positionNow{0, 0, 0};
    float3 offsetDelta{0, 0, 0};
    float3 offsetNow{0, 0, 0};
    bool opacityOverride = false;
    float opacityFrom = 1.0f;
    float opacityTo = 1.0f;
    std::string textKey;
    cStringW wideText;
    CountedRef<cText> text;
    float3 textPosition{0, 0, 0};
    float3 textHomePosition{0, 0, 0};
    std::vector<std::shared_ptr<UiTransition>> transitions;
    std::vector<std::shared_ptr<UiTransition>> exitTransitions;
    std::vector<std::shared_ptr<UiBehaviour>> behaviours;
    bool visible = false;
    bool textFromKey = false;
    bool textIsWide = false;
    bool tickerShader = false;
    bool onTickerShader = false;
    float opacity = 1.0f;
    float shade = 1.0f;
    float brightness = 1.0f;
    float appliedOpacity = 1.0f;
    bool lockLinkVisible = false;
    uint32_t lockLinkId = 0;
    bool newUnlock = false;
    uint32_t newUnlockLinkId = 0;
    std::string textureName;

protected:
    UiSpriteItem(uint32_t id, uint32_t typeId, const UiSpriteParams& params);

private:
    void AdvanceTimedTransition(float step);
    void EndTimedTransition();
};

// The text colour of four components 0..1: each times 255, cut and clamped to a byte; red in the
// lowest byte, alpha in the top one.
uint32_t PackTextColor(float red, float green, float blue, float alpha);
// The text object's alignment for a word: "LEFT" 1 (the text begins at its position), "CENTER"
// 2, anything else 0 (it ends there, as "RIGHT").
int32_t TextAlignmentCode(const std::string& word);
