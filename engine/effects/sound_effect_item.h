#pragma once
// cSoundEffectItem: the run-time sound item of an effect. So far only its place among the item
// kinds: a running effect that holds one lingers after a stop until the stop fade ran out.

#include "engine/effects/effect.h"

class cSoundEffectItem : public cEffectItem {
    BRISOLT_CLASS(cSoundEffectItem, cEffectItem);
};
