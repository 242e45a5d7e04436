#include "game/ui/loading_screen.h"

#include "engine/scene/resources/atlas_element.h"
#include "engine/scene/text/text.h"
#include "game/ui/items/interface_texture.h"
#include "game/ui/items/localized_text.h"

LoadingScreen::LoadingScreen()
{
    m_text.Reset(new cText());
    m_text->Dirty = true;
    m_text->SetFont(cString(kFontFace), kFontSize);
    SetLocalizedKey(*m_text, kTextKey);
    FitTextBoxTo(*m_text, 1);
    const cString path(kBackground);
    if (c3DTexture* texture = FindInterfaceTexture(path)) {
        m_background.Reset(new c3DAtlasElement(path));
        m_background->SetTexture(texture);
        m_readiness = kReady;
    }
}

LoadingScreen::~LoadingScreen() = default;
