#pragma once
// How a car body is assembled from its car record, put on the starting grid and asked for its
// parts. The car record is the 88-byte "CarEntityType" record whose references car loading has
// replaced with record keys: the four wheels' at bytes 8, 12, 16 and 20, the spatial record's at
// 24, the vehicle record's at 64, the race-AI record's at 72 and the AI settings' at 80. Main
// thread only.

#include "engine/core/math/vector.h"

#include <cstdint>
#include <memory>
#include <string>

class ComponentStore;
class EntityDatabase;
class GameEntity;
class Player;
class VehicleManagementSystem;
class cEntity;
struct CarBody;

// The body's Create: the car's four components (spatial, vehicle, race AI, AI settings), named
// "<id text of the car>_<Kind>Component_<id text of the record key>", made in the
// ComponentDatabase and bound to the car; its wheels linked under it; its records kept. False,
// with nothing made, when a record or a wheel of the car record is missing.
bool CreateCarBody(CarBody& car, const uint8_t* carRecord, VehicleManagementSystem& vehicles);

// Puts a created car on the grid slot of its player's record: the player kept, the mount points
// read from the car's helpers, the start position written into the spatial record, the physics
// actor built at the slot's position and heading, the undamaged meshes shown and the two brake
// speeds set from the vehicle record. A car without its records, or a player without a record,
// is not spawned (false).
bool SpawnCar(CarBody& car, const std::shared_ptr<Player>& player);

// The mount point under the key takes the position as its offset, a new identity transform and
// its changed flag.
void SetMountPoint(const float3& position, CarBody& car, int32_t key);
// The engine entity of child `index` (a wheel), of the last child past the end; null without
// children.
cEntity* GetWheelEntity(const CarBody& car, int32_t index);
// The car name of the per-player record of the car's player; empty without one.
std::string GetPlayerCarName(const CarBody& car);
// The car's own component store of the component-data type; null when it has none.
ComponentStore* GetCarComponentStore(const CarBody& car, uint32_t dataTypeId);
// The first active entity of the type with the id; empty for "INVALID_ENTITY_TYPE" or none.
std::shared_ptr<GameEntity> FindEntityOfType(uint32_t typeId, const EntityDatabase& database, uint32_t id);
