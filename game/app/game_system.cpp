/*
 * Keeps the name-to-system registry in a function-local static map made on first use. Registering
 * null erases the name, and looking up an unknown name returns null.
 */
#include "game/app/game_system.h"

#include <map>

namespace {

std::map<std::string, std::shared_ptr<GameSystem>>& Systems()
{
    static std::map<std::string, std::shared_ptr<GameSystem>> systems;
    return systems;
}

}  // namespace

void RegisterGameSystem(const std::string& name, std::shared_ptr<GameSystem> system)
{
    if (system)
        Systems()[name] = std::move(system);
    else
        Systems().erase(name);
}

std::shared_ptr<GameSystem> GetGameSystem(const std::string& name)
{
    const auto found = Systems().find(name);
    return found != Systems().end() ? found->second : nullptr;
}
