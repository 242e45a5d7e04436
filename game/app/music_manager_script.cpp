#include "game/app/music_manager_script.h"

#include "game/app/pr_game.h"
#include "game/ui/state/run_report.h"

namespace {

// Names, once a play, the preview music that the menus cross-fade in over their own music, as a
// player hears it on reaching the track selection or the playlist's grid.
void ReportPreviewCrossFade(const cMusicManager& music)
{
    static bool reported = false;
    if (reported || music.PlayState != kMusicCrossFading || music.PendingSlot() != kMusicSlotPreview)
        return;
    reported = true;
    ReportRun("music slot %d: the menus cross-fade to the preview of track %d", kMusicSlotPreview,
              music.LastRequest().trackIndex);
}

template <int32_t Cue>
void RequestCue(ScriptValueList&, ScriptValueList&)
{
    cPRGame* game = cPRGame::Instance();
    if (game == nullptr)
        return;
    game->RequestMusicCue(Cue, true);
    if (Cue == MusicManagerScript::kPreviewCue)
        ReportPreviewCrossFade(game->MusicManager());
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
