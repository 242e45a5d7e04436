#include "game/ui/saving_icon.h"

namespace {

SavingIconFade s_lastFade = SavingIconFade::None;

}  // namespace

void ShowSavingIcon()
{
    s_lastFade = SavingIconFade::Show;
}

void HideSavingIcon()
{
    s_lastFade = SavingIconFade::Hide;
}

SavingIconFade LastSavingIconFade()
{
    return s_lastFade;
}
