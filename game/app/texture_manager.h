#pragma once
// TextureManager: the game system of the textures' component data; nothing fills, reads or
// clears it.

#include "game/app/game_system_base.h"

class TextureManager : public SingleGameSystem<TextureManager> {
public:
    static constexpr const char* kName = "TextureManager";
};
