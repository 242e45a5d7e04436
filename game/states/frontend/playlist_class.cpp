/*
 * Binds the Playlist Lua class: methods to pick the game type, build a one-race playlist, set a
 * race's time limit, and clear and count the playlist, followed by the shared race methods. Each
 * method looks up PlaylistSystem::Instance when it is called, so it acts on whatever playlist
 * exists at that moment. Methods stop being added after the first failed bind, and EndRegistration
 * runs in either case.
 */
#include "game/states/frontend/playlist_class.h"

#include "game/frontend/playlist_system.h"
#include "game/states/frontend/playlist_races_script.h"

#include <array>

namespace {

using Values = ScriptValueList;

// A name's position is the type stored; for example, "ONLINE" stores 2.
constexpr std::array<std::string_view, 3> kGameTypeNames = {"SINGLE", "MULTIPLAYER", "ONLINE"};

// The game type is the playlist's first value after the current race index.
uint32_t& GameTypeOf(PlaylistSystem& playlist)
{
    return playlist.Data.valueA;
}

void CreateSingleRace(PlaylistSystem& playlist)
{
    // A playlist of exactly one race is kept as it is, and only its campaign-event flag is
    // cleared.
    if (playlist.Data.races.size() == 1) {
        playlist.isCampaignEvent = false;
        return;
    }
    playlist.Clear();
    // The new race takes default settings with kDefaultLaps laps and an empty track name.
    RaceSettings settings;
    settings.lapCount = PlaylistClass::kDefaultLaps;
    playlist.AddRace(settings, "", 0);
}

// The race of the index (the last past the end); null on an empty playlist.
RaceSettings* RaceAt(uint32_t index)
{
    PlaylistSystem* playlist = PlaylistSystem::Instance();
    PlaylistRace* race = playlist != nullptr ? playlist->GetRace(index) : nullptr;
    return race != nullptr ? &race->settings : nullptr;
}

}  // namespace

uint32_t PlaylistClass::GameType()
{
    PlaylistSystem* playlist = PlaylistSystem::Instance();
    return playlist != nullptr ? GameTypeOf(*playlist) : kSingle;
}

bool PlaylistClass::Bind(lua_State* L)
{
    if (!Register(L, *this, kName))
        return false;
    bool bound = AddMethod(
        "setGameType",
        [](Values& a, Values&) {
            PlaylistSystem* playlist = PlaylistSystem::Instance();
            // The null check in the loop condition skips the loop without a playlist. A name
            // matching none of the three leaves the type unchanged.
            for (uint32_t type = 0; playlist != nullptr && type < kGameTypeNames.size(); ++type) {
                if (a.StringAt(0) == kGameTypeNames[type])
                    GameTypeOf(*playlist) = type;
            }
        },
        Values::Of("s"), {});
    bound = bound && AddMethod(
                         "createSingleRace",
                         [](Values&, Values&) {
                             if (PlaylistSystem* playlist = PlaylistSystem::Instance())
                                 CreateSingleRace(*playlist);
                         },
                         {}, {});
    bound = bound && AddMethod(
                         "setTimeLimit",
                         [](Values& a, Values&) {
                             // RaceAt clamps the index, so setTimeLimit(9, 60) on a three-race
                             // playlist sets race 2.
                             if (RaceSettings* race = RaceAt(a.UIntAt(0)))
                                 race->valueA = a.FloatAt(1);
                         },
                         Values::Of("uf"), {});
    bound = bound && AddMethod(
                         "clearPlaylist",
                         [](Values&, Values&) {
                             if (PlaylistSystem* playlist = PlaylistSystem::Instance())
                                 playlist->Clear();
                         },
                         {}, {});
    bound = bound && AddMethod(
                         "getPlaylistSize",
                         [](Values&, Values& r) {
                             PlaylistSystem* playlist = PlaylistSystem::Instance();
                             // Reads 0 without a playlist; the size is narrowed to 32 bits.
                             const uint32_t size = playlist != nullptr ? uint32_t(playlist->Data.races.size()) : 0;
                             r.SetInt(&size);
                         },
                         {}, Values::Of("u"));
    // The && chain skips the shared methods if any earlier method failed to bind.
    bound = bound && BindPlaylistRaceMethods(*this);
    EndRegistration();
    return bound;
}
