#pragma once
// What every UI text shares: how it is made, its content from the localization server, and the
// box sized to the laid-out text.

#include "engine/core/text/string.h"

#include <cstdint>
#include <string>

class cText;

// A new, empty item text as the user interface makes it: glyph option and layout mode 1, marked
// for layout.
cText* NewItemText();
// The text's content becomes the localized form of `source` (unchanged without a localization
// server); its 8-bit content is cleared and it is marked for layout.
void SetLocalizedText(cText& text, const cStringW& source);
// As SetLocalizedText with an 8-bit key widened one byte per character.
void SetLocalizedKey(cText& text, const std::string& key);
// Lays the text out and makes its box `factor` times the laid-out size, laying out again when
// the box changed.
void FitTextBoxTo(cText& text, uint32_t factor);
