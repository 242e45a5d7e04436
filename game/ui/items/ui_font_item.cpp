#include "game/ui/items/ui_font_item.h"

#include "engine/scene/text/text.h"
#include "game/ui/base/string_ids.h"
#include "game/ui/items/ui_font_transition.h"

#include <algorithm>

UiFontItem::UiFontItem(uint32_t id) : UiElement(id, kUiFontItemId)
{
}

void UiFontItem::Update(float dt)
{
    for (const std::shared_ptr<UiFontTransition>& transition : transitions) {
        if (transition)
            transition->Update(*this, dt);
    }
}

void UiFontItem::SetOpacity(float value)
{
    opacity = value;
    if (!textObject)
        return;
    const uint32_t alpha = uint32_t(std::clamp(value, 0.0f, 1.0f) * 255.0f);
    textObject->Color = (textObject->Color & 0x00ffffffu) | (alpha << 24);
    textObject->Dirty = true;
}

void UiFontItem::EnsureText()
{
    if (textObject)
        return;
    textObject.Reset(new cText());
    textObject->Dirty = true;
}
