/*
 * Playlist's body goes through the shared playlist serialiser, campaign flag included.
 */
#include "game/session/game/peer_messages.h"

void Playlist::Serialize(ByteArchive& archive)
{
    if (!SerializePlaylistData(archive, data, campaignEvent))
        archive.Fail();
}
