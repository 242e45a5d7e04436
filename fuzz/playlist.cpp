// A playlist read from a session message: a read either fails and keeps the playlist as it was,
// or succeeds, and then writing it gives bytes that read back to the same playlist: written once
// more, it gives the same bytes (compared as bytes, since a float read from a peer may be NaN).

#include "game/frontend/playlist_system.h"
#include "game/session/byte_archive.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PlaylistSystem playlist;
    playlist.AddRace(RaceSettings{}, "kept", 1);
    const PlaylistData before = playlist.Data;
    ByteArchiveReader reader(data, size);
    if (!playlist.Serialize(reader)) {
        if (!(playlist.Data == before))
            std::abort();
        return 0;
    }
    std::vector<uint8_t> written;
    ByteArchiveWriter writer(written);
    playlist.Serialize(writer);
    PlaylistSystem copy;
    ByteArchiveReader again(written.data(), written.size());
    if (!copy.Serialize(again))
        std::abort();
    std::vector<uint8_t> rewritten;
    ByteArchiveWriter rewriter(rewritten);
    copy.Serialize(rewriter);
    if (rewritten != written)
        std::abort();
    return 0;
}
