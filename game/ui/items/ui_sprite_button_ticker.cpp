// The rollover image and the ticker text of sprite buttons.

#include "game/ui/items/ui_sprite_button.h"

#include "engine/scene/resources/atlas_element.h"
#include "engine/scene/text/text.h"
#include "game/ui/items/interface_texture.h"
#include "game/ui/items/localized_text.h"

// The name is stored first, so it is kept even when the texture is not found. A found image is
// wrapped in a new atlas element that replaces the old reference.
void UiSpriteButton::SetRolloverTexture(const std::string& textureName)
{
    rolloverTextureName = textureName;
    const cString path = InterfaceTexturePath(textureName);
    c3DTexture* image = FindInterfaceTexture(path);
    if (image == nullptr)
        return;
    auto* element = new c3DAtlasElement(path);
    element->SetTexture(image);
    rolloverTexture.Reset(element);
}

// Creates the text on first use, then sets the key and fits the box to it.
void UiSpriteButton::SetTickerText(const std::string& key)
{
    tickerKey = key;
    hasTickerText = true;
    EnsureTickerText();
    SetLocalizedKey(*tickerText, key);
    FitTextBoxTo(*tickerText, 1);
}

// May run before SetTickerText, since the text is created on first use here too.
void UiSpriteButton::SetTickerFont(const std::string& face, uint32_t size)
{
    EnsureTickerText();
    tickerText->SetFont(cString(face.c_str()), size);
    FitTextBoxTo(*tickerText, 1);
}

void UiSpriteButton::EnsureTickerText()
{
    if (tickerText)
        return;
    tickerText.Reset(NewItemText());
}
