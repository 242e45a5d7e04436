#pragma once
// Well-known name ids of the physics registries. Every physics object of the game is named by
// the string id of its name; 0, the id of the empty name, means none.

#include "engine/platform/string_hash.h"
#include "game/ui/base/game_names.h"

#include <cstdint>
#include <memory>

using PhysXNameId = uint32_t;

inline constexpr PhysXNameId kNoPhysXName = StringHash("");
inline constexpr PhysXNameId kDefaultCollisionGroup = StringHash("Default_Collision_Group");

// Material index that stands for "no surface".
inline constexpr uint16_t kNoPhysXMaterialIndex = 999;

// What a registry (a map from name id) files under name, as a plain pointer; null when nothing is.
template <typename Registry>
auto FindNamed(const Registry& registry, PhysXNameId name) -> decltype(std::to_address(registry.begin()->second))
{
    const auto found = registry.find(name);
    return found != registry.end() ? std::to_address(found->second) : nullptr;
}
