#pragma once
// LogoState: the top-level game state of the start-up screens, the first state. On entry it
// enables saving, loads the package "logo", lists the screens and shows them one after another,
// each through a LogoScreenSubState; after the last it pushes the exit runner, which requests
// StartState.

#include "game/ui/state/state_base.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class StateRequestList;

// One start-up screen of LogoState's list.
struct LogoScreenEntry {
    enum Kind : uint32_t { kRating = 0, kMakerLogo = 1, kPartner = 2 };

    uint32_t kind = kRating;
    std::string package;       // loaded while the screen shows; empty for none
    std::string texturePath;   // "game/gfx/interface/..."
    uint32_t screenId = 0;     // the string id of the screen's name
    float duration = 0.0f;     // seconds held between the fades
};

// A start-up screen's image, made by the page layer from a loaded texture.
class LogoScreenImage {
public:
    virtual ~LogoScreenImage() = default;
};

// What the state and its screens ask of the engine and the game; the defaults use the resource
// manager, the stub's region and the game timer, start no render thread, find, draw and update
// the controllers as the game's pages installed them, and enable saving and watch the save data
// as the game installed it (no image and nothing before).
struct LogoServices {
    // True when the package loaded.
    std::function<bool(const std::string& package)> loadPackage;
    std::function<void(const std::string& package)> unloadPackage;
    std::function<bool()> isNorthAmericanRegion;
    // Seconds of a clock that runs while packages load.
    std::function<float()> seconds;
    std::function<void()> startRenderThread;
    std::function<void()> stopRenderThread;
    // The image of the loaded texture resource at the path (looked up lower-cased, '\' as
    // '/'); null when the resource is missing.
    std::function<std::shared_ptr<LogoScreenImage>(const std::string& path)> findScreenImage;
    // One frame of the screen's image at the brightness (0 to 1).
    std::function<void(const LogoScreenImage& image, float brightness)> drawScreen;
    // The step of each screen's list that updates the controllers.
    std::function<std::shared_ptr<Task>()> makeControllerStep;
    // Sets the save-data manager's saving-enabled flag.
    std::function<void()> enableSaving;
    // The step of each runner's list that watches the save data.
    std::function<std::shared_ptr<Task>()> makeSaveDataStep;

    static LogoServices Defaults();
    // What Defaults() takes for findScreenImage, drawScreen and makeControllerStep from now on.
    static void InstallPageServices(decltype(findScreenImage) find, decltype(drawScreen) draw,
                                    decltype(makeControllerStep) controllerStep);
    // What Defaults() takes for enableSaving and makeSaveDataStep from now on.
    static void InstallSaveDataServices(decltype(enableSaving) enable, decltype(makeSaveDataStep) saveDataStep);
};

class LogoState : public StateBase {
public:
    static constexpr const char* kName = "LogoState";
    static constexpr const char* kPackage = "logo";

    // The state requests StartState through `requests` once the screens are done.
    explicit LogoState(StateRequestList& requests, LogoServices services = LogoServices::Defaults());

    void Enter(uint32_t previousStateId) override;
    void Exit(uint32_t stateId) override;

    // Appends the screens: the partner screen, the maker's logo and, in North America, the
    // rating screen. They show from the last.
    void BuildScreenList();
    // Pops the current runner and pushes a LogoScreenSubState for the last screen, taking it off
    // the list; with no screen left, pushes the exit runner instead.
    void NextScreen();

    // The package "sound", the first time a screen loads its data; the run report tells whether
    // it loaded.
    void LoadSoundPackageOnce();

    const std::vector<LogoScreenEntry>& Screens() const { return m_screens; }
    const LogoServices& Services() const { return m_services; }
    StateRequestList& Requests() { return m_requests; }

private:
    StateRequestList& m_requests;
    LogoServices m_services;
    std::vector<LogoScreenEntry> m_screens;
    bool m_soundLoaded = false;
};
