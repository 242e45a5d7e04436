/*
 * Keeps the saving icon in a slot owned elsewhere and reached through s_slot, creates it into that
 * slot once, and fades it in or out on request. s_lastFade records every request, including those
 * made while there is no icon.
 */
#include "game/ui/saving_icon.h"

#include "engine/platform/string_hash.h"
#include "game/ui/items/ui_behaviour.h"
#include "game/ui/items/ui_sprite_item.h"
#include "game/ui/items/ui_transition.h"

namespace {

// Points at the game object's shared_ptr; null while no slot is registered.
std::shared_ptr<UiSpriteItem>* s_slot = nullptr;
SavingIconFade s_lastFade = SavingIconFade::None;

// Turns once per second the other way.
constexpr float kSavingIconTurnPeriod = -1.0f;
constexpr float kSavingIconFadeSeconds = 1.0f;

void StartFade(bool fadeIn)
{
    s_lastFade = fadeIn ? SavingIconFade::Show : SavingIconFade::Hide;
    UiSpriteItem* icon = SavingIcon();
    if (icon == nullptr)
        return;
    // Clearing the transitions drops any fade still running, so only the newest request takes
    // effect.
    icon->transitions.clear();
    // A fade in starts from opacity 0; a fade out starts from the current opacity.
    if (fadeIn)
        icon->opacity = 0;
    icon->transitions.push_back(std::make_shared<UiFadeBehaviour>(kSavingIconFadeSeconds, fadeIn, 0.0f));
}

}  // namespace

void SetSavingIconSlot(std::shared_ptr<UiSpriteItem>* slot)
{
    s_slot = slot;
}

void CreateSavingIcon()
{
    // Does nothing without a registered slot or when the slot already holds an icon, so only the
    // first caller creates it.
    if (s_slot == nullptr || *s_slot)
        return;
    UiSpriteParams params;
    params.position = {0.93f, 0.25f, 1.0f};
    params.textureName = "car_anim";
    auto icon = std::make_shared<UiSpriteItem>(StringHash("savingicon"), params);
    icon->opacity = 0;
    icon->behaviours.push_back(std::make_shared<UiRotateBehaviour>(kSavingIconTurnPeriod));
    *s_slot = std::move(icon);
}

UiSpriteItem* SavingIcon()
{
    return s_slot != nullptr ? s_slot->get() : nullptr;
}

void ShowSavingIcon()
{
    StartFade(true);
}

void HideSavingIcon()
{
    StartFade(false);
}

SavingIconFade LastSavingIconFade()
{
    return s_lastFade;
}
