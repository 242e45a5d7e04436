#pragma once
// HudControlManager: the race's HUD, a step of the fly-by and race runners' lists. GameState's
// race set-up makes it when a race is entered; StartRace (from the race loading runner) swaps the
// menus' package for "uiingame" and builds the HUD pages in the Lua state "Frontend" from the
// race mode's and game type's scripts. Every tick Execute drives the phase of the race record:
// first a step of the time-trial rival look-up, then the start lights while the countdown runs,
// the in-race panels and status lines while the race runs, the "raceOver" item (or the outro page) and the music once it has finished, and the
// result pages once it is over; then the pages update with the frame time. While it shows a race
// it lends its medal icons to the time-trial rules. Main thread only.

#include "engine/platform/string_hash.h"
#include "game/states/hud/hud_items.h"
#include "game/states/hud/hud_medal_icons.h"
#include "game/states/hud/leaderboard_error_prompt.h"
#include "game/states/hud/race_hud_panels.h"
#include "game/states/hud/result_boards.h"
#include "game/states/race_rules/time_trial_rivals.h"
#include "game/ui/state/task.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameState;
class PageScripts;
class RaceEndPagesController;
class UserInterfaceSystem;
struct RaceData;

// The status message lines of the HUD and how long a message stays on one.
inline constexpr float kStatusLineSeconds = 3.0f;
inline const std::array<uint32_t, 3> kStatusLineIds = {StringHash("statusMessageLine"), StringHash("statusMessageLine2"),
                                                        StringHash("statusMessageLine3")};

// The user interface of the registered GameState's HUD; null without one.
UserInterfaceSystem* RaceHudInterface();

class HudControlManager : public Task {
public:
    static constexpr const char* kPackage = "uiingame";
    static constexpr const char* kLuaState = "Frontend";

    explicit HudControlManager(GameState& state);
    ~HudControlManager() override;
    HudControlManager(const HudControlManager&) = delete;
    HudControlManager& operator=(const HudControlManager&) = delete;

    // Before the race: the per-race state reset, the race-end pages controller, the packages and
    // the pages (LoadHudPages), with the loading screen drawn meanwhile.
    void StartRace();
    uint32_t Execute() override;
    // After the race: the pages, their Lua state and the race-end controller go, the HUD's
    // message lists are emptied and "uiingame" unloaded. The destructor does it too.
    void EndRace();

    // Null before StartRace.
    UserInterfaceSystem* Ui() const;
    RaceEndPagesController* EndPages() const { return m_endPages.get(); }
    float StatusLineTimer(std::size_t line) const { return m_statusTimers[line]; }
    const HudPanels& Panels() const { return m_panels; }
    const TimeTrialRivals& Rivals() const { return m_rivals; }

    // The in-race HUD of one tick: the HUD page the first time, the go icon, the status lines,
    // the mode's panel and the race-end pages input.
    void UpdateRaceHud(float dt);
    // Drains the status messages into the free lines, then runs the lines' timers down.
    void UpdateStatusLines(float dt);

private:
    void LoadHudPages();
    void ResetRaceState();
    // The race has finished and the finish countdown runs: the raceOver item or the outro page,
    // the music, the leaderboard-error items and the ACCEPT that ends a countdown held by them.
    void UpdateRaceFinished(RaceData& race, float dt);
    void UpdateRaceOverPages(const RaceData& race, float dt);
    void RunEndPagesInput(const RaceData& race);
    void ReportPageChange();

    GameState& m_state;
    std::unique_ptr<PageScripts> m_pages;
    std::shared_ptr<RaceEndPagesController> m_endPages;

    TimeTrialRivals m_rivals;
    HudMedalIcons m_medalIcons{m_rivals};
    bool m_hudPageShown = false;
    bool m_raceOverShown = false;
    LeaderboardErrorPrompt m_leaderboardError;
    float m_goIconTimer = 0.0f;
    bool m_goIconHidden = false;
    std::array<float, 3> m_statusTimers{};
    uint32_t m_reportedPage = 0;

    HudPanels m_panels;
    ResultBoards m_boards;
};

// Once, while the race loads: GameState's HUD loads its pages (StartRace).
class LoadHudPagesStep : public Task {
public:
    explicit LoadHudPagesStep(GameState& state) : m_state(state) {}
    uint32_t Execute() override;

private:
    GameState& m_state;
};
