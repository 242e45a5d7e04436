#pragma once
// The user interface's fonts: the faces and sizes that the page scripts name (UiFont.setFont,
// UiSprite.addSpriteFont and addButtonFont), built from the font file that package "common"
// carries. The font manager builds its own descriptions when the 3D servers start, before the
// game loads its packages, so the interface's are added and built once they are loaded.
// Main thread only.

#include <cstdint>

struct UiFontFace {
    const char* face;
    uint32_t size;  // points
};

inline constexpr const char* kUiFontFile = "game/fonts/dejavusans.ttf";
// TORVANE_FONT, the loading screen's, is made from the same file.
inline constexpr UiFontFace kUiFonts[] = {{"DejaVuSans", 20}, {"DejaVuSans", 28}, {"TORVANE_FONT", 38}};

// Adds the description of each interface font that the font manager lacks and builds every one
// that has no font yet, generating the printable ASCII glyphs. A font whose file is not loaded
// stays unbuilt and is tried again by the next call. Nothing without a font manager.
void BuildUiFonts();
