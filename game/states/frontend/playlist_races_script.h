#pragma once
// The race set-up methods of the Lua class "Playlist" (playlist_class.h), on the PlaylistSystem:
//     getGameType () -> "SINGLE", "MULTIPLAYER", "ONLINE" ("" for another type)
//     addNewRace ()                          5 laps on the content's first track, index 0
//     getRaceClass (race) -> string          getRaceClassIndex (race) -> unsigned
//     setRaceClass (race, name, index)       getTrackName (race) -> string
//     setTrackName (race, name, index)       the race's track name and track index
//     getTrackIndex (race), getCurrentTrackIndex () -> unsigned   the track index list's entry
//     getRaceMode (race) -> "S_STANDARD", "S_ELIMINATION", "S_TIMETRIAL", "S_HOTSPOT" or ""
//     setRaceMode (race, title)              a time trial races alone in a SINGLE playlist,
//                                            the other modes eight cars; other titles: nothing
//     isCampaignEvent () -> bool             getIsSingleRaceEvent () -> bool
//     getMaxLaps / setMaxLaps, getDifficulty / setDifficulty (race [, value])
//     getTrackReverse / setTrackReverse, getTrackShort / setTrackShort, getTrackShortcuts /
//     setTrackShortcuts, getTrackBarrelsEnabled / setTrackBarrelsEnabled (race [, bool])
//     getCurrentShort / setCurrentShort, getCurrentShortcuts / setCurrentShortcuts,
//     getCurrentReverse / setCurrentReverse ([bool])   the current race's flags
//     setCurrentPlaylistIndex (index)        nothing: the race flow moves the current race
//     getCurrentPlaylistIndex () -> unsigned  getCurrentTrackName () -> string
//     setNumHumans, setNumPrivatePlayers, setNumCars (count)
//     getPlaylistFinished / setPlaylistFinished, getAILevel / setAILevel
//     finalizeSetup ()                       FinalizeSetup with the used player slots
//     storeSetup / restoreSetup ()           the profile's free-play set-up (free_play_setup.h)
//     storeCarIndex / getStoredCarIndex      the set-up's car of the current race's class
//     storeSkinIndex / getStoredSkinIndex    getNextStageEvent () -> unsigned (the campaign's)
// A race index past the end addresses the last race; on an empty playlist (or without one, or
// without a current profile for the stored set-up) the getters answer 0, false or "" and the
// setters do nothing. Setting a race's track, laps or mode prints the run report line
// "playlist race <index> track|laps|mode <name, count or title> set". Main thread only.

#include "game/ui/script_object.h"

#include <cstdint>

class PlaylistSystem;

// Adds the methods above to the open registration; false when one could not be added.
bool BindPlaylistRaceMethods(ScriptObject& object);

// Appends a race of default settings with 5 laps on the content's first track.
void AddNewRace(PlaylistSystem& playlist);

// A free-play or local multiplayer set-up of `usedSlots` players: humans and game type by the
// count; eight cars with computer drivers, else one car per player, and one player alone races
// time trials only. New computer driver names are drawn.
void FinalizeSetup(PlaylistSystem& playlist, uint32_t usedSlots);
