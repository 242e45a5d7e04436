#pragma once
// A race of scripted progress for the race rules' tests: cars on the square loop with session
// players of this machine (endpoint ids 10, 11, ...) and statistics records, a progress system
// and the race record, whose laps and times the tests write into the progress entries before
// reporting them to the rules.

#include "engine/platform/string_hash.h"
#include "game/app/game_content_system.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/playlist_system.h"
#include "game/race/square_loop_test_support.h"
#include "game/race/systems/progress_system.h"
#include "game/race/systems/race_ai_test_support.h"
#include "game/states/game_state.h"
#include "game/states/race_messages.h"
#include "game/states/race_rules/championship_points.h"
#include "game/ui/game_system.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace rules_test {

class RulesRace {
public:
    // `humans` player cars, then computer cars, in a race of the mode and game type.
    void Start(uint32_t mode, int humans, int computers, int32_t laps = 1, float timeLeft = 90.0f,
               uint32_t gameType = 0)
    {
        race_ai_test::Race::AddRace(mode, uint32_t(laps));
        PlaylistSystem::Instance()->Data.valueA = gameType;
        for (int i = 0; i < humans + computers; ++i) {
            CarBody& car = race.AddCar(square_loop::At(float(i)), 0.0f, i >= humans);
            race.GivePlayer(car, true)->endpointId_ = int16_t(10 + i);
            cars.push_back(&car);
            // The recorder keeps records of the players of this machine only, not of computer cars.
            if (i < humans) {
                PlayerStatsRecord& record = GameStatsRecorder::Get().AddPlayer(car.Id());
                record.carIndex = 0;
                record.classIndex = 0;
            }
        }
        AddContent();
        progress = std::make_shared<ProgressSystem>(square_loop::Loop(), std::vector<std::vector<float3>>{});
        progress->PlaceCars();
        AddGameSystem(StringHash(ProgressSystem::kName), progress);
        data.StartRace(timeLeft, laps, humans, humans + computers);
        FillPlaylistPlayers();
    }
    ProgressEntry* Entry(int car)
    {
        for (ProgressEntry& entry : progress->Entries()) {
            if (entry.car.get() == cars[std::size_t(car)])
                return &entry;
        }
        return nullptr;
    }
    int32_t Key(int car) const { return int32_t(cars[std::size_t(car)]->Id()); }
    PlayerStatsRecord& Record(int car) { return *GameStatsRecorder::Get().FindPlayerRecord(uint32_t(Key(car))); }
    // The car's stored personal best on the race's layout; 0 for none.
    void SetBestTime(int car, float seconds)
    {
        const uint32_t milliseconds = seconds > 0.0f ? uint32_t(seconds * 1000.0f + 0.5f) : TimeTrialStatistics::kNoTime;
        Record(car).timeTrial.SetPersonalBest(milliseconds, 0, 0, 0);
    }
    // The content tables know the race's track ("track", index 0), the mode titles and a car of
    // class 0. A content system the race makes goes with it, so that no later test finds its cars.
    void AddContent()
    {
        const bool made = GameContentSystem::Instance() == nullptr;
        GameContentSystem* content = GameContentSystem::Create(StringHash(GameContentSystem::kName));
        if (made)
            madeContent.reset(content);
        if (content->Tracks.empty())
            content->Tracks = {"track"};
        if (content->GameModes.empty())
            content->GameModes = {"S_STANDARD", "S_ELIMINATION", "S_TIMETRIAL"};
        if (content->Cars.empty())
            content->Cars = {{"car", 0}};
    }
    // The HUD status texts the rules posted since the last call, in order; the queue is emptied.
    static std::vector<std::string> StatusLines()
    {
        std::vector<std::string> lines;
        for (const auto& message : GetHudStatusDisplayMessageQueue())
            lines.emplace_back(message->text.begin(), message->text.end());
        GetHudStatusDisplayMessageQueue().clear();
        return lines;
    }
    PlaylistPlayer& Standing(int car)
    {
        for (PlaylistPlayer& player : PlaylistSystem::Instance()->Players) {
            if (player.playerKey == uint32_t(Key(car)))
                return player;
        }
        throw std::logic_error("no playlist player");
    }

    std::unique_ptr<GameContentSystem> madeContent;
    race_ai_test::Race race;
    std::vector<CarBody*> cars;
    std::shared_ptr<ProgressSystem> progress;
    RaceData data;
};

}  // namespace rules_test
