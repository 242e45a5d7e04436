/*
 * Chooses, for a race mode and game type, the HUD page scripts to load, each a Lua file paired
 * with the global that builds its page. Standard, elimination and hot-spot races append the three
 * result-board scripts after their own. Every mode but standard then ends with the laurel page. A
 * game type a mode does not name still gets the scripts the mode appends, and an unknown mode gets
 * an empty list.
 */
#include "game/states/hud/hud_scripts.h"

#include "game/frontend/race_settings.h"
#include "game/states/race_flow/race_flow_context.h"

namespace {

constexpr HudScript kStandardSingle{"game/script/Hud/StandardSingle.lua", "createStandardSingle"};
constexpr HudScript kStandardMultiplayer{"game/script/Hud/StandardMultiplayer.lua", "createStandardMultiplayer"};
constexpr HudScript kStandardOnline{"game/script/Hud/StandardOnline.lua", "createStandardOnline"};
constexpr HudScript kEliminationSingle{"game/script/Hud/EliminationSingle.lua", "createEliminationSingle"};
constexpr HudScript kEliminationMultiplayer{"game/script/Hud/EliminationMultiplayer.lua", "createEliminationMultiplayer"};
constexpr HudScript kEliminationOnline{"game/script/Hud/EliminationOnline.lua", "createEliminationOnline"};
constexpr HudScript kTimeTrialSingle{"game/script/Hud/TimeTrialSingle.lua", "createTimeTrialSingle"};
constexpr HudScript kTimeTrialSummary{"game/script/Hud/TimeTrialSummary.lua", "createTimeTrialSummary"};
constexpr HudScript kTimeTrialOnline{"game/script/Hud/TimeTrialOnline.lua", "createTimeTrialOnline"};
constexpr HudScript kTimeTrialOnlineRace{"game/script/Hud/TimeTrialOnlineRace.lua", "createTimeTrialOnlineRace"};
constexpr HudScript kTimeTrialResults{"game/script/Hud/TimeTrialResults.lua", "createTimeTrialResult"};
constexpr HudScript kLaurelPage{"game/script/Hud/LaurelPage.lua", "createLaurelPage"};
constexpr HudScript kEndRaceLaurelPage{"game/script/Hud/EndRaceLaurelPage.lua", "createEndRaceLaurelPage"};
constexpr HudScript kRaceUnlock{"game/script/Hud/raceunlock.lua", "createRaceUnlockPage"};
constexpr HudScript kStandardResults{"game/script/Hud/StandardResults.lua", "createStandardResult"};
constexpr HudScript kChampionshipResults{"game/script/Hud/ChampionshipResults.lua", "createChampionshipResult"};
constexpr HudScript kChampionshipTrophy{"game/script/Hud/endchampionshiplaurelpage.lua", "createChampTrophyPage"};

// Appended in this order: standard results, championship results, then the championship trophy
// page.
void AppendResultScripts(std::vector<HudScript>& scripts)
{
    scripts.insert(scripts.end(), {kStandardResults, kChampionshipResults, kChampionshipTrophy});
}

}  // namespace

std::vector<HudScript> HudModeScripts(uint32_t raceMode, uint32_t gameType, uint32_t raceCount)
{
    std::vector<HudScript> scripts;
    switch (raceMode) {
    case kRaceModeStandard:
        // Single-player standard lists the laurel page itself, since the standard case appends no
        // laurel page at the end.
        if (gameType == kGameTypeSingle)
            scripts = {kStandardSingle, kLaurelPage, kEndRaceLaurelPage, kRaceUnlock};
        else if (gameType == kGameTypeMultiplayer)
            scripts = {kStandardMultiplayer};
        else if (gameType == kGameTypeOnline)
            scripts = {kStandardOnline, kEndRaceLaurelPage};
        // A standard multiplayer race runs its own script and then the three result boards.
        AppendResultScripts(scripts);
        break;
    case kRaceModeElimination:
        if (gameType == kGameTypeSingle)
            scripts = {kEliminationSingle, kEndRaceLaurelPage, kRaceUnlock};
        else if (gameType == kGameTypeMultiplayer)
            scripts = {kEliminationMultiplayer};
        else if (gameType == kGameTypeOnline)
            scripts = {kEliminationOnline, kEndRaceLaurelPage};
        AppendResultScripts(scripts);
        scripts.push_back(kLaurelPage);
        break;
    case kRaceModeHotSpot:
        // The race-end pages a hot-spot race changes to (the laurel page alone, online too, the
        // results board in split screen) must exist, or the race never leaves them: the laurel and
        // results scripts that the other modes run; its in-race panels come with the fly-by script.
        if (gameType == kGameTypeSingle)
            scripts = {kEndRaceLaurelPage, kRaceUnlock};
        else if (gameType == kGameTypeOnline)
            scripts = {kEndRaceLaurelPage};
        AppendResultScripts(scripts);
        scripts.push_back(kLaurelPage);
        break;
    case kRaceModeTimeTrial:
        if (gameType == kGameTypeSingle) {
            scripts = {kRaceUnlock};
            // A playlist of more than one race swaps the single summary pair for kTimeTrialOnline
            // and the results board. A raceCount of 0 or 1 takes the single pair.
            if (raceCount > 1)
                scripts.insert(scripts.end(), {kTimeTrialOnline, kTimeTrialResults});
            else
                scripts.insert(scripts.end(), {kTimeTrialSingle, kTimeTrialSummary});
        } else if (gameType == kGameTypeOnline) {
            // An online time trial ends on the laurel page, which leads to the time-trial board:
            // without them no machine could leave its race for the menus.
            scripts = {kTimeTrialOnlineRace, kEndRaceLaurelPage, kTimeTrialResults};
        }
        // Every time-trial list ends with the laurel page. A game type with no case runs the
        // laurel page alone.
        scripts.push_back(kLaurelPage);
        break;
    default:
        break;
    }
    return scripts;
}
