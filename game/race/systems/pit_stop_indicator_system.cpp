/*
 * Each Update drains the pit-stop position queue into at most one entry per car, found by a linear
 * search on carId. Only a repairing message creates an entry. Every message for a known car
 * replaces its transform with a copy, and repairing messages also refresh lastUpdateTime and
 * healthRatio. Reset empties the entries and the queue, and the destructor runs it.
 */
#include "game/race/systems/pit_stop_indicator_system.h"

#include <algorithm>

PendingList<PitStopIndicatorPositionMessage>& GetPitStopIndicatorPositionMessageQueue()
{
    static PendingList<PitStopIndicatorPositionMessage> list;
    return list;
}

PitStopIndicatorSystem::PitStopIndicatorSystem()
{
    GetPitStopIndicatorPositionMessageQueue();
}

PitStopIndicatorSystem::~PitStopIndicatorSystem()
{
    Reset();
}

void PitStopIndicatorSystem::Update()
{
    MessageQueue<PitStopIndicatorPositionMessage> queue(GetPitStopIndicatorPositionMessageQueue());
    while (const auto message = queue.Pop()) {
        const bool repairing = message->phase == PitStopIndicatorPositionMessage::kRepairing;
        auto found = std::ranges::find_if(m_entries, [&](const auto& e) { return e->carId == message->carId; });
        std::shared_ptr<PitStopIndicatorEntry> entry = found != m_entries.end() ? *found : nullptr;
        if (!entry) {
            // A repair-over message for a car with no entry is dropped.
            if (!repairing)
                continue;
            entry = std::make_shared<PitStopIndicatorEntry>();
            entry->carId = message->carId;
            // The time from the last SetTime call. It is kept unless a later message finds the
            // entry in state 1 or 2.
            entry->showTime = m_currentTime;
            m_entries.push_back(entry);
        }
        // A copy, so later edits to the posted matrix do not move the entry; a null transform
        // gives null.
        entry->transform = message->transform ? std::make_shared<mat4x4>(*message->transform) : nullptr;
        if (repairing) {
            entry->lastUpdateTime = m_currentTime;
            entry->healthRatio = message->healthRatio;
        }
        // States 1 and 2 go back to 0 on any message. Only a repairing message also restarts
        // showTime, so a repair-over message keeps the old one.
        if (entry->state == 1 || entry->state == 2) {
            if (repairing)
                entry->showTime = m_currentTime;
            entry->state = 0;
        }
    }
}

void PitStopIndicatorSystem::Reset()
{
    m_entries.clear();
    GetPitStopIndicatorPositionMessageQueue().clear();
}
