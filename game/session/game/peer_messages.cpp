#include "game/session/game/peer_messages.h"

void Playlist::Serialize(ByteArchive& archive)
{
    // The playlist system owns the wire order; a detached instance carries the data through it.
    PlaylistSystem carrier;
    carrier.Data = data;
    if (!carrier.Serialize(archive)) {
        archive.Fail();
        return;
    }
    data = std::move(carrier.Data);
}
