#pragma once
// A car's health and what it shows of it: SetHealth and ApplyDamage are the only ways the
// health (the vehicle record's) changes. A change of the damage level raises "Damaged" or
// "Repaired" and the level's event on the car's engine entity and switches its damage meshes;
// a rise of the health raises "Repaired". The heavy-damage latch is set once per car, the first
// time the health is 70 or less, and marks the car's playlist players. Main thread only.

#include <cstdint>

struct CarBody;

void SetHealth(CarBody& car, uint32_t health);
// Nothing at health 0; otherwise the health falls by the amount, to 0 at most.
void ApplyDamage(CarBody& car, uint32_t amount);
// Shows the direct children of the car's scene node tagged with the level ("_nodam" 0,
// "_dam01" 1, "_dam02" 2) and hides those tagged with another; untagged children stay as they
// are, and a name with several tags takes its last.
void SetDamageMeshes(CarBody& car, int32_t level);
