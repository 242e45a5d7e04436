#pragma once
// A barrel bursts: its message is posted and its sphere becomes a trigger. Water and oil
// barrels also freeze and their solid shapes stop colliding, so their spill sphere is what
// remains for cars to drive through.

#include "game/physics/core/physx_names.h"

class NxActor;

void BurstWaterBarrel(NxActor& barrel, PhysXNameId barrelId);
void BurstOilBarrel(NxActor& barrel, PhysXNameId barrelId);
void BurstExplodingBarrel(NxActor& barrel, PhysXNameId barrelId);
