#pragma once
// cLocalSettings: the server of the engine's local switches. Its values come from the stub
// content file with the other servers' (every key is a property, stored by name); other code
// reads them through Instance(). The game derives its own class with further keys, which is
// then the one created (at the same place in the server order).

#include "engine/core/object/stub_content.h"

#include <cstdint>

class cLocalSettings : public cStubContent {
    BRISOLT_CLASS(cLocalSettings, cStubContent);

public:
    cLocalSettings();
    ~cLocalSettings() override;

    // Null before the servers are created and after they are destroyed.
    static cLocalSettings* Instance() { return s_instance; }
    static void DeclareProperties(cClassRecord& record);

    // Stores the flag and passes it on to the sound server when one exists; the sound server
    // reads the stored flag when it starts.
    virtual void SetSoundMuted(bool muted);
    bool IsSoundMuted() const { return m_soundMuted; }

    // Keys, in declaration order, with the built-in defaults. Bools are one byte; the integer,
    // the float and the two enumerations 32 bits.
    int32_t LuaStackTrace = 5;              // the Lua state's stack-trace depth
    bool StartInEditorMode = true;          // editor mode at start when an editor is present
    bool AssertStop = true;
    bool AssertLog = false;
    bool MonitorFileChange = true;
    bool VoiceOver_Streaming = true;
    bool DisableHDR = false;                // the main window's layer file
    bool DebugWireDraw = false;
    bool FullScreen = false;                // the render device: full screen or windowed
    bool BuildShaderCache = false;
    bool PerformaceMeterEnabled = false;
    bool LogSystemEnabled = true;
    bool EnableEffectsInEditorMode = false;
    bool PS3MipHack = false;
    bool PauseGameOnFocusLoss = true;
    float EffectsDebugArrowScale = 1.0f;    // 0.01 to 100
    int32_t ForcedLanguage = 0;             // a language index; 0 the platform's
    int32_t LocalizationForcedPlatform = 0; // a platform index; 0 the running platform
    bool LocalizationErrorChecking = false;
    bool LocalizationEmptyKeyDisplaying = true;

private:
    static inline cLocalSettings* s_instance = nullptr;

    bool m_soundMuted = false;              // the key SoundSystem_Muted
};
