#pragma once
// cProfileSystem: the server that owns the player profiles, knows the current one, tells its
// listeners what happens to profiles through numbered events and stores profiles.
// cProfileSystem_Win32 is the one created: one profile, the user at the computer, whose save
// data lives in a local file "<application>.dat" in the user's data folder (APPDATA, else
// USERPROFILE; neither set: no local file, nothing loads and a save fails).
//
// Events of a profile's pending bits, sent by Update in this order, then cleared:
//   0 reset, 1 online changed, 2/3/4 further status changes, 11 friends read, 12 reserved,
//   10 achievements read, 13 load finished (truth: success), 14 save finished (truth: success),
//   15 reserved; then 16 (index -1) when the list changed.
// Sent at once by what causes them: 5 becomes current or active, 6 and 8 stops being current,
// 7 becomes current, 9 achievement awarded (integer: its index), 17 save begins, 18 save written.
//
// Transient (class attribute 5): the stub content file holds nothing for it. Main thread only.

#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/text/string.h"
#include "engine/online/online_callbacks.h"
#include "engine/online/player_profile.h"

#include <cstdint>

// What the game hands the profile system once at start-up; `mask` says which fields to take.
struct ProfileSystemSettings {
    static constexpr uint32_t kAchievementCount = 0x1;
    static constexpr uint32_t kDefaultInvertedPitch = 0x2;
    static constexpr uint32_t kDefaultVibration = 0x4;
    static constexpr uint32_t kReservedWords = 0x8;
    static constexpr uint32_t kApplicationName = 0x10;
    static constexpr uint32_t kReservedByte = 0x80;
    static constexpr uint32_t kStorageMode = 0x100;
    static constexpr int32_t kApplicationNameSize = 68;     // with the terminator

    uint32_t mask = 0;
    int32_t achievementCount = 0;
    uint8_t defaultInvertedPitch = 0;
    uint8_t defaultVibration = 1;
    uint32_t reservedWords[2] = {};
    uint8_t reservedByte = 0;
    int32_t storageMode = 0;        // 1: the wrapped save data form
    char applicationName[kApplicationNameSize] = {};
};

class cProfileSystem : public cStubContent {
    BRISOLT_CLASS(cProfileSystem, cStubContent);

public:
    enum : int32_t {
        kEventReset = 0,
        kEventOnlineChanged = 1,
        kEventStatus2Changed = 2,
        kEventStatus4Changed = 3,
        kEventStatus30Changed = 4,
        kEventActivated = 5,
        kEventNoLongerCurrent = 6,
        kEventMadeCurrent = 7,
        kEventFormerCurrent = 8,
        kEventAchievementAwarded = 9,
        kEventAchievementsRead = 10,
        kEventFriendsRead = 11,
        kEventReserved12 = 12,
        kEventLoaded = 13,
        kEventSaved = 14,
        kEventReserved15 = 15,
        kEventListChanged = 16,
        kEventSaveBegins = 17,
        kEventSaveWritten = 18,
    };
    // Elapsed seconds of the first update.
    static constexpr float kFirstElapsed = 1.0f / 30.0f;
    // Seconds of the scheduler clock; tests install their own.
    using cClock = float (*)();

    static void DeclareProperties(cClassRecord& record);

    cProfileSystem();
    ~cProfileSystem() override;

    // Null while none exists.
    static cProfileSystem* Instance() { return s_instance; }

    // Copies the fields whose mask bit is set; an application name is cut to 67 characters.
    void ApplySettings(const ProfileSystemSettings& settings);
    const ProfileSystemSettings& Settings() const { return m_settings; }

    void AddCallback(cProfileSystemCallback* listener);
    // OnProfileEvent on every listener still alive, in the order they were added.
    void NotifyCallbacks(int32_t code, int32_t profileIndex, const OnlineEventArgument* argument);

    // Appends the profile (owned from now on) and gives it its index; false when it cannot.
    bool AddProfile(cPlayerProfile* profile);
    int32_t ProfileCount() const { return m_profiles.Count(); }
    // Null for an index outside the list.
    cPlayerProfile* Profile(int32_t index) const;
    // The first profile with the user index; null when none.
    cPlayerProfile* FindProfile(int32_t userIndex) const;
    int32_t CurrentProfileIndex() const { return m_currentIndex; }
    cPlayerProfile* CurrentProfile() const { return Profile(m_currentIndex); }
    uint32_t ActiveMask() const { return m_activeMask; }
    // Nothing for the current index; else the old current profile stops (6, 8) and the new one
    // starts (7, 5). -1 leaves no profile current.
    void SetCurrentProfile(int32_t index);
    // The profile when it is active already (nothing sent); else activates it (5) and gives null.
    cPlayerProfile* ActivateProfile(int32_t index);

    // The per-frame update: Step, every profile's Update, then the events of the pending bits.
    void Update() override;
    // Writes every profile whose deferred save is still pending, so that no change is lost.
    void Shutdown() override;

    // Builds the save file names and creates the profiles (signed in and loaded).
    virtual void BuildFileNames() = 0;
    virtual void Step(float) {}

    void SetClock(cClock clock) { m_clock = clock; }

protected:
    cMPtrArray<cPlayerProfile>& Profiles() { return m_profiles; }

private:
    static float SchedulerSeconds();
    void SendPendingEvents(cPlayerProfile& profile);

    static inline cProfileSystem* s_instance = nullptr;

    ProfileSystemSettings m_settings;
    float m_lastUpdateTime = -1.0f;
    cMPtrArray<cPlayerProfile> m_profiles;
    int32_t m_currentIndex = -1;
    uint32_t m_activeMask = 0;
    bool m_listChanged = false;
    cWPtrArray m_listeners;
    cClock m_clock = &SchedulerSeconds;
};

class cProfileSystem_Win32 : public cProfileSystem {
    BRISOLT_CLASS(cProfileSystem_Win32, cProfileSystem);

public:
    // Null while none exists or the profile system is another kind.
    static cProfileSystem_Win32* Instance();

    // The file names from the application name (without one applied, the application data
    // object's name), then the one profile (index 0): created,
    // signed in, loaded, initialised.
    void BuildFileNames() override;

    // "<application>.cfg", the name in the remote storage.
    const cString& RemoteFileName() const { return m_remoteFileName; }
    // "<folder>\<application>.dat"; empty when no folder is known.
    const cString& LocalFileName() const { return m_localFileName; }

private:
    cString m_remoteFileName;
    cString m_localFileName;
    cWPtrArray m_createdProfiles;
};
