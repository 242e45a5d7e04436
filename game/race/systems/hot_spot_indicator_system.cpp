/*
 * Each Update drains two global message queues into this system's state. Indicator messages set or
 * clear entries keyed by indicatorId. Sphere graphic messages overwrite the sphere's radius,
 * transform and shown flag. A set message stores copies of its transform and position, so later
 * edits by the poster do not reach the entry. Reset empties the entries and both queues, and the
 * destructor runs it.
 */
#include "game/race/systems/hot_spot_indicator_system.h"

#include "game/states/race_messages.h"

#include <algorithm>

namespace {

// Copies the pointee into a new shared object, so the result shares nothing with the argument; a
// null argument gives null.
template <class T>
std::shared_ptr<T> CopyOf(const std::shared_ptr<T>& value)
{
    return value ? std::make_shared<T>(*value) : nullptr;
}

}  // namespace

PendingList<HotSpotIndicatorMessage>& GetHotSpotIndicatorMessageQueue()
{
    // A function-local static, so it is built on the first call and every caller gets the same
    // list.
    static PendingList<HotSpotIndicatorMessage> list;
    return list;
}

HotSpotIndicatorSystem::HotSpotIndicatorSystem()
{
    // Calling both getters here builds their static lists, if not built yet, before this system
    // first drains or clears them.
    GetHotSpotIndicatorMessageQueue();
    GetHotSpotGraphicPositionMessageQueue();
}

HotSpotIndicatorSystem::~HotSpotIndicatorSystem()
{
    Reset();
}

void HotSpotIndicatorSystem::Update()
{
    MessageQueue<HotSpotIndicatorMessage> indicators(GetHotSpotIndicatorMessageQueue());
    // The loop ends when Pop yields an empty (false) pointer.
    while (const auto message = indicators.Pop()) {
        // A linear search by id. An id has at most one entry, because a set message for a known id
        // reuses the entry it finds.
        const auto found =
            std::ranges::find_if(m_entries, [&](const auto& e) { return e->indicatorId == message->indicatorId; });
        // A set for an unknown id appends an entry. For a known id it overwrites every field in
        // place, so holders of the entry's pointer see the new values. A clear only zeroes the
        // value of a known entry, which stays in the list. A clear for an unknown id, and any
        // other kind, does nothing.
        if (message->kind == HotSpotIndicatorMessage::kSet) {
            if (found == m_entries.end())
                m_entries.push_back(std::make_shared<HotSpotIndicatorEntry>(HotSpotIndicatorEntry{
                    message->indicatorId, message->value, CopyOf(message->transform), CopyOf(message->position)}));
            else
                **found = {message->indicatorId, message->value, CopyOf(message->transform), CopyOf(message->position)};
        } else if (message->kind == HotSpotIndicatorMessage::kClear && found != m_entries.end()) {
            (*found)->value = 0;
        }
    }
    // Every sphere message overwrites the same three fields, so only the last one popped in this
    // Update counts.
    MessageQueue<HotSpotGraphicPositionMessage> graphics(GetHotSpotGraphicPositionMessageQueue());
    while (const auto message = graphics.Pop()) {
        m_sphereRadius = message->radius;
        // The message's transform pointer is shared here, not copied.
        m_sphereTransform = message->transform;
        m_sphereShown = message->flag != 0;
    }
}

void HotSpotIndicatorSystem::Reset()
{
    m_entries.clear();
    // Queued messages are dropped too, so nothing posted before the reset is applied afterwards.
    GetHotSpotIndicatorMessageQueue().clear();
    GetHotSpotGraphicPositionMessageQueue().clear();
}
