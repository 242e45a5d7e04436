/*
 * Returns the first component, in slot order, that dynamic_cast finds implements CarSoundSource;
 * any later one is ignored.
 */
#include "engine/world/sound/car_sound_source.h"

#include "engine/world/entity/entity.h"

const CarSoundSource* FindCarSoundSource(const cEntity& entity)
{
    for (int32_t slot = 0; slot < entity.ComponentCount(); ++slot)
        if (const auto* source = dynamic_cast<const CarSoundSource*>(entity.ComponentAt(slot)))
            return source;
    return nullptr;
}
