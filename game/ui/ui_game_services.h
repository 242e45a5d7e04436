#pragma once
// What the page scripts' "UserInterfaceSystem" class asks of the game above the user interface:
// flags and operations of the game object, the error popup and the number of local players.
// The game object installs its services for its life; without them, or for a service left
// empty, the answers are false or 0 and the operations do nothing.

#include "engine/core/math/vector.h"

#include <cstdint>
#include <functional>
#include <string>

struct UiGameServices {
    std::function<bool()> isRaceFinished;
    // The player uses a pad layout.
    std::function<bool()> usesController;
    std::function<void(int32_t error)> showError;
    std::function<void()> hideError;
    std::function<int32_t()> shownError;
    std::function<uint32_t()> activePlayerCount;
    // Calls the Lua function of the state with the argument once the online service answers.
    std::function<void(const std::string& state, const std::string& function, const std::string& argument)>
        callAfterOnlineCheck;
    std::function<void()> startCredits;
    // Window width / 1280 and height / 720, which the render scales the items by.
    std::function<float2()> uiScale;
};

// The services to use; null removes them.
void SetUiGameServices(const UiGameServices* services);
// The installed services, or empty ones.
const UiGameServices& GetUiGameServices();
