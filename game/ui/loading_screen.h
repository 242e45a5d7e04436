#pragma once
// LoadingScreen: what is drawn while packages and levels load: the background image
// "game/gfx/interface/loadingscreen/loading01.dds" and the localized text "S_LOADING" in the
// font TORVANE_FONT at size 38. The game application builds it once at start-up, after its
// packages and its text table; without the image there is no background and readiness stays 0
// (100 once the background is made). Draw puts it into a frame's 2D pass. Main thread only.

#include "game/ui/items/counted_ref.h"

#include <cstdint>

class c3DAtlasElement;
class cR2DRender;
class cText;

class LoadingScreen {
public:
    static constexpr const char* kBackground = "game/gfx/interface/loadingscreen/loading01.dds";
    static constexpr const char* kFontFace = "TORVANE_FONT";
    static constexpr uint32_t kFontSize = 38;
    static constexpr const char* kTextKey = "S_LOADING";
    static constexpr int32_t kReady = 100;

    LoadingScreen();
    ~LoadingScreen();
    LoadingScreen(const LoadingScreen&) = delete;
    LoadingScreen& operator=(const LoadingScreen&) = delete;

    // Null without the image.
    c3DAtlasElement* Background() const { return m_background.Get(); }
    cText* Text() const { return m_text.Get(); }
    int32_t Readiness() const { return m_readiness; }

    // The background at its own size in the middle of a window of width x height pixels, in
    // white, then the text with its corner at 7.5% of the window's width and height.
    void Draw(cR2DRender& pen, float width, float height) const;

private:
    CountedRef<c3DAtlasElement> m_background;
    CountedRef<cText> m_text;
    int32_t m_readiness = 0;
};
