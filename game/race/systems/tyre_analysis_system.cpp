/*
 * Counts, per car, the wheels on the pit surface from the tick's wheel-material messages. It then
 * posts one health message for each car whose count was touched, in ascending car id, since the
 * counts live in a std::map.
 */
#include "game/race/systems/tyre_analysis_system.h"

#include "engine/platform/string_hash.h"
#include "game/app/entity_database.h"
#include "game/physics/messages/physics_messages.h"

namespace {

constexpr uint32_t kPitSurface = StringHash("collision_pit");
constexpr uint32_t kMaxWheels = 4;

}  // namespace

void TyreAnalysisSystem::Update()
{
    MessageQueue<WheelMaterialChangeMessage> queue(GetWheelMaterialChangeMessageQueue());
    if (!queue.Empty()) {
        EntityDatabase& entities = EntityDatabase::Get();
        while (const auto message = queue.Pop()) {
            for (const CarBody& car : entities.ActiveBodies<CarBody>()) {
                if (car.Id() != message->carId)
                    continue;
                // The new surface is checked first, so a change from pit to pit counts as an
                // arrival.
                if (message->newSurface == kPitSurface) {
                    PitEntry& entry = m_pitEntries[car.Id()];
                    // The count saturates at 4, yet the entry is still marked, so a fifth arrival
                    // reports again.
                    if (entry.wheelCount < kMaxWheels)
                        ++entry.wheelCount;
                    entry.changed = true;
                } else if (message->previousSurface == kPitSurface) {
                    // operator[] makes a zero entry for a car not seen before, so the departure of
                    // a car never counted still posts kind 5.
                    PitEntry& entry = m_pitEntries[car.Id()];
                    if (entry.wheelCount != 0)
                        --entry.wheelCount;
                    entry.changed = true;
                }
            }
        }
    }
    // Runs even in a tick with no messages. Only marked entries post, and clearing the mark keeps
    // the next tick silent.
    auto& health = GetHealthChangeMessageQueue();
    for (auto& [carId, entry] : m_pitEntries) {
        if (!entry.changed)
            continue;
        const int32_t kind = entry.wheelCount > 0 ? HealthChangeMessage::kPitRepair : HealthChangeMessage::kPitRepairDone;
        PostMessage(health, std::make_shared<HealthChangeMessage>(carId, kind, 0.0f));
        entry.changed = false;
    }
}
