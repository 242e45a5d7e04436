#pragma once
// GameSessionClass: the Lua class "GameSession" through which the lobby and online menus search
// and join sessions, read the search results (name, player counts, connection strength, and each
// result's races: track, class, mode, laps) and list the players of the current session. Index
// rules: a result or race index past the end addresses the last (negative numbers count as very
// large); a player index past the end gives the function's default. Without results the result
// readers give empty texts and zeros. The voice-chat and invitation functions do nothing, except
// updateStartScreenForBootInvite, which shows the menus' "startX" element. Main thread only.

#include "game/ui/script_object.h"

#include <memory>

class UserInterfaceSystem;

class GameSessionClass : public ScriptObject {
public:
    static constexpr const char* kName = "GameSession";

    bool Bind(lua_State* L);

    // The user interface of the menus' state (FrontendState), kept while it lives.
    static void SetFrontendUi(std::weak_ptr<UserInterfaceSystem> ui) { s_frontendUi = std::move(ui); }

private:
    static inline std::weak_ptr<UserInterfaceSystem> s_frontendUi;
};
