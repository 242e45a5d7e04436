/*
 * Car force messages are built in place inside fixed-size slots taken from the car force pool and
 * posted as shared pointers whose deleter does nothing. A slot goes back to the pool only through
 * DropCarForceMessages, which empties the force queue. Every message queue is a function-local
 * static, created on first use and shared by each caller for the rest of the run.
 */
#include "game/physics/messages/physics_messages.h"

#include "game/states/car_force_message_pool.h"

#include <new>

// These checks let Init construct any CarForceMessage in a pool slot without overrunning it or
// misaligning it.
static_assert(sizeof(CarForceMessage) <= CarForceMessagePool::kRecordSize);
static_assert(alignof(CarForceMessage) <= CarForceMessagePool::kRecordAlign);

CarForceMessage* CarForceMessage::Init(const float3* point, const float3* force, void* slot, uint32_t carId,
                                       uint8_t localFrame)
{
    // The record is built with placement new in the caller's slot. A null point or force becomes
    // the zero vector.
    CarForceMessage* record = new (slot) CarForceMessage;
    record->carId = carId;
    record->point = point ? *point : float3{};
    record->force = force ? *force : float3{};
    record->localFrame = localFrame;
    return record;
}

std::shared_ptr<CarForceMessage> MakeSharedMessage(CarForceMessage* record)
{
    // The empty deleter keeps the pool as the owner of the slot. Letting the last pointer go frees
    // nothing.
    return std::shared_ptr<CarForceMessage>(record, [](CarForceMessage*) {});
}

bool PostCarForce(uint32_t carId, const float3* point, const float3* force, uint8_t localFrame)
{
    void* slot = GetCarForceMessagePool().Take();
    // With the pool exhausted nothing is posted and the force is lost for this tick.
    if (!slot)
        return false;
    return PostMessage(GetCarForceMessageQueue(), MakeSharedMessage(CarForceMessage::Init(point, force, slot, carId, localFrame)));
}

void DropCarForceMessages()
{
    PendingList<CarForceMessage> pending;
    // The queue is swapped into a local list first, so it is already empty while the slots go back
    // to the pool.
    pending.swap(GetCarForceMessageQueue());
    for (const std::shared_ptr<CarForceMessage>& message : pending)
        GetCarForceMessagePool().Release(message.get());
}

PendingList<CarForceMessage>& GetCarForceMessageQueue()
{
    // The static is constructed on first call, so the queue exists before any message is posted or
    // dropped.
    static PendingList<CarForceMessage> list;
    return list;
}

PendingList<HealthChangeMessage>& GetHealthChangeMessageQueue()
{
    static PendingList<HealthChangeMessage> list;
    return list;
}

PendingList<WaterBarrelChangeMessage>& GetWaterBarrelChangeMessageQueue()
{
    static PendingList<WaterBarrelChangeMessage> list;
    return list;
}

PendingList<OilBarrelChangeMessage>& GetOilBarrelChangeMessageQueue()
{
    static PendingList<OilBarrelChangeMessage> list;
    return list;
}

PendingList<ExplodingBarrelChangeMessage>& GetExplodingBarrelChangeMessageQueue()
{
    static PendingList<ExplodingBarrelChangeMessage> list;
    return list;
}

PendingList<CarExplosionDamageMessage>& GetCarExplosionDamageMessageQueue()
{
    static PendingList<CarExplosionDamageMessage> list;
    return list;
}

PendingList<WheelMaterialChangeMessage>& GetWheelMaterialChangeMessageQueue()
{
    static PendingList<WheelMaterialChangeMessage> list;
    return list;
}

PendingList<NetworkPhysicsMessage>& GetNetworkPhysicsMessageQueue()
{
    static PendingList<NetworkPhysicsMessage> list;
    return list;
}

PendingList<NetworkPhysicsAccelerationMessage>& GetNetworkPhysicsAccelerationMessageQueue()
{
    static PendingList<NetworkPhysicsAccelerationMessage> list;
    return list;
}
