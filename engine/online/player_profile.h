#pragma once
// cPlayerProfile: one local user of the profile system: name, sign-in status, the profile
// components it keeps and stores (save data below), and the achievements earned (bit n mod 32
// of word n / 32). The platform subclass (cPlayerProfile_Win32) signs in, loads and saves.
//
// Save data, big-endian: "SDUPBD01", u32 count N, then N component records, each one object
// graph in the binary object form (class table, then the component as root). Components whose
// class is not stored (cPlayerProfileComponent::IsNotStored) are left out. Wrapped form (the
// profile system's storage mode 1): u32 length L, then L bytes of raw deflate over the plain form.
//
// Profiles and their components come from memory pool 17. Main thread only.

#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/text/string.h"
#include "engine/online/player_profile_component.h"

#include <cstdint>
#include <vector>

class cStream;

class cPlayerProfile : public cObject {
    BRISOLT_CLASS(cPlayerProfile, cObject);

public:
    static constexpr int kPool = 17;
    static constexpr float kNoSave = -1.0f;

    // State flags. The low twelve bits are the status the platform reports.
    static constexpr uint32_t kSignedIn = 0x001;
    static constexpr uint32_t kOnline = 0x040;
    static constexpr uint32_t kStatusMask = 0xFFF;
    static constexpr uint32_t kFriendsRead = 0x080;
    static constexpr uint32_t kReservedRead = 0x100;
    static constexpr uint32_t kAchievementsRead = 0x200;
    static constexpr uint32_t kLoaded = 0x400;
    static constexpr uint32_t kActive = 0x1000;

    // Pending event bits, turned into profile events by the profile system's Update.
    static constexpr uint32_t kPendingReset = 0x1;
    static constexpr uint32_t kPendingOnlineChanged = 0x2;
    static constexpr uint32_t kPendingStatus2Changed = 0x4;
    static constexpr uint32_t kPendingStatus4Changed = 0x8;
    static constexpr uint32_t kPendingStatus30Changed = 0x10;
    static constexpr uint32_t kPendingFriends = 0x20;
    static constexpr uint32_t kPendingAchievements = 0x40;
    static constexpr uint32_t kPendingLoaded = 0x80;
    static constexpr uint32_t kPendingLoadFailed = 0x100;
    static constexpr uint32_t kPendingSaved = 0x200;
    static constexpr uint32_t kPendingSaveFailed = 0x400;
    static constexpr uint32_t kPendingReserved = 0x800;
    static constexpr uint32_t kPendingEvent15 = 0x1000;

    static constexpr char kSaveDataMagic[9] = "SDUPBD01";

    cPlayerProfile();
    ~cPlayerProfile() override;

    // ---- platform operations ----
    virtual bool SetUserIndex(int32_t userIndex);
    virtual bool ShowAchievements() { return false; }
    virtual bool ShowSignIn(int32_t) { return false; }
    // Writes the profile to its storage; false in this class.
    virtual bool Save(uint8_t flag);
    // Runs the deferred save: once the armed delay has counted down to 0, Save(save flag).
    virtual void Update(float elapsed);
    virtual void UnlockAchievement(uint32_t) {}
    // Status into the low twelve flag bits (higher bits stay), pending = the reset event only,
    // name, components and achievements emptied, then a new cUserPreferences.
    virtual void Reset(uint32_t status);
    virtual void OnPreferencesCreated(cUserPreferences*) {}

    // ---- components ----
    // The first component whose class is `cls` or derives from it; null when none.
    cPlayerProfileComponent* FindComponent(const cClassRecord* cls) const;
    // The component found, else a new one of the class the registry instantiates for `cls`
    // (set up, owned by this profile, initialised, appended). Null for a class that is not a
    // profile component or cannot be made. `created` tells which.
    cPlayerProfileComponent* GetOrCreateComponent(const cClassRecord* cls, bool* created = nullptr);
    template <class T>
    T* Find() const { return static_cast<T*>(FindComponent(T::Class())); }
    template <class T>
    T* GetOrCreate(bool* created = nullptr) { return static_cast<T*>(GetOrCreateComponent(T::Class(), created)); }
    const cMPtrArray<cPlayerProfileComponent>& Components() const { return m_components; }

    // ---- achievements ----
    bool HasAchievement(uint32_t index) const;
    // Nothing when earned already; else marks it, unlocks it on the platform and sends profile
    // event 9 with the index.
    void AwardAchievement(uint32_t index);
    void MarkAchievement(uint32_t index);
    const std::vector<uint32_t>& AchievementWords() const { return m_achievements; }

    // ---- save data ----
    // Every stored component into the stream, in list order; `wrapped` selects the deflated
    // form. False when a component could not be written (wrapped: nothing reached the stream).
    bool WriteSaveData(cStream& stream, bool wrapped) const;
    // Appends the components of a save data. True when the bytes were a whole save data; false
    // for a short or foreign start, a count larger than the bytes can hold, a record that fails
    // or names a class that is not a profile component (refused before anything is made), or a
    // wrapped length past the end. Components of unknown or not-stored classes are skipped;
    // after a false result the components read from the stream are removed again.
    bool ReadSaveData(cStream& stream, bool wrapped);

    // ---- deferred save ----
    // Arms the save `seconds` from now when none is pending.
    void RequestSave(float seconds);
    // Saves at once (Save(save flag)); a pending deferred save is dropped, as this one holds it.
    void SaveNow();
    bool IsSavePending() const { return m_saveDelay >= 0.0f; }
    float SaveDelay() const { return m_saveDelay; }

    // What the online presence service shows of the player (read by it; the game writes it).
    struct Presence {
        int32_t state = 0;
        int32_t values[2] = {};
        cStringW text;
        bool changed = false;
    };
    // The session values the online services keep for the profile.
    struct SessionValues {
        uint32_t nameId = 0;
        int32_t counters[2] = {};
        std::vector<uint32_t> list;
        uint8_t resetFlag = 0;
    };

    int32_t profileIndex = 0;
    cStringW name;
    int32_t userIndex = 0;
    uint32_t stateFlags = 0;
    uint32_t pendingEvents = 0;
    uint8_t saveFlag = 0;
    // What a failed save reports: 0 the storage was removed, 1 it is full, other values a write
    // error.
    static constexpr int32_t kStorageRemoved = 0;
    static constexpr int32_t kStorageFull = 1;
    static constexpr int32_t kStorageWriteError = 2;
    int32_t storageErrorKind = kStorageWriteError;
    Presence presence;
    SessionValues session;

protected:
    // Sends a profile event with this profile's index to the profile system's listeners.
    void Notify(int32_t code, const struct OnlineEventArgument* argument = nullptr) const;

private:
    bool ReadPlainSaveData(cStream& stream);
    bool ReadComponentRecords(cStream& stream, uint32_t count);
    void AdoptComponent(cPlayerProfileComponent* component);

    uint32_t m_reserved[3] = {};
    cMPtrArray<cPlayerProfileComponent> m_components;
    std::vector<uint32_t> m_achievements;
    float m_saveDelay = kNoSave;
};
