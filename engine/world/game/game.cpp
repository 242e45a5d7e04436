#include "engine/world/game/game.h"

#include "engine/world/entity/entity_update_callback.h"

BRISOLT_REGISTER_CLASS(cGame);

cGame::cGame() : m_updateRecords(static_cast<int32_t>(sizeof(EntityUpdateCallback)))
{
    s_instance = this;
}

cGame::~cGame()
{
    if (s_instance == this) {
        s_instance = nullptr;
    }
}
