/*
 * Checks that CarForceMessage::Init turns a null point or force into zero vectors, and that
 * PostCarForce drops a force once the pool has no free record, with DropCarForceMessages handing
 * every queued record back to the pool.
 */
#include "game/physics/messages/physics_messages.h"

#include "game/states/car_force_message_pool.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CarForceMessage, MissingPointAndForceAreZeroVectors)
{
    // Init builds into any suitably aligned storage, so a local buffer serves as the slot; nothing
    // else owns the record, so it is destroyed by hand at the end.
    alignas(CarForceMessage) std::byte slot[sizeof(CarForceMessage)];
    const float3 force{1.0f, 2.0f, 3.0f};
    CarForceMessage* message = CarForceMessage::Init(nullptr, nullptr, slot, 9, 1);
    EXPECT_EQ(message->carId, 9u);
    EXPECT_EQ(message->point.x + message->point.y + message->point.z, 0.0f);
    EXPECT_EQ(message->force.x + message->force.y + message->force.z, 0.0f);
    // Building again in the same slot with only a force given keeps that force.
    message = CarForceMessage::Init(nullptr, &force, slot, 9, 0);
    EXPECT_EQ(message->force.z, 3.0f);
    message->~CarForceMessage();
}

TEST(CarForceMessage, PostingFromAnEmptyPoolDropsTheForce)
{
    CarForceMessagePool& pool = GetCarForceMessagePool();
    std::vector<void*> held;
    // Leaves exactly one free record, so the first post succeeds and the second finds the pool
    // empty.
    while (pool.FreeCount() > 1)
        held.push_back(pool.Take());
    EXPECT_TRUE(PostCarForce(1, nullptr, nullptr, 0));
    EXPECT_FALSE(PostCarForce(2, nullptr, nullptr, 0)) << "no record is left";
    EXPECT_EQ(GetCarForceMessageQueue().size(), 1u);

    DropCarForceMessages();
    EXPECT_TRUE(GetCarForceMessageQueue().empty());
    EXPECT_EQ(pool.FreeCount(), 1u) << "a dropped message's record returns to the pool";
    // Each held slot goes back as a built record, which fills the pool again.
    for (void* slot : held)
        pool.Release(CarForceMessage::Init(nullptr, nullptr, slot, 0, 0));
    EXPECT_EQ(pool.FreeCount(), CarForceMessagePool::kRecordCount);
}

}  // namespace
