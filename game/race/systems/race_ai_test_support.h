#pragma once
// A race for the race AI's tests: a GameSystem whose eight controller slots have CAR_CONTROL
// contexts, fresh tuning, and cars with their spatial, vehicle, race-AI and AI-settings records
// (an AI car's race-AI component bound, a player's car's free). Every car drives on flat ground;
// tests move it by writing its position, heading and speed.

#include "engine/platform/controller_manager.h"
#include "engine/platform/game_input_contexts.h"
#include "engine/platform/input_names.h"
#include "game/app/car_global_parameters.h"
#include "game/app/entity_database.h"
#include "game/app/pr_game.h"
#include "game/app/record_fields.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/playlist_system.h"
#include "game/race/car_body.h"
#include "game/race/systems/race_ai_records.h"
#include "game/race/vehicle_component_data.h"
#include "game/race/systems/lap_info.h"
#include "game/session/message_policy.h"
#include "game/session/player.h"
#include "game/ui/game_system.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace race_ai_test {

inline constexpr uint32_t kRaceAiType = StringHash("RaceAiComponentData");
inline constexpr uint32_t kAiSettingsType = StringHash("AiSettingsData");

// The records of one car, kept where the car body points.
struct CarRecords {
    std::array<uint8_t, 48> spatial = {};
    std::array<uint8_t, RaceAiRecord::kSize> raceAi = {};
    std::array<uint8_t, AiSettings::kSize> settings = {};
    VehicleComponentData vehicle;
};

// Settings every test car drives with, at their offsets.
inline void WriteTestSettings(uint8_t* b)
{
    const struct {
        int offset;
        float value;
    } fields[] = {{0, 10.0f},  {28, 1.8f},  {32, 0.5f},  {36, 4.0f},  {40, 0.6f},  {44, 0.4f},  {48, 0.8f}, {52, 2.0f},
                  {56, 0.3f},  {60, 0.8f},  {64, 5.0f},  {80, -1.5f}, {84, 1.5f},  {88, 0.5f},  {120, 2.0f}};
    for (const auto& f : fields)
        WriteRecordF32(b + f.offset, f.value);
}

class Race {
public:
    Race()
    {
        EntityDatabase::Get().Clear();
        GameSystem* game = GameSystem::Create(StringHash(GameSystem::kName));
        for (uint32_t slot = 0; slot < 8; ++slot)
            game->Controllers()->AddContext(MakeCarControlContext(), input_name::kControllers[slot]);
        cPRGame::SetTickTime(1.0f / 60.0f);
        cPRGame::SetGameTime(100.0f);
    }
    ~Race()
    {
        EntityDatabase::Get().Clear();
        delete GameSystem::Instance();
        delete PlaylistSystem::Instance();
        GameStatsRecorder::Get().Clear();
    }
    Race(const Race&) = delete;
    Race& operator=(const Race&) = delete;

    // A car at the position heading `yaw` radians from +z towards +x; `ai` binds its race-AI
    // component. Its controller slot is its index.
    CarBody& AddCar(float3 position, float yaw, bool ai)
    {
        const uint32_t id = 100 + uint32_t(m_records.size());
        auto& records = *m_records.emplace_back(std::make_unique<CarRecords>());
        auto car = EntityDatabase::Get().CreateBody<CarBody>(id);
        WriteTestSettings(records.settings.data());
        WriteRecordU32(records.raceAi.data() + RaceAiRecord::kControllerSlotOffset, uint32_t(m_records.size() - 1));
        records.vehicle.maxHealth = records.vehicle.health = 100;
        car->spatialRecord = records.spatial.data();
        car->raceAiRecord = records.raceAi.data();
        car->vehicleRecord = &records.vehicle;
        Bind(*car, kRaceAiType, records.raceAi.data(), ai);
        Bind(*car, kAiSettingsType, records.settings.data(), true);
        Place(*car, position, yaw, 0.0f);
        return *car;
    }

    // Writes the car's pose and its forward speed.
    static void Place(CarBody& car, float3 position, float yaw, float speed)
    {
        uint8_t* s = car.spatialRecord;
        const float c = std::cos(yaw), n = std::sin(yaw);
        const float rows[9] = {c, 0, n, 0, 1, 0, -n, 0, c};
        WriteRecordF32(s, position.x);
        WriteRecordF32(s + 4, position.y);
        WriteRecordF32(s + 8, position.z);
        for (int i = 0; i < 9; ++i)
            WriteRecordF32(s + 12 + 4 * i, rows[i]);
        car.vehicleRecord->linearVelocity = {0.0f, 0.0f, speed};
    }

    // The current race of a fresh playlist.
    static RaceSettings& AddRace(uint32_t mode, uint32_t laps)
    {
        PlaylistSystem* playlist = PlaylistSystem::Create(StringHash(PlaylistSystem::kName));
        RaceSettings settings;
        settings.raceMode = mode;
        settings.lapCount = laps;
        settings.shortcuts = 0;   // the track's first layout: forward, long, without shortcuts
        playlist->AddRace(settings, "track", 0);
        return playlist->GetCurrentRace()->settings;
    }

    // Gives the car a session player of this machine or of a peer; the LapInfo routed to it
    // reaches its game policy, which logs it.
    std::shared_ptr<Player> GivePlayer(CarBody& car, bool local)
    {
        auto player = std::make_shared<Player>(local ? Endpoint::IS_LOCAL : 0, PlayerEntry{});
        player->gamePolicy_ = std::make_shared<MessagePolicy>(player.get());
        std::vector<LapInfo>& log = m_lapInfos[car.Id()];
        AddHandler<LapInfo>(player->gamePolicy_->handlers_, [&log](const LapInfo& message) { log.push_back(message); });
        car.player = player;
        return player;
    }
    const std::vector<LapInfo>& RoutedLapInfos(const CarBody& car) { return m_lapInfos[car.Id()]; }

    static RaceAiRecord Ai(const CarBody& car) { return RaceAiRecord::Load(car.raceAiRecord); }
    static void SetAi(CarBody& car, const RaceAiRecord& ai) { ai.Store(car.raceAiRecord); }

    // The CAR_CONTROL value of the slot.
    static float Control(int32_t slot, uint32_t action)
    {
        return GameSystem::Instance()->Controllers()->FindContext(slot, input_name::kCarControl)->GetActionValue(action);
    }

    cZNTCarGlobalParameters tuning;

private:
    static void Bind(CarBody& car, uint32_t type, uint8_t* record, bool bound)
    {
        auto store = std::make_shared<ComponentStore>(1);
        auto component = std::make_shared<Component>();
        component->dataRecord = record;
        component->typeId = type;
        (bound ? store->Bound() : store->Free()).push_back(component);
        car.Entity().SetComponent(type, store);
    }

    std::vector<std::unique_ptr<CarRecords>> m_records;
    std::map<uint32_t, std::vector<LapInfo>> m_lapInfos;
};

}   // namespace race_ai_test
