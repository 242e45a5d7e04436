/*
 * Fills engine texts through the localization server and sizes their boxes to the laid-out text.
 */
#include "game/ui/items/localized_text.h"

#include "engine/core/localization/localization_server.h"
#include "engine/scene/text/text.h"

void SetLocalizedText(cText& text, const cStringW& source)
{
    if (const cLocalizationServer* server = cLocalizationServer::Instance())
        server->Translate(text.Text, source.CStr());
    else
        text.Text = source;
    text.SourceText.Clear();
    text.Dirty = true;
}

void SetLocalizedKey(cText& text, const std::string& key)
{
    cStringW widened;
    cString(key.c_str()).ToWide(widened);
    SetLocalizedText(text, widened);
}

cText* NewItemText()
{
    cText* text = new cText();
    text->GlyphOption = 1;
    text->LayoutMode = 1;
    text->Dirty = true;
    return text;
}

void FitTextBoxTo(cText& text, uint32_t factor)
{
    if (text.Dirty)
        text.Layout();
    // For example, factor 2 and a laid-out width of 50 give a box width of 100. A change marks the
    // text, so the height below comes from a layout at that width.
    const uint32_t width = factor * uint32_t(text.LaidOutWidth);
    if (text.BoxWidth != width) {
        text.BoxWidth = width;
        text.Dirty = true;
    }
    if (text.Dirty)
        text.Layout();
    text.BoxHeight = factor * uint32_t(text.LaidOutHeight);
    // A zero height leaves the text marked, so a later call lays it out again.
    if (text.LaidOutHeight == 0)
        text.Dirty = true;
}
