#pragma once
// cPlayerProfile_Win32: the profile of the user at the computer. Signed in at creation with the
// Windows account's name; its save data is the profile system's local file.
//
// A save never loses the file there: the bytes go to "<file>.tmp", which is flushed to the disk
// and renamed over the file; on any failure the old file stays whole and the save reports
// failure (event 14 false). An unreadable save (short, another magic, a failing record) is
// renamed to "<file>.unreadable-<n>" (the first n not taken) and the load reports failure
// (event 13 false), so defaults never overwrite it. A missing file is no failure.

#include "engine/online/player_profile.h"

#include <cstdint>

class cByteArray;

class cPlayerProfile_Win32 : public cPlayerProfile {
    BRISOLT_CLASS(cPlayerProfile_Win32, cPlayerProfile);

public:
    // What the last load found.
    enum class eLoadOutcome { None, Loaded, Missing, KeptAside, Failed };

    // Event 17, the save data into the local file, event 18, then the pending save-finished
    // bit (and save-failed on failure). True in every case.
    bool Save(uint8_t flag) override;
    // The deferred save, then the status poll.
    void Update(float elapsed) override;

    // Status 0x01 (signed in). Signing in resets the profile, takes the Windows user's name,
    // marks friends and achievements read, loads the save data and marks the load finished.
    // Each status group that changed sets its pending bit.
    void RefreshStatus(bool signIn);
    // The local file's save data into the profile (see above).
    void Load();

    eLoadOutcome LastLoad() const { return m_lastLoad; }
    // The name the unreadable save was kept under; empty when none.
    const cString& KeptAsideName() const { return m_keptAside; }

private:
    bool WriteLocalFile(const cString& path, const cByteArray& bytes) const;
    void KeepAside(const cString& path);

    eLoadOutcome m_lastLoad = eLoadOutcome::None;
    cString m_keptAside;
};
