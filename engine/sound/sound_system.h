#pragma once
// cSoundSystem: the sound server. So far only what the engine game object asks of it: pausing
// and resuming the game's channel groups. cSoundSystem_FMOD is the one created; until the mixer
// exists it records the requests instead of pausing channels. Transient: the stub content file
// holds nothing for it. The current sound system is g_soundSystem, set by the constructor and
// cleared by the destructor. Main thread only.

#include "engine/core/object/stub_content.h"

#include <cstdint>

class cSoundSystem : public cStubContent {
    BRISOLT_CLASS(cSoundSystem, cStubContent);

public:
    static void DeclareProperties(cClassRecord& record);

    cSoundSystem();
    ~cSoundSystem() override;

    // Null while none exists.
    static cSoundSystem* Instance() { return g_soundSystem; }

    // Pauses (true) or resumes (false) the channel groups of the game, leaving the others.
    virtual void SetGamePaused(bool paused) = 0;
};

class cSoundSystem_FMOD : public cSoundSystem {
    BRISOLT_CLASS(cSoundSystem_FMOD, cSoundSystem);

public:
    void SetGamePaused(bool paused) override;

    bool IsGamePaused() const { return m_gamePaused; }
    // How many requests changed the game's pause state.
    int32_t GamePauseChanges() const { return m_gamePauseChanges; }

private:
    bool m_gamePaused = false;
    int32_t m_gamePauseChanges = 0;
};
