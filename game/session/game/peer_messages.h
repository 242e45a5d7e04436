#pragma once
// Game messages addressed to a peer (besides the set-up messages GridPosition, CarDetails and
// HotSpotList, setup_messages.h). Each travels in the session envelope; bodies, little-endian:
//
//   RequestGameInfo             empty
//   Playlist                    the playlist as PlaylistSystem serialises it, its campaign-event
//                               flag byte carried as read
//   FinishedEliminationWarmUps  empty
//   StartElimination            empty

#include "game/frontend/playlist_system.h"
#include "game/session/byte_archive.h"

struct RequestGameInfo {
    static constexpr const char* kTypeName = "RequestGameInfo";
    void Serialize(ByteArchive&) {}
};

struct Playlist {
    static constexpr const char* kTypeName = "Playlist";
    // A read that fails fails the archive.
    void Serialize(ByteArchive& archive);

    PlaylistData data;
    uint8_t campaignEvent = 0;  // nonzero: the playlist is a campaign event
};

struct FinishedEliminationWarmUps {
    static constexpr const char* kTypeName = "FinishedEliminationWarmUps";
    void Serialize(ByteArchive&) {}
};

struct StartElimination {
    static constexpr const char* kTypeName = "StartElimination";
    void Serialize(ByteArchive&) {}
};
