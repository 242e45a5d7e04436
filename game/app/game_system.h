#pragma once
// The race's game systems: objects the race game state creates by name, updates from its task
// list and resets when it is left. Registered systems are found by name.

#include <memory>
#include <string>

class GameSystem {
public:
    virtual ~GameSystem() = default;
    virtual void Update() = 0;
    virtual void Reset() = 0;
};

// Registers (or replaces, or with null removes) the system of a name.
void RegisterGameSystem(const std::string& name, std::shared_ptr<GameSystem> system);
// The system registered under the name, empty when none.
std::shared_ptr<GameSystem> GetGameSystem(const std::string& name);

template <typename T>
std::shared_ptr<T> GetGameSystemAs(const std::string& name)
{
    return std::dynamic_pointer_cast<T>(GetGameSystem(name));
}
