/*
 * Fills the content tables from constant rows and steps the time-trial leaderboard selection
 * through tracks, layouts and classes. The car rows are grouped by class, and Cars, CarNames and
 * CarStats are appended in the same order, so entry i of each is the same car, of class i / 5. Car
 * skins are counted by scanning the loaded texture changer resources for the car's chassis base
 * path.
 */
#include "game/app/game_content_system.h"

#include "game/frontend/current_race.h"
#include "game/frontend/game_stats_current_race.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/world/texture_changer/texture_changer_resource.h"
#include "game/frontend/playlist_system.h"

#include <cctype>
#include <iterator>

namespace {

// One car: the identifier that goes into Cars, the name that goes into CarNames, and its grip and
// speed ratings.
struct CarRow {
    const char* car;
    const char* carName;
    int32_t grip;
    int32_t speed;
};

constexpr int32_t kClassCount = 4;
constexpr int32_t kCarsPerClass = 5;

// By class, five cars each.
constexpr CarRow kCars[kClassCount][kCarsPerClass] = {
    {{"Hunter", "Hunter", 75, 70},
     {"Python", "Python", 50, 85},
     {"Stinger", "Stinger", 85, 65},
     {"Chief", "Chief", 60, 75},
     {"Lightning", "Lightning", 90, 60}},
    {{"TruenoGT", "Trueno", 74, 79},
     {"GTM_V12", "Lancaster", 88, 65},
     {"Vadum", "Vadum", 81, 72},
     {"Enduro", "Enduro", 68, 84},
     {"Velocita", "Chinetti", 63, 89}},
    {{"LM300R", "LM_330R", 82, 81},
     {"Spyder_Z1", "Spyder", 79, 85},
     {"Rapier_SL", "le07", 85, 70},
     {"Mikoto", "Mikoto", 75, 92},
     {"Superlite_659", "Superlite", 86, 75}},
    {{"Team_Merkur", "SuperGP_T3", 87, 92},
     {"Racetec", "SuperGP", 95, 89},
     {"Autoviva", "SuperGP_T5", 98, 86},
     {"Lampo_Rosso", "SuperGP_T2", 85, 95},
     {"Speedforce", "SuperGP_T4", 82, 97}},
};

constexpr const char* kGameModes[] = {"S_STANDARD", "S_ELIMINATION", "S_TIMETRIAL"};
constexpr const char* kClasses[kClassCount] = {"Class1", "Class2", "Class3", "Class4"};
constexpr const char* kClassNames[kClassCount] = {"n-Dura", "Evo GT", "Protech", "Apex"};
constexpr const char* kTracks[] = {"Bahrain", "Longbeach", "Belgium", "Stonelake", "Monaco",
                                   "Japan",   "Brazil",    "Alps",    "Nascar"};

}  // namespace

// Appends rather than replaces, so a second call duplicates every row.
void GameContentSystem::BuildContentTables()
{
    GameModes.insert(GameModes.end(), std::begin(kGameModes), std::end(kGameModes));
    Classes.insert(Classes.end(), std::begin(kClasses), std::end(kClasses));
    ClassNames.insert(ClassNames.end(), std::begin(kClassNames), std::end(kClassNames));
    for (int32_t classIndex = 0; classIndex < kClassCount; ++classIndex) {
        for (const CarRow& row : kCars[classIndex]) {
            // Both tables take the row's class; identifier and name can differ, as Velocita is
            // shown as Chinetti.
            Cars.push_back({row.car, classIndex});
            CarNames.push_back({row.carName, classIndex});
        }
        // A second pass over the same five rows keeps CarStats in step with Cars.
        for (const CarRow& row : kCars[classIndex])
            CarStats.push_back({row.grip, row.speed});
    }
    Tracks.insert(Tracks.end(), std::begin(kTracks), std::end(kTracks));
    // TrackNames gets the same rows as Tracks.
    TrackNames.insert(TrackNames.end(), std::begin(kTracks), std::end(kTracks));
}

