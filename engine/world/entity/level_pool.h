#pragma once
// The memory pool of a level's objects: the world, its entities and components, the game objects
// and the helpers that scripts create.

inline constexpr int kLevelPool = 8;
