#include "engine/effects/sound_effect_item.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cSoundEffectItem);
