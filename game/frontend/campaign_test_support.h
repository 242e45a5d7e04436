#pragma once
// A campaign world for tests: a profile system whose current profile has save data, the unlock
// and campaign manager servers, the playlist and the current player's statistics record. Builders
// make campaign data in place of the stub content.

#include "engine/online/profile_system.h"
#include "engine/platform/string_hash.h"
#include "game/frontend/campaign_manager.h"
#include "game/frontend/game_stats_recorder.h"
#include "game/frontend/playlist_system.h"
#include "game/frontend/unlock_manager.h"
#include "game/frontend/user_save_data.h"

#include <cstdint>
#include <initializer_list>

namespace campaign_test {

template <class T>
T* Make()
{
    return static_cast<T*>(cClassRecord::CreateInstance(T::Class(), 0));
}

struct ItemSpec {
    int32_t level = 0;
    int32_t mode = 0;
    bool reverse = false;
    bool shortLayout = false;
    bool shortcuts = false;
};

inline ZNTCampaignUnlock* Condition(int32_t item, int32_t type, int32_t countNeeded)
{
    auto* condition = Make<ZNTCampaignUnlock>();
    condition->Unlock = item;
    condition->Type = type;
    condition->CountNeeded = countNeeded;
    return condition;
}

// Appends a stage of `events` events, each of the given races (none: an event without items).
inline ZNTCampaignStage& AddStage(ZNTCampaign& campaign, int32_t events, std::initializer_list<ItemSpec> items = {ItemSpec{}})
{
    auto* stage = Make<ZNTCampaignStage>();
    for (int32_t e = 0; e < events; ++e) {
        auto* event = Make<ZNTCampaignEvent>();
        for (const ItemSpec& spec : items) {
            auto* item = Make<ZNTCampaignEventItem>();
            item->Level = spec.level;
            item->Mode = spec.mode;
            item->Reverse = spec.reverse;
            item->Short = spec.shortLayout;
            item->Shortcuts = spec.shortcuts;
            event->EventItems.PushBack(item);
        }
        stage->Events.PushBack(event);
    }
    campaign.Stages.PushBack(stage);
    return *stage;
}

class World {
public:
    static constexpr uint32_t kPlayer = 7;

    World()
    {
        profiles.MarkMemberOwned();
        auto* profile = new cPlayerProfile();
        profiles.AddProfile(profile);
        profile->GetOrCreate<ZNTUserSaveData>();
        profiles.SetCurrentProfile(0);
        unlocks.MarkMemberOwned();
        campaign.MarkMemberOwned();
        PlaylistSystem::Create(1);
        GameStatsRecorder::Get().Clear();
        GameStatsRecorder::Get().AddPlayer(kPlayer);
    }
    ~World()
    {
        delete PlaylistSystem::Instance();
        GameStatsRecorder::Get().Clear();
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    ZNTUserSaveData& Save() { return *profiles.Profile(0)->Find<ZNTUserSaveData>(); }
    PlaylistSystem& Playlist() { return *PlaylistSystem::Instance(); }
    cPlayerEventResults& Results(int32_t stage, int32_t event)
    {
        return *Save().PlayerCampaignResults.StageResults[stage]->EventResults[event];
    }
    void Start(int32_t stage, int32_t event)
    {
        campaign.stageIndex = stage;
        campaign.eventIndex = event;
        campaign.StartEvent();
    }
    // The result of the playlist's current race, then the playlist moves to the next race.
    void Finish(int32_t place, float time)
    {
        campaign.racePending = true;
        unlocks.ClearCurrentRaceUnlocks();
        campaign.OnRaceFinished(place, time);
        ++Playlist().Data.currentRaceIndex;
    }
    // Sets the standings so that the current player stands at `place` (1 to 8).
    void SetStandingsPlace(int32_t place)
    {
        Playlist().Players.assign(8, PlaylistPlayer{});
        Playlist().Players[std::size_t(place - 1)].playerKey = kPlayer;
    }

    cProfileSystem_Win32 profiles;
    cUnlockManager unlocks;
    cCampaignManager campaign;
};

}  // namespace campaign_test

namespace campaign_test {

// A campaign of one one-race event, started, with a current profile: the race results that the
// campaign manager takes end up in the event's stored results. For tests of the callers.
class OneRaceCampaign {
public:
    OneRaceCampaign()
    {
        profiles.MarkMemberOwned();
        auto* profile = new cPlayerProfile();
        profiles.AddProfile(profile);
        profile->GetOrCreate<ZNTUserSaveData>();
        profiles.SetCurrentProfile(0);
        campaign.MarkMemberOwned();
        AddStage(campaign.campaign, 1);
    }

    // Waits for the next race's result: the last race of a fresh event of `races` races (copies of
    // the playlist's first) is pending.
    void Arm(uint32_t races = 1)
    {
        PlaylistSystem* playlist = PlaylistSystem::Create(StringHash(PlaylistSystem::kName));
        if (playlist->Data.races.empty())
            playlist->AddRace(RaceSettings{}, "track", 0);
        playlist->Data.races.resize(races, playlist->Data.races.front());
        playlist->Data.currentRaceIndex = races - 1;
        playlist->isCampaignEvent = true;
        profiles.Profile(0)->Find<ZNTUserSaveData>()->PlayerCampaignResults.StageResults.Clear();
        campaign.racePending = true;
    }
    // How many results were recorded, and the best place and time among them.
    int32_t RecordedCount() { return Results() != nullptr ? Results()->FinishCount : 0; }
    int32_t RecordedPlace() { return Results() != nullptr ? Results()->BestResult : 0; }
    float RecordedTime() { return Results() != nullptr ? Results()->BestTime : 0.0f; }

    cProfileSystem_Win32 profiles;
    cCampaignManager campaign;

private:
    cPlayerEventResults* Results()
    {
        const cPlayerCampaignResults& all = profiles.Profile(0)->Find<ZNTUserSaveData>()->PlayerCampaignResults;
        return all.StageResults.Count() > 0 && all.StageResults[0]->EventResults.Count() > 0
                   ? all.StageResults[0]->EventResults[0]
                   : nullptr;
    }
};

}  // namespace campaign_test
