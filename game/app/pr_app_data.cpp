/*
 * Names the application on construction with the game's fixed application name.
 */
#include "game/app/pr_app_data.h"

BRISOLT_REGISTER_CLASS(cPRAppData);

cPRAppData::cPRAppData()
{
    SetName(kApplicationName);
}
