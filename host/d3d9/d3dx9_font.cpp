// The debug font: records each text it is asked to draw.
#include "host/d3d9/d3dx9.h"
#include "host/d3d9/d3d9_arguments.h"
#include "host/d3d9/d3d9_faults.h"
#include "host/d3d9/d3d9_journal.h"

#include <cstdio>

namespace {

// The text for the journal: ASCII as it is, anything else as \uXXXX.
std::string JournalText(const std::u16string& text) {
    std::string shown;
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            shown += char(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04X", unsigned(c));
            shown += escaped;
        }
    }
    return shown;
}

std::u16string TextOf(LPCWSTR text, int count) {
    if (text == nullptr) {
        return {};
    }
    // A negative count means the text runs to its terminator. Otherwise exactly count units are
    // taken, and embedded nulls are kept.
    if (count < 0) {
        return std::u16string(text);
    }
    return std::u16string(text, size_t(count));
}

}  // namespace

ID3DXFont::ID3DXFont(int height, UINT weight, std::u16string faceName)
    : cD3D9Object(eD3D9Kind::Font), m_height(height), m_weight(weight), m_faceName(std::move(faceName)) {}

int ID3DXFont::DrawTextW(void*, LPCWSTR text, int count, RECT* rect, DWORD format, DWORD colour) {
    // The rectangle is copied, so the caller may reuse it; a null rect is stored as an empty RECT.
    cFontDraw draw{TextOf(text, count), rect != nullptr ? *rect : RECT{}, format, colour};
    d3d9_host::RecordCall("Font::DrawTextW", Arguments(this, JournalText(draw.text).c_str(), rect, format, colour),
                          false);
    m_draws.push_back(std::move(draw));
    // The reported height is always the font height, whatever the text, rect or format.
    return m_height;
}

HRESULT ID3DXFont::OnLostDevice() {
    d3d9_host::RecordCall("Font::OnLostDevice", Arguments(this), false);
    // Only the flag changes, and DrawTextW keeps recording draws while it is set.
    m_lost = true;
    return S_OK;
}

HRESULT ID3DXFont::OnResetDevice() {
    d3d9_host::RecordCall("Font::OnResetDevice", Arguments(this), false);
    m_lost = false;
    return S_OK;
}

HRESULT D3DXCreateFontW(IDirect3DDevice9* device, int height, UINT width, UINT weight, UINT mipLevels, BOOL italic,
                        DWORD charSet, DWORD outputPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName,
                        ID3DXFont** font) {
    // The face name is converted before the argument checks, so even a failing call is journaled
    // with its name.
    const std::u16string face = TextOf(faceName, -1);
    d3d9_host::RecordCall("D3DXCreateFontW",
                          Arguments(device, height, width, weight, mipLevels, italic, charSet, outputPrecision,
                                    quality, pitchAndFamily, JournalText(face).c_str()),
                          false);
    if (device == nullptr || font == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *font = nullptr;
    if (d3d9_host::CreationFails(eD3D9Kind::Font)) {
        return E_OUTOFMEMORY;
    }
    *font = new ID3DXFont(height, weight, face);
    return S_OK;
}
