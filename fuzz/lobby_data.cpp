// What other users put in a lobby: the lobby file of the shared folder, the decimal values of
// its data and a member's packed session data. Whatever the bytes, the readers return a value
// or refuse, and read nothing past the end.

#include "engine/online/match_session_data.h"
#include "engine/online/steam/lobby_data.h"
#include "host/steam/steam_lobby_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<cLobbyFile> lobby = ParseLobbyFile(text)) {
        // What is read is written back the same way.
        const std::optional<cLobbyFile> again = ParseLobbyFile(FormatLobbyFile(*lobby));
        if (!again || again->data != lobby->data || again->members.size() != lobby->members.size())
            std::abort();
    }
    ReadLobbyNumber(text.c_str());

    MatchSessionData session;
    if (session.Unpack(data, size)) {
        if (session.Packed().size() != session.First().size() + session.Second().size() + MatchSessionData::kHeaderSize ||
            session.Packed().size() > size)
            std::abort();
    }
    return 0;
}
