#include "engine/sound/sound_system.h"

#include "engine/core/reflection/attribute.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cSoundSystem);
BRISOLT_REGISTER_CLASS(cSoundSystem_FMOD);

void cSoundSystem::DeclareProperties(cClassRecord& record)
{
    record.Attributes().Set(kClassAttrTransient);
}

cSoundSystem::cSoundSystem()
{
    g_soundSystem = this;
}

cSoundSystem::~cSoundSystem()
{
    if (g_soundSystem == this) {
        g_soundSystem = nullptr;
    }
}

void cSoundSystem_FMOD::SetGamePaused(bool paused)
{
    if (paused != m_gamePaused) {
        ++m_gamePauseChanges;
    }
    m_gamePaused = paused;
}
