#include "game/race/exploding_barrel_settings.h"

ExplodingBarrelSettings& GetExplodingBarrelSettings()
{
    static ExplodingBarrelSettings settings;
    return settings;
}
