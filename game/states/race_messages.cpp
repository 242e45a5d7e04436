/*
 * Keeps one pending list per race message type. Each getter returns a function-local static list
 * that is made on first call and lasts until the program ends. The HUD status list is the one
 * exception: it sits behind a unique pointer, which ReleaseHudStatusDisplayMessageQueue drops and
 * the getter makes again.
 */
#include "game/states/race_messages.h"

PendingList<CarDeleteMessage>& GetCarDeleteMessageQueue()
{
    static PendingList<CarDeleteMessage> list;
    return list;
}

namespace {

std::unique_ptr<PendingList<HudStatusDisplayMessage>>& HudStatusDisplayList()
{
    static std::unique_ptr<PendingList<HudStatusDisplayMessage>> list;
    return list;
}

}  // namespace

PendingList<HudStatusDisplayMessage>& GetHudStatusDisplayMessageQueue()
{
    std::unique_ptr<PendingList<HudStatusDisplayMessage>>& list = HudStatusDisplayList();
    // After a release the pointer is null, so the next call starts a new, empty list.
    if (list == nullptr)
        list = std::make_unique<PendingList<HudStatusDisplayMessage>>();
    return *list;
}

void ReleaseHudStatusDisplayMessageQueue()
{
    HudStatusDisplayList().reset();
}

PendingList<HotSpotPositionMessage>& GetHotSpotPositionMessageQueue()
{
    static PendingList<HotSpotPositionMessage> list;
    return list;
}

PendingList<HotSpotGraphicPositionMessage>& GetHotSpotGraphicPositionMessageQueue()
{
    static PendingList<HotSpotGraphicPositionMessage> list;
    return list;
}

PendingList<HotSpotMessage>& GetHotSpotMessageQueue()
{
    static PendingList<HotSpotMessage> list;
    return list;
}

PendingList<RumbleMessage>& GetRumbleMessageQueue()
{
    static PendingList<RumbleMessage> list;
    return list;
}

PendingList<StartLightChangeMessage>& GetStartLightChangeMessageQueue()
{
    static PendingList<StartLightChangeMessage> list;
    return list;
}
