#pragma once
// UiControlManager: the menus' input, made by the menus' and the lobby's page runners for their
// user interface system (one at a time: the newest is the instance). Each tick it reads the
// "NAVIGATION_CONTROL" context of controllers 0 to 3:
//   - while the credits run, the lead controller's BACK stops them and nothing else is read;
//   - on the free-play and championship set-up pages every other controller joins or leaves as a
//     local player (join kinds: 0 ACCEPT, 1 keyboard RETURN, 2 keyboard SPACE; at most four
//     players, one of kind 1 and one of kind 2; the signed-in controller stays);
//   - the lead controller's BACK, START and page buttons change pages and raise the menus' Lua
//     events (ui_control_manager_lead.cpp);
//   - every controller that may navigate moves the selection of the current page by its layout
//     and presses its items (ui_control_manager_navigation.cpp);
//   - an input that closes a popup was the popup's: the page beneath it sees nothing more of the
//     tick, from any controller.
// During multiplayer car selection only the choosing player's controller navigates, and its pad
// rumbles for a quarter of a second (ui_control_manager_cars.cpp). The Lua events are globals of
// the "Frontend" state; each raised one is written to the run report. Main thread only.

#include "engine/platform/input_names.h"

#include <array>
#include <cstdint>

class ControllerManager;
class InputContext;
class UserInterfaceSystem;

// The game's controller manager; null without a GameSystem.
ControllerManager* GameControllers();
// A fresh press: the action is down and changed in this update.
bool WasActionPressed(const InputContext& context, uint32_t actionId);
// Gives every controller slot of the game a new "NAVIGATION_CONTROL" context of the start page.
void AddNavigationContexts();
// The seconds of the GameSystem's own game clock; 0 without one.
float GameClockSeconds();
// The lead player's controller: the one whose start press began the profile selection (the first
// local player's once the menus have come); without one the first local player's; 0 without
// either.
int32_t LeadController();

class UiControlManager {
public:
    static constexpr int32_t kMenuControllers = 4;
    static constexpr int32_t kMaxPlayers = 4;
    static constexpr int32_t kNoCarSelectPlayer = -1;
    static constexpr float kRumbleSeconds = 0.25f;
    static constexpr int32_t kJoinAccept = 0;
    static constexpr int32_t kJoinReturn = 1;
    static constexpr int32_t kJoinSpace = 2;

    // Every controller without a "NAVIGATION_CONTROL" context gets the menus' one, in which a
    // direction held now moves nothing until it is let go; no car selection. `ui` must outlive
    // the manager.
    explicit UiControlManager(UserInterfaceSystem& ui);
    ~UiControlManager();
    UiControlManager(const UiControlManager&) = delete;
    UiControlManager& operator=(const UiControlManager&) = delete;

    // The newest manager alive; null when none is.
    static UiControlManager* Instance() { return s_instance; }
    // The menus' NAVIGATION_CONTROL context bound to the controller, unless it has one already.
    static void BuildNavigationContext(ControllerManager& controllers, uint32_t controllerId);

    void Update();

    // Joins (active) or removes the controller's player; false when that is already so, when a
    // second keyboard RETURN or SPACE player would join, or a fifth player.
    bool SetPlayerActive(int32_t controller, bool active, int32_t joinKind);
    bool HasPlayer(int32_t controller) const;
    bool HasPlayerOfKind(int32_t controller, int32_t joinKind) const;
    // Removes the players from the last down to one, then keeps only the lead player.
    void ResetActivePlayers();

    // Car selection: the first player, the next one; past the last player it ends.
    void FirstPageCarSelect();
    void NextPageCarSelect();
    void ApplyCarSelectPlayer();
    // The tutorial of the race's mode when it was not seen, else the game session starts.
    void FinishCarSelect();
    void ShowTutorial();
    // The tutorial marks of the race's mode are set and the game session starts.
    void TutorialSeen();
    // The race's game session starts: an online playlist's is hosted for the other players; any
    // other race's stays on this machine, and no network port opens for it. A refusal is named
    // in the run report ("race session not hosted") and shown.
    static void HostRaceSession();

    // An index past the end addresses the last controller.
    void SetControllerActive(int32_t controller, bool active);
    bool IsControllerActive(int32_t controller) const;

    float RumbleTimer() const { return m_rumbleTimer; }
    bool IsTutorialShowing() const { return m_tutorialShowing; }
    int32_t DriverScoreScope() const { return m_driverScoreScope; }
    int32_t TimeLeaderboardScope() const { return m_timeLeaderboardScope; }

    // The local player slot choosing its car; kNoCarSelectPlayer when nobody chooses.
    static int32_t CarSelectPlayerIndex() { return s_carSelectPlayerIndex; }
    // Flipped by TRIANGLE on the track selection: standard races of eight cars, or time trials.
    static bool TrackSelectStandardMode() { return s_trackSelectStandardMode; }

private:
    void JoinStep(int32_t controller, const InputContext& context);
    // The lead controller's buttons; true when the tick's update ends here.
    bool LeadStep(int32_t controller, const InputContext& context);
    void LeadBack();
    void LeadStart(int32_t controller);
    void LeadLeaderboards(const InputContext& context);
    void NavigationStep(int32_t controller, const InputContext& context);
    bool MayNavigate(int32_t controller) const;
    uint32_t AcceptAction() const;
    void NavigateGrid(const InputContext& context, uint32_t accept);
    void NavigateList(const InputContext& context, uint32_t accept, bool horizontal);
    void NavigateSubGroup(const InputContext& context);
    // The slot chooses its car; past the last slot car selection ends.
    void SelectCarOfPlayer(int32_t index);
    // The rumble of the choosing player's pad, or every pad's off.
    void ApplyCarSelectRumble(ControllerManager& controllers);

    static inline UiControlManager* s_instance = nullptr;
    static inline int32_t s_carSelectPlayerIndex = kNoCarSelectPlayer;
    static inline bool s_trackSelectStandardMode = false;

    UserInterfaceSystem& m_ui;
    std::array<uint8_t, kControllerSlotCount> m_activeControllers{};
    float m_rumbleTimer = 0.0f;
    int32_t m_driverScoreScope = 0;       // 0 .. 2
    int32_t m_timeLeaderboardScope = 0;   // 0 .. 2
    bool m_tutorialShowing = false;
    // This tick's: the key press that removed the keyboard's SPACE or RETURN player adds nobody
    // else; the lead controller's ACCEPT on the lobby page navigates nothing.
    bool m_spacePlayerLeft = false;
    bool m_returnPlayerLeft = false;
    bool m_lobbyAccept = false;
};
