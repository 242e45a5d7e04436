#pragma once
// Game messages the physics posts or drains, and their pending lists (see game_message.h).
// Ids are entity ids; surfaces are name ids of collision material names.

#include "engine/core/math/vector.h"
#include "game/session/network_physics_messages.h"
#include "game/states/game_message.h"

#include <cstdint>
#include <memory>

// "CAR_FORCE_MESSAGE": a force on a car's actor. Its records live in the car force message
// pool; the shared pointer that carries one does not delete it.
struct CarForceMessage : GameMessage {
    // Builds a record in a pool slot; a null point or force is the zero vector.
    static CarForceMessage* Init(const float3* point, const float3* force, void* slot, uint32_t carId, uint8_t localFrame);

    uint32_t carId = 0;
    float3 point = {};      // car frame, metres
    float3 force = {};      // newtons
    uint8_t localFrame = 0; // 1: force in the car's axes; 0: in world axes
};

// Wraps a pool record in a shared pointer whose disposal does nothing.
std::shared_ptr<CarForceMessage> MakeSharedMessage(CarForceMessage* record);
// Takes a record from the pool, builds it and posts it; false (the force dropped) when the
// pool is empty.
bool PostCarForce(uint32_t carId, const float3* point, const float3* force, uint8_t localFrame);

// "HEALTH_CHANGE_MESSAGE".
struct HealthChangeMessage : GameMessage {
    enum Kind : int32_t { kWall = 1, kLooseTyre = 2, kCar = 3, kPitRepair = 4, kPitRepairDone = 5 };
    HealthChangeMessage(uint32_t entityId, int32_t kind, float amount) : entityId(entityId), kind(kind), amount(amount) {}
    uint32_t entityId;
    int32_t kind;
    float amount;   // wall and car: summed normal contact force, newtons
};

// One layout for the three barrel messages. State 0: the barrel bursts (id = the barrel);
// 1: a car entered the spill area, or an entity was caught in the explosion sphere; 2: a car
// left the spill area.
struct BarrelChangeMessage : GameMessage {
    BarrelChangeMessage(uint32_t id, int32_t state) : id(id), state(state) {}
    uint32_t id;
    int32_t state;
};
struct OilBarrelChangeMessage : BarrelChangeMessage {
    using BarrelChangeMessage::BarrelChangeMessage;
};
struct WaterBarrelChangeMessage : BarrelChangeMessage {
    using BarrelChangeMessage::BarrelChangeMessage;
};
struct ExplodingBarrelChangeMessage : BarrelChangeMessage {
    using BarrelChangeMessage::BarrelChangeMessage;
};

// "CAR_EXPLOSION_DAMAGE_MESSAGE": the car is inside the barrel's explosion sphere.
struct CarExplosionDamageMessage : GameMessage {
    CarExplosionDamageMessage(uint32_t carId, uint32_t barrelId) : carId(carId), barrelId(barrelId) {}
    uint32_t carId;
    uint32_t barrelId;
};

// "WHEEL_MATERIAL_CHANGE_MESSAGE": the surface under a wheel changed.
struct WheelMaterialChangeMessage : GameMessage {
    WheelMaterialChangeMessage(uint32_t carId, uint32_t wheelId, uint32_t previousSurface, uint32_t newSurface)
        : carId(carId), wheelId(wheelId), previousSurface(previousSurface), newSurface(newSurface)
    {
    }
    ~WheelMaterialChangeMessage() override { carId = wheelId = previousSurface = newSurface = 0; }
    uint32_t carId;
    uint32_t wheelId;   // the wheel shape's id, which is the wheel entity's id
    uint32_t previousSurface;
    uint32_t newSurface;
};

PendingList<CarForceMessage>& GetCarForceMessageQueue();
PendingList<HealthChangeMessage>& GetHealthChangeMessageQueue();
PendingList<WaterBarrelChangeMessage>& GetWaterBarrelChangeMessageQueue();
PendingList<OilBarrelChangeMessage>& GetOilBarrelChangeMessageQueue();
PendingList<ExplodingBarrelChangeMessage>& GetExplodingBarrelChangeMessageQueue();
PendingList<CarExplosionDamageMessage>& GetCarExplosionDamageMessageQueue();
PendingList<WheelMaterialChangeMessage>& GetWheelMaterialChangeMessageQueue();
PendingList<NetworkPhysicsMessage>& GetNetworkPhysicsMessageQueue();
PendingList<NetworkPhysicsAccelerationMessage>& GetNetworkPhysicsAccelerationMessageQueue();

// Empties the car force list, returning every record to the pool.
void DropCarForceMessages();
