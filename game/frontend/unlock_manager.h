#pragma once
// cUnlockManager: grants the 79 unlockable items (unlock_table.h) in the current profile's save
// data and answers whether one is unlocked (state not 0) or newly unlocked (state 2, until the
// menus clear it to 1). It remembers what the current race unlocked, in order, for the results
// screen; the game state empties that list when a race starts. Without a current profile every
// query answers false and nothing is granted; an index outside 0 to 78 answers false and changes
// nothing. Every change arms the profile's deferred save. A server of the stub content: the
// newest one is the instance. Main thread only.

#include "engine/core/object/stub_content.h"

#include <cstdint>
#include <vector>

class cUnlockManager : public cStubContent {
    BRISOLT_CLASS(cUnlockManager, cStubContent);

public:
    static constexpr uint32_t kLocked = 0;
    static constexpr uint32_t kSeen = 1;
    static constexpr uint32_t kNew = 2;

    cUnlockManager();
    ~cUnlockManager() override;

    // The server; null while none exists.
    static cUnlockManager* Instance();

    bool IsUnlocked(int32_t index) const;
    bool IsNewUnlock(int32_t index) const;
    void ClearNewUnlock(int32_t index);
    // A locked item becomes new; below the tutorial marks it is also listed as a race unlock.
    void Unlock(int32_t index);
    // The content of a driven race, in this order: Elimination for mode 1, the track for a level
    // above 0, then its reversed, short and shortcut layouts as driven.
    void UnlockRaceContent(int32_t level, int32_t mode, bool reverse, bool shortLayout, bool shortcuts);

    const std::vector<int32_t>& CurrentRaceUnlocks() const { return m_currentRaceUnlocks; }
    void ClearCurrentRaceUnlocks() { m_currentRaceUnlocks.clear(); }

private:
    // The state word of the item in the current profile's save data; null without a profile or
    // for an index outside the table.
    static uint32_t* State(int32_t index);

    std::vector<int32_t> m_currentRaceUnlocks;
};
