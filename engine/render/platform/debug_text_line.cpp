/*
 * Keeps one process-wide pointer to the most recently constructed debug text line, which the
 * platform asks for. The font is made only when the line has none and a device is given. The
 * destructor frees the font and clears the pointer only while it still points at this line.
 */
#include "engine/render/platform/debug_text_line.h"

namespace {

cRIDebugTextLine* g_current = nullptr;

}  // namespace

cRIDebugTextLine::cRIDebugTextLine()
{
    g_current = this;
}

cRIDebugTextLine::~cRIDebugTextLine()
{
    if (m_font != nullptr)
        m_font->Release();
    if (g_current == this)
        g_current = nullptr;
}

cRIDebugTextLine* cRIDebugTextLine::Current()
{
    return g_current;
}

void cRIDebugTextLine::CreateFont(IDirect3DDevice9* device)
{
    if (m_font == nullptr && device != nullptr)
        D3DXCreateFontW(device, 16, 0, 700, 1, 0, 1, 0, 0, 0, u"Arial", &m_font);
}

void cRIDebugTextLine::Draw()
{
    if (m_font == nullptr || m_text.IsEmpty())
        return;
    RECT area{0, 0, 1280, 720};
    m_font->DrawTextW(nullptr, m_text.CStr(), -1, &area, DT_NOCLIP, 0xFFFFFFFF);
}