void GameContentSystem::NextLeaderboardLayout()
{
    // From 2 the increment reaches 3, which wraps to 0 and moves the track on; from 5 it reaches 6
    // and wraps to 3, so the reversed half never changes here. Track 8 moves on to 0.
    ++LeaderboardTimeTrialModeIndex;
    if (LeaderboardTimeTrialModeIndex == 3 || LeaderboardTimeTrialModeIndex == 6) {
        LeaderboardTimeTrialModeIndex -= 3;
        LeaderboardTrackIndex = LeaderboardTrackIndex >= kLeaderboardTracks - 1 ? 0 : LeaderboardTrackIndex + 1;
    }
}

void GameContentSystem::PreviousLeaderboardLayout()
{
    // At the first layout of either half, 0 or 3, it wraps to that half's last (2 or 5) and moves
    // the track back, 0 going to 8.
    if (LeaderboardTimeTrialModeIndex == 0 || LeaderboardTimeTrialModeIndex == 3) {
        LeaderboardTimeTrialModeIndex += 2;
        LeaderboardTrackIndex = LeaderboardTrackIndex <= 0 ? kLeaderboardTracks - 1 : LeaderboardTrackIndex - 1;
    } else {
        --LeaderboardTimeTrialModeIndex;
    }
}

int32_t GameContentSystem::NextLeaderboardClass()
{
    LeaderboardClassIndex = LeaderboardClassIndex >= kLeaderboardClasses - 1 ? 0 : LeaderboardClassIndex + 1;
    return LeaderboardClassIndex;
}

void GameContentSystem::PreviousLeaderboardClass()
{
    LeaderboardClassIndex = LeaderboardClassIndex == 0 ? kLeaderboardClasses - 1 : LeaderboardClassIndex - 1;
}

void GameContentSystem::SetLeaderboardFromCurrentRace()
{
    const PlaylistRace* race = CurrentRace();
    if (race == nullptr)
        return;
    const RaceSettings& settings = race->settings;
    LeaderboardClassIndex = int32_t(settings.carClass);
    LeaderboardTrackIndex = int32_t(settings.trackIndex);
    LeaderboardTimeTrialModeIndex = LayoutVariant(settings.reverse != 0, settings.shortcuts != 0, settings.shortLayout != 0);
}

const ContentCar* GameContentSystem::FindCarOfClass(int32_t classIndex) const
{
    // The first match in table order; with the built tables, class c's first car is entry 5c.
    for (const ContentCar& car : Cars) {
        if (car.classIndex == classIndex)
            return &car;
    }
    return Cars.empty() ? nullptr : &Cars.front();
}

int32_t GameContentSystem::CarSkinsTotal(int32_t car) const
{
    const cResourceManager* resources = cResourceManager::Instance();
    if (resources == nullptr || Cars.empty())
        return 0;
    // Same index rule as EntryAt: a negative or too large index takes the last car.
    std::string chassis = Cars[uint32_t(car) < Cars.size() ? std::size_t(car) : Cars.size() - 1].name;
    // Lower-cases through unsigned char, as std::tolower needs a value representable as unsigned
    // char; GTM_V12 gives game/bases/car_gtm_v12_chassis.base.
    for (char& c : chassis)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    chassis = "game/bases/car_" + chassis + "_chassis.base";
    int32_t skins = 0;
    // Counts every loaded texture changer resource whose BaseName equals that path exactly; null
    // entries and other resource kinds are skipped.
    for (int32_t i = 0; i < resources->GetResources().Count(); ++i) {
        const cResource* resource = resources->GetResources()[i];
        if (resource != nullptr && resource->IsA(cTextureChangerResource::Class()) &&
            static_cast<const cTextureChangerResource*>(resource)->BaseName == cString(chassis.c_str()))
            ++skins;
    }
    return skins;
}
