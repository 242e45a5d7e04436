#include "game/states/race_rules/race_rules_support.h"

#include "engine/platform/string_hash.h"
#include "game/race/car_body.h"
#include "game/race/systems/progress_system.h"
#include "game/session/player.h"
#include "game/states/race_messages.h"
#include "game/ui/game_system.h"

#include <cstdio>
#include <memory>

ProgressSystem* Progress()
{
    return GetGameSystemAs<ProgressSystem>(StringHash(ProgressSystem::kName)).get();
}

ProgressEntry* FindRunningEntry(ProgressSystem& progress, int32_t playerKey)
{
    for (ProgressEntry& entry : progress.Entries()) {
        if (entry.playerKey == playerKey && entry.car != nullptr)
            return &entry;
    }
    return nullptr;
}

ProgressEntry* FindRunningEntryOf(ProgressSystem& progress, const Player& player)
{
    for (ProgressEntry& entry : progress.Entries()) {
        if (entry.car != nullptr && entry.car->player.get() == &player)
            return &entry;
    }
    return nullptr;
}

bool IsHumanDriven(const CarBody& car)
{
    return !AnyRaceAiComponents(car);
}

bool IsLocalPlayerCar(const CarBody& car)
{
    return car.player != nullptr && car.player->IsLocal();
}

void PostHudStatus(const std::u16string& text)
{
    OpenHudStatusDisplayMessageQueue().Post(std::make_shared<HudStatusDisplayMessage>(text));
}

void PostHudStatus(const std::string& text)
{
    PostHudStatus(std::u16string(text.begin(), text.end()));
}

std::string TextWithLapTime(const char* key, float seconds)
{
    if (!(seconds >= 0.0f && seconds < ProgressSystem::kMaxTime))
        seconds = 0.0f;
    const int32_t whole = int32_t(seconds);
    char text[96];
    std::snprintf(text, sizeof text, "%s|# : %02d:%02d.%02d", key, whole / 60, whole % 60,
                  int32_t((seconds - float(whole)) * 100.0f));
    return text;
}
