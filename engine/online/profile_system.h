#pragma once
// cProfileSystem: the server of the player's profile. So far what the engine game object asks
// of it when the application enters game mode (building the profile's file names), the list of
// player profiles and the profile events posted to it, which are only kept.
// cProfileSystem_Win32 is the one created. Transient: the stub content file holds nothing for
// it. Main thread only.

#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/text/string.h"
#include "engine/online/player_profile.h"

#include <cstdint>
#include <memory>
#include <vector>

// The settings the game hands the profile system once at start-up; the field mask has one bit
// per field given.
struct cProfileSystemSettings {
    uint32_t fieldMask = 0;
    int32_t achievementCount = 0;
    uint8_t firstOption = 0;
    uint8_t secondOption = 0;
    cString fileBaseName;       // names the profile's save file
};

// A profile event: its code and two values.
struct cProfileEvent {
    int32_t code;
    int32_t first;
    int32_t second;
};

class cProfileSystem : public cStubContent {
    BRISOLT_CLASS(cProfileSystem, cStubContent);

public:
    static void DeclareProperties(cClassRecord& record);

    cProfileSystem();
    ~cProfileSystem() override;

    // Null while none exists.
    static cProfileSystem* Instance() { return s_instance; }

    virtual void BuildFileNames() = 0;

    // The name of the profile in the remote storage: "<application>.cfg".
    const cString& RemoteFileName() const { return m_remoteFileName; }
    // The profile's local file: "<folder>\<application>.dat".
    const cString& LocalFileName() const { return m_localFileName; }
    // The profile's components, rebuilt with the file names.
    cMPtrArray<cObject>& Components() { return m_components; }

    void SetSettings(const cProfileSystemSettings& settings) { m_settings = settings; }
    const cProfileSystemSettings& Settings() const { return m_settings; }

    std::vector<std::shared_ptr<PlayerProfile>>& Profiles() { return m_profiles; }
    const std::vector<std::shared_ptr<PlayerProfile>>& Profiles() const { return m_profiles; }
    void PostEvent(const cProfileEvent& event) { m_postedEvents.push_back(event); }
    const std::vector<cProfileEvent>& PostedEvents() const { return m_postedEvents; }

protected:
    cString m_remoteFileName;
    cString m_localFileName;
    cMPtrArray<cObject> m_components;
    cProfileSystemSettings m_settings;
    std::vector<std::shared_ptr<PlayerProfile>> m_profiles;
    std::vector<cProfileEvent> m_postedEvents;

private:
    static inline cProfileSystem* s_instance = nullptr;
};

class cProfileSystem_Win32 : public cProfileSystem {
    BRISOLT_CLASS(cProfileSystem_Win32, cProfileSystem);

public:
    // From the application's name: the remote name, then the local path in the folder that
    // APPDATA names (USERPROFILE when APPDATA is unset; no folder when neither is); then the
    // component list is emptied and rebuilt (no component kind exists yet).
    void BuildFileNames() override;
};
