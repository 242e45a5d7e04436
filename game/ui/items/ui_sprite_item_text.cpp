// The item text of sprite items and buttons: its content through the localization server, its
// font, colour and alignment, and its box.

#include "game/ui/items/ui_sprite_item.h"

#include "engine/scene/text/text.h"
#include "game/ui/items/localized_text.h"

#include <algorithm>

// Creates the text object only on first need, so any setter (key, wide text, font, colour, box)
// can be called first and later setters reuse the same object; the test shows a fresh one has
// empty text, GlyphOption 1 and LayoutMode 1.
void UiSpriteItem::EnsureText()
{
    if (text)
        return;
    text.Reset(NewItemText());
}

void UiSpriteItem::SetText(const std::string& key)
{
    textKey = key;
    textIsWide = false;
    textFromKey = true;
    EnsureText();
    SetLocalizedKey(*text, key);
}

void UiSpriteItem::SetTextWide(const cStringW& key)
{
    cString narrowed;
    narrowed.AssignWide(key.Text(), key.Length());
    textKey.assign(narrowed.Text(), size_t(narrowed.Length()));
    textIsWide = false;
    textFromKey = true;
    EnsureText();
    SetLocalizedText(*text, key);
}

void UiSpriteItem::SetWideText(const cStringW& content)
{
    wideText = content;
    textIsWide = true;
    textFromKey = false;
    EnsureText();
    SetLocalizedText(*text, content);
}

void UiSpriteItem::SetTextPlaced(const std::string& key, const float3& at, const std::string& alignment)
{
    SetText(key);
    // Setting the home position too makes slides and curves, which move the text from its home,
    // start from this placement.
    textPosition = textHomePosition = at;
    text->HorizontalAlignment = TextAlignmentCode(alignment);
    // Marks the text for layout again, since only the alignment changed and no setter did that.
    text->Dirty = true;
}

void UiSpriteItem::SetTextFont(const std::string& face, uint32_t size)
{
    EnsureText();
    text->SetFont(cString(face.c_str()), size);
}

void UiSpriteItem::SetTextColor(float red, float green, float blue, float alpha)
{
    EnsureText();
    text->Color = PackTextColor(red, green, blue, alpha);
    text->Dirty = true;
}

cText* UiSpriteItem::FitTextBox()
{
    EnsureText();
    // The box is twice the laid-out size in each direction; for example, a 50-pixel-wide line
    // gives a 100-pixel box.
    FitTextBoxTo(*text, 2);
    return text.Get();
}

uint32_t PackTextColor(float red, float green, float blue, float alpha)
{
    // Scales to 0..255, truncating: 0.5 gives 127. Negative values and NaN fail the > 0 test and
    // give 0, and anything at or above 1 gives 255.
    const auto byte = [](float component) -> uint32_t {
        const float value = component * 255.0f;
        if (!(value > 0.0f))
            return 0;
        return value >= 255.0f ? 255u : uint32_t(value);
    };
    // Red is the lowest byte and alpha the highest, so (1, 0.5, 0, 1.2) packs to 0xff007fff.
    return byte(red) | byte(green) << 8 | byte(blue) << 16 | byte(alpha) << 24;
}

// Only the exact upper-case words match, so "Left" and the empty word fall through to the default
// code.
int32_t TextAlignmentCode(const std::string& word)
{
    if (word == "LEFT")
        return kTextAlignRight;
    if (word == "CENTER")
        return kTextAlignCentre;
    return kTextAlignLeft;
}
