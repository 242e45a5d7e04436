#pragma once
// Game messages of the race flow and their pending lists: cars to delete, the status lines of the
// race HUD, the hot spot's moves, its debug drawing and the cars that touched it, pad rumble
// requests and the start lights' stages.

#include "engine/core/math/mat4x4.h"
#include "game/states/game_message.h"

#include <cstdint>
#include <memory>
#include <string>

// "CAR_DELETE_MESSAGE": the car entity to remove.
struct CarDeleteMessage : GameMessage {
    explicit CarDeleteMessage(uint32_t carId) : carId(carId) {}
    uint32_t carId;
};

// "HUD_STATUS_DISPLAY_MESSAGE": a status line for the race HUD.
struct HudStatusDisplayMessage : GameMessage {
    explicit HudStatusDisplayMessage(std::u16string text) : text(std::move(text)) {}
    std::u16string text;
};

// "HOT_SPOT_POSITION_MESSAGE": where the hot-spot trigger actor goes (world).
struct HotSpotPositionMessage : GameMessage {
    explicit HotSpotPositionMessage(uint32_t actorId, float x = 0.0f, float y = 0.0f, float z = 0.0f)
        : actorId(actorId), position{x, y, z}
    {
    }
    uint32_t actorId;
    float position[3];
};

// "HOT_SPOT_GRAPHIC_POSITION_MESSAGE": a sphere to draw; the matrix is shared, not copied.
struct HotSpotGraphicPositionMessage : GameMessage {
    HotSpotGraphicPositionMessage(std::shared_ptr<mat4x4> transform, float radius, uint8_t flag)
        : transform(std::move(transform)), radius(radius), flag(flag)
    {
    }
    std::shared_ptr<mat4x4> transform;
    float radius;
    uint8_t flag;   // 1 shown, 0 hidden
};

// "HOT_SPOT_MESSAGE": a car's capsule touched the hot-spot trigger.
struct HotSpotMessage : GameMessage {
    explicit HotSpotMessage(uint32_t carId) : carId(carId) {}
    uint32_t carId;
};

// "RUMBLE_MESSAGE": the pad of the car's local player rumbles for `duration` seconds (negative
// ends it) at the two motor levels 0..1.
struct RumbleMessage : GameMessage {
    RumbleMessage(uint32_t carId, float duration, float low, float high)
        : carId(carId), duration(duration), low(low), high(high)
    {
    }
    uint32_t carId;
    float duration;
    float low;
    float high;
};

// "START_LIGHT_CHANGE_MESSAGE": the start lights' stage: 0 the first light, 1 the second, 2 green,
// 4 no countdown camera shown.
struct StartLightChangeMessage : GameMessage {
    explicit StartLightChangeMessage(int32_t light) : light(light) {}
    int32_t light;
};

PendingList<CarDeleteMessage>& GetCarDeleteMessageQueue();
// Made on first use after the race HUD released it: each race starts with an empty one.
PendingList<HudStatusDisplayMessage>& GetHudStatusDisplayMessageQueue();
// Drops the messages left and the list itself (the race HUD's end).
void ReleaseHudStatusDisplayMessageQueue();
PendingList<HotSpotPositionMessage>& GetHotSpotPositionMessageQueue();
PendingList<HotSpotGraphicPositionMessage>& GetHotSpotGraphicPositionMessageQueue();
PendingList<HotSpotMessage>& GetHotSpotMessageQueue();
PendingList<RumbleMessage>& GetRumbleMessageQueue();
PendingList<StartLightChangeMessage>& GetStartLightChangeMessageQueue();

inline MessageQueue<CarDeleteMessage> OpenCarDeleteMessageQueue() { return MessageQueue(GetCarDeleteMessageQueue()); }
inline MessageQueue<HudStatusDisplayMessage> OpenHudStatusDisplayMessageQueue()
{
    return MessageQueue(GetHudStatusDisplayMessageQueue());
}
inline MessageQueue<HotSpotMessage> OpenHotSpotMessageQueue() { return MessageQueue(GetHotSpotMessageQueue()); }
inline MessageQueue<RumbleMessage> OpenRumbleMessageQueue() { return MessageQueue(GetRumbleMessageQueue()); }
