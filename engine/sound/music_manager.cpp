#include "engine/sound/music_manager.h"

BRISOLT_REGISTER_CLASS(cMusicManager);

void cMusicManager::Update(float, bool)
{
    ++m_updates;
}

int32_t cMusicManager::RequestPlaySlot(int32_t playMode, int32_t slot, int32_t startArgument, bool fade)
{
    if (slot < 0 || slot >= kSlotCount)
        return 0;
    m_currentSlot = slot;
    m_lastRequest = {playMode, slot, startArgument, fade};
    return 1;
}
