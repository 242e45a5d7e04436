#pragma once
// cRIDebugTextLine: the one line of debug text drawn over the frame at the end of each scene,
// white, from the top-left corner of a 1280 x 720 area, unclipped, with the platform's debug font
// (the platform makes the font at the first end of scene and keeps it across device resets).
// Owned by the debug renderer; visualization thread only.

#include "engine/core/text/string.h"
#include "host/d3d9/d3dx9.h"

class cRIDebugTextLine {
public:
    cRIDebugTextLine();
    ~cRIDebugTextLine();
    cRIDebugTextLine(const cRIDebugTextLine&) = delete;
    cRIDebugTextLine& operator=(const cRIDebugTextLine&) = delete;

    // The line the platform draws, null when there is none.
    static cRIDebugTextLine* Current();

    // Bold 16-pixel "Arial", made once per line.
    void CreateFont(IDirect3DDevice9* device);
    ID3DXFont* Font() const { return m_font; }
    void SetText(const cStringW& text) { m_text = text; }
    const cStringW& Text() const { return m_text; }

    // Nothing for an empty text or without a font.
    void Draw();

private:
    cStringW m_text;
    ID3DXFont* m_font = nullptr;
};
