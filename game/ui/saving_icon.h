#pragma once
// The saving icon: a sprite item shared by every user interface system, kept by the game object
// in a slot it registers for its life. The first user interface system made while the slot is
// empty creates the icon; whichever system runs updates it. Showing or hiding it replaces its
// fade with a one-second fade in or out.

#include <memory>

class UiSpriteItem;

enum class SavingIconFade { None, Show, Hide };

// The game object's slot of the icon; null unregisters it.
void SetSavingIconSlot(std::shared_ptr<UiSpriteItem>* slot);
// Fills a registered empty slot: the icon "savingicon" at (0.93, 0.25, 1.0) with the texture
// "car_anim", opacity 0, turning once per second in the negative sense.
void CreateSavingIcon();
// The icon; null while there is none.
UiSpriteItem* SavingIcon();

// The icon fades in from opacity 0.
void ShowSavingIcon();
// The icon fades out from where it is.
void HideSavingIcon();
// The last request; None before the first.
SavingIconFade LastSavingIconFade();
