/*
 * Adds the interface fonts to the font manager and builds them, reusing any description that
 * already matches a face and size.
 */
#include "game/ui/ui_fonts.h"

#include "engine/scene/base/font_manager.h"

namespace {

constexpr uint32_t kFirstPrintable = 32;
constexpr uint32_t kPastPrintable = 127;

cFontDescription* FindDescription(cFontManager& manager, const UiFontFace& font)
{
    // Matches on both size and face and skips null entries, so one face at two sizes needs two
    // descriptions.
    for (int32_t i = 0; i < manager.FontDescriptions.Count(); ++i) {
        cFontDescription* description = manager.FontDescriptions[i];
        if (description != nullptr && description->Size == font.size && description->Face == cString(font.face))
            return description;
    }
    return nullptr;
}

}  // namespace

void BuildUiFonts()
{
    cFontManager* manager = cFontManager::Instance();
    if (manager == nullptr)
        return;
    for (const UiFontFace& font : kUiFonts) {
        cFontDescription* description = FindDescription(*manager, font);
        // A new description spans characters 32 up to 127, and a later call finds it again instead
        // of adding a copy.
        if (description == nullptr) {
            description = new cFontDescription;
            description->Face = cString(font.face);
            description->Size = font.size;
            description->TTFFileName = cString(kUiFontFile);
            description->FirstChar = kFirstPrintable;
            description->LastChar = kPastPrintable;
            manager->FontDescriptions.PushBack(description);
        }
        // Editor-only descriptions are never built.
        if (description->Font() == nullptr && !description->EditorOnly)
            manager->CreateFont(*description);
    }
}
