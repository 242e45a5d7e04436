/*
 * Keeps a font item's text object in step with its settings. Each setter stores the value on the
 * item, creates the cText on first use through EnsureText and marks it Dirty. Update runs every
 * non-null transition in list order. GetTextForDraw converts box sizes into pixels of the 1280 x
 * 720 layout. When no size is fixed, it lays out a dirty text first and uses twice the measured
 * size.
 */
#include "game/ui/items/ui_font_item.h"

#include "engine/scene/text/text.h"
#include "game/ui/base/string_ids.h"
#include "game/ui/items/localized_text.h"
#include "game/ui/items/ui_font_transition.h"

#include <algorithm>

namespace {

// The layout's size in pixels: box sizes are fractions of it.
constexpr float kLayoutWidth = 1280.0f;
constexpr float kLayoutHeight = 720.0f;

}  // namespace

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
    // Clamping first keeps alpha in 0..255, so 0.5 gives 127, and the low 24 colour bits are kept.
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

void UiFontItem::SetText(const std::string& key)
{
    text = key;
    textSet = true;
    EnsureText();
    SetLocalizedKey(*textObject, key);
}

void UiFontItem::SetTextWide(const cStringW& key)
{
    cString narrowed;
    narrowed.AssignWide(key.Text(), key.Length());
    text.assign(narrowed.Text(), size_t(narrowed.Length()));
    textSet = true;
    EnsureText();
    SetLocalizedText(*textObject, key);
}

void UiFontItem::SetBoxSize(float width, float height)
{
    boxWidth = width;
    boxHeight = height;
    EnsureText();
    // A width of 0 or less turns wrapping off, and the box then follows the laid-out text.
    textObject->Wrap = width > 0;
    textObject->Dirty = true;
}

cText* UiFontItem::GetTextForDraw()
{
    EnsureText();
    cText& drawn = *textObject;
    const auto laidOut = [&drawn] {
        if (drawn.Dirty)
            drawn.Layout();
    };
    uint32_t width = 0;
    if (boxWidth > 0) {
        width = uint32_t(boxWidth * kLayoutWidth);
    } else {
        laidOut();
        // A laid-out width of 100 gives a 200-pixel box, and a negative width counts as 0.
        width = uint32_t(2 * std::max(drawn.LaidOutWidth, 0));
    }
    if (drawn.BoxWidth != width) {
        drawn.BoxWidth = width;
        drawn.Dirty = true;
    }
    uint32_t height = 0;
    if (boxHeight > 0) {
        height = uint32_t(boxHeight * kLayoutHeight);
    } else {
        laidOut();
        height = uint32_t(2 * std::max(drawn.LaidOutHeight, 0));
    }
    // Height is always written, and a height of 0 keeps the text dirty so the next call lays it
    // out again.
    drawn.BoxHeight = height;
    if (height == 0)
        drawn.Dirty = true;
    return &drawn;
}
