#include "game/app/music_manager_script.h"

#include "game/app/pr_game.h"

namespace {

template <int32_t Cue>
void RequestCue(ScriptValueList&, ScriptValueList&)
{
    if (cPRGame* game = cPRGame::Instance())
        game->RequestMusicCue(Cue, true);
}

}  // namespace

bool MusicManagerScript::Bind(lua_State* L)
{
    if (!Register(L, *this, kName))
        return false;
    bool bound = AddMethod("requestPlayCurrentPreviewMusic", RequestCue<kPreviewCue>, {}, {});
    bound = bound && AddMethod("requestPlayFrontendMusic", RequestCue<kFrontendCue>, {}, {});
    EndRegistration();
    return bound;
}
