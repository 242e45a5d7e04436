/*
 * Lists the start-up screens, shows them one at a time and leaves for StartState when they are
 * done. Enter loads the package "logo", builds the list and calls NextScreen. NextScreen pushes a
 * LogoScreenSubState for the last entry of the list, and when the list is empty it pushes the exit
 * runner instead. The page and save-data services live in one function-local LogoServices.
 * Defaults copies that object and adds the engine-backed loaders, region check and clock.
 */
#include "game/states/logo_state.h"

#include "engine/core/app/stub.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/platform/string_hash.h"
#include "game/states/logo_runners.h"
#include "game/ui/base/game_timer.h"
#include "game/ui/state/run_report.h"

namespace {

constexpr const char* kScreenFolder = "game/gfx/interface/";
constexpr const char* kScreenPackage = "commonduringlogo";

// Builds an entry whose texture path is kScreenFolder plus `file`, and whose screenId is the
// string hash of `name`.
LogoScreenEntry Screen(uint32_t kind, const char* file, const char* name, float seconds, const char* package)
{
    return {kind, package, std::string(kScreenFolder) + file, StringHash(name), seconds};
}

// Function-local static, so every Install call and every Defaults call reach the same object.
LogoServices& InstalledPageServices()
{
    static LogoServices services;
    return services;
}

}  // namespace

void LogoServices::InstallPageServices(decltype(findScreenImage) find, decltype(drawScreen) draw,
                                       decltype(makeControllerStep) controllerStep)
{
    InstalledPageServices().findScreenImage = std::move(find);
    InstalledPageServices().drawScreen = std::move(draw);
    InstalledPageServices().makeControllerStep = std::move(controllerStep);
}

void LogoServices::InstallSaveDataServices(decltype(enableSaving) enable, decltype(makeSaveDataStep) saveDataStep)
{
    InstalledPageServices().enableSaving = std::move(enable);
    InstalledPageServices().makeSaveDataStep = std::move(saveDataStep);
}

LogoServices LogoServices::Defaults()
{
    // A copy: a LogoServices made before a later Install call keeps the functions it had when it
    // was made.
    LogoServices services = InstalledPageServices();
    services.loadPackage = [](const std::string& package) {
        cResourceManager* resources = cResourceManager::Instance();
        // Reports no load when the resource manager does not exist yet.
        return resources != nullptr && resources->LoadPackage(cString(package.c_str()), 0);
    };
    services.unloadPackage = [](const std::string& package) {
        if (cResourceManager* resources = cResourceManager::Instance())
            resources->UnloadPackage(cString(package.c_str()));
    };
    // Without a stub the region counts as not North American, so the rating screen is left out.
    services.isNorthAmericanRegion = [] {
        const cStub* stub = cStub::Instance();
        return stub != nullptr && stub->IsNorthAmericanRegion();
    };
    services.seconds = [] { return GameTimerElapsed(); };
    return services;
}

LogoState::LogoState(StateRequestList& requests, LogoServices services)
    : StateBase(kName), m_requests(requests), m_services(std::move(services))
{
}

void LogoState::Enter(uint32_t)
{
    if (m_services.startRenderThread)
        m_services.startRenderThread();
    if (m_services.enableSaving)
        m_services.enableSaving();
    m_services.loadPackage(kPackage);
    // The list is built before the first NextScreen because NextScreen takes its screen from the
    // back of the list.
    BuildScreenList();
    NextScreen();
    if (m_services.stopRenderThread)
        m_services.stopRenderThread();
}

void LogoState::Exit(uint32_t)
{
    // Drops the runners before the package goes, so no screen runner remains to draw from it.
    ClearTaskLists();
    m_services.unloadPackage(kPackage);
}

void LogoState::BuildScreenList()
{
    m_screens.push_back(Screen(LogoScreenEntry::kPartner, "startupscreens/thirdparty_screen.dds", "thirdpartyScreen",
                               2.0f, ""));
    m_screens.push_back(Screen(LogoScreenEntry::kMakerLogo, "startupscreens/maker_logo.dds", "makerlogoScreen", 2.0f,
                               kScreenPackage));
    // Appended last so that it shows first. With this entry the list is [partner, maker, rating]
    // and rating shows first.
    if (m_services.isNorthAmericanRegion())
        m_screens.push_back(
            Screen(LogoScreenEntry::kRating, "startupscreens/esrb_screen.dds", "esrbScreen", 4.0f, kScreenPackage));
}

void LogoState::NextScreen()
{
    PopTaskList();
    if (m_screens.empty()) {
        // Built against the task list that is current after the pop.
        PushRunner(BuildLogoExitSubState(*CurrentTaskList(), *this));
        return;
    }
    auto runner = std::make_shared<LogoScreenSubState>(*CurrentTaskList(), *this);
    PushRunner(runner);
    // A runner whose image is not found stays finished, so its first run skips the fade.
    runner->SetScreen(m_screens.back());
    // Removed only after SetScreen, because SetScreen receives a reference to back(), and popping
    // first would leave that reference dangling.
    m_screens.pop_back();
}

void LogoState::LoadSoundPackageOnce()
{
    // The flag is set even when the load fails, so a failed load of "sound" is reported once and
    // never retried.
    if (m_soundLoaded)
        return;
    const bool loaded = m_services.loadPackage("sound");
    ReportRun("package sound %s", loaded ? "loaded" : "not loaded");
    m_soundLoaded = true;
}
