#pragma once
// PlaylistSystem: the game system of the race playlist: the ordered races, each a RaceSettings
// with its track name, the playlist-wide values around them, and the players in standings order.
//
// Index rule of the race and standings accessors: an index at or past the end addresses the last
// entry. On an empty list they give null, and SetFirstRaceSettings and SetTrackName change
// nothing.
//
// Serialised playlist (Serialize), little-endian: race count (4), then per race its RaceSettings
// (race_settings.h) and its track name (32-bit length, characters); current race index (4);
// value A (4); value B (4); value C (4); track index count (4) and the indices (4 each); flag A
// (1); the campaign-event flag isCampaignEvent (1, "flag B"); value D (4). A read that is cut
// short, or whose counts or lengths need more bytes than are left (or more than kMaxRaces races),
// fails and keeps the playlist as it was.
// Main thread only.

#include "game/app/game_system_base.h"
#include "game/frontend/playlist_game_type.h"
#include "game/frontend/race_settings.h"

#include <cstdint>
#include <string>
#include <vector>

class ByteArchive;

struct PlaylistRace {
    RaceSettings settings;
    std::string trackName;

    bool operator==(const PlaylistRace&) const = default;
};

// One player of the standings; the race rules award the points.
struct PlaylistPlayer {
    uint32_t playerKey = 0;     // the car's entity id
    uint8_t heavyDamage = 0;
    int32_t championshipPoints = 0;
    uint32_t lastPlace = 0;
    int32_t lastPoints = 0;     // the points of the race last awarded
    int32_t lastAwardedRace = -1;   // the playlist index of that race; -1 none
    int32_t startValue = 0;     // 9 minus the player's profile number
};

// Standings order: the key championshipPoints * 10 + startValue, computed and compared as
// unsigned 32-bit numbers (wrapping); the greater key goes first.
uint32_t StandingsKey(const PlaylistPlayer& player);
bool StandingsBefore(const PlaylistPlayer& first, const PlaylistPlayer& second);

// The serialised part of the playlist, in its order.
struct PlaylistData {
    std::vector<PlaylistRace> races;
    uint32_t currentRaceIndex = 0;
    uint32_t valueA = 0;        // the game type (playlist_game_type.h): 0 SINGLE, 1 MULTIPLAYER, 2 ONLINE
    uint32_t valueB = 0;        // the number of cars
    uint32_t valueC = 0;        // the number of humans, the session's player capacity
    std::vector<uint32_t> trackIndices;     // parallel to races
    uint8_t flagA = 0;          // the playlist is finished
    uint32_t valueD = 2;        // the computer drivers' level; 0 none

    bool operator==(const PlaylistData&) const = default;
};

// Writes the data and the campaign-event flag byte in the serialised order, or reads them in
// place; false when a read fails (the data then half read).
bool SerializePlaylistData(ByteArchive& archive, PlaylistData& data, uint8_t& campaignEvent);

class PlaylistSystem : public SingleGameSystem<PlaylistSystem> {
public:
    static constexpr const char* kName = "PlaylistSystem";
    static constexpr uint32_t kMaxRaces = 64;

    // Appends a race: the settings with their track index set to `trackIndex`, and the track
    // name; the track index goes to the track indices too.
    void AddRace(RaceSettings settings, const std::string& trackName, uint32_t trackIndex);
    PlaylistRace* GetCurrentRace() { return GetRace(Data.currentRaceIndex); }
    PlaylistRace* GetRace(uint32_t index);
    PlaylistPlayer* GetStandingsEntry(uint32_t index);
    // The current race is the last of a playlist of several races that is not a campaign event:
    // the race at which such a playlist ends.
    bool AtLastRaceOfSeveral() const;
    void SetFirstRaceSettings(const RaceSettings& settings);
    // The race at the index gets the track index and the name; so does the track index list's
    // entry at the index (its last one when the index is past its end).
    void SetTrackName(uint32_t index, const std::string& name, uint32_t trackIndex);
    // Empties the races, the track indices, the players and their names; flags A and B and the
    // campaign-event flag cleared, the current index 0 and value D 2.
    void Clear();

    // Writes the playlist, or reads one in its place; false when a read fails (nothing changed).
    bool Serialize(ByteArchive& archive);

    PlaylistData Data;
    std::vector<PlaylistPlayer> Players;    // standings order, the leader first
    bool PlayersFilled = false;             // the race runner filled Players from the cars
    // The players' names in the order that the next race's grid takes; empty before a first race.
    std::vector<std::u16string> PlayerNames;
    // Of the session capacity (Data.valueC), the slots that a hosted session keeps for reserved
    // players; not sent with the playlist.
    uint32_t ReservedPlayers = 0;
    bool isCampaignEvent = false;          // cleared with the playlist; serialised as flag B
    uint32_t privatePlayers = 0;           // not serialised
    uint32_t SeveralPlayers = 0;            // 1: the race set-up uses more than one player slot
};
