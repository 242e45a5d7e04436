#include "game/states/race_messages.h"

PendingList<CarDeleteMessage>& GetCarDeleteMessageQueue()
{
    static PendingList<CarDeleteMessage> list;
    return list;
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
