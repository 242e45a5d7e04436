/*
 * Keeps unlock states in the current profile's save data and reaches each item's word through
 * State. State checks the profile and the index, and grows a short saved table first. The queries
 * only read that word. Unlock and ClearNewUnlock move it one step forward (locked to new, new to
 * seen) and request a save on each change. The instance is the most recently constructed manager.
 */
#include "game/frontend/unlock_manager.h"

#include "engine/core/reflection/class_registry.h"
#include "game/frontend/unlock_table.h"
#include "game/frontend/user_save_data.h"

BRISOLT_REGISTER_CLASS(cUnlockManager);

namespace {

cUnlockManager* s_unlockManager = nullptr;

}  // namespace

cUnlockManager::cUnlockManager()
{
    s_unlockManager = this;
}

cUnlockManager::~cUnlockManager()
{
    // Destroying an older manager leaves a newer instance in place.
    if (s_unlockManager == this)
        s_unlockManager = nullptr;
}

cUnlockManager* cUnlockManager::Instance()
{
    return s_unlockManager;
}

uint32_t* cUnlockManager::State(int32_t index)
{
    ZNTUserSaveData* save = FindCurrentProfileSaveData();
    if (save == nullptr || index < 0 || index >= unlock::kCount)
        return nullptr;
    cPlayerUnlockState& states = save->PlayerUnlockState;
    // A save may hold fewer words than there are items, so the table must grow before it is
    // indexed.
    states.EnsureCapacity();
    return &states.Unlocks[index];
}

bool cUnlockManager::IsUnlocked(int32_t index) const
{
    const uint32_t* state = State(index);
    return state != nullptr && *state != kLocked;
}

bool cUnlockManager::IsNewUnlock(int32_t index) const
{
    const uint32_t* state = State(index);
    return state != nullptr && *state == kNew;
}

void cUnlockManager::ClearNewUnlock(int32_t index)
{
    uint32_t* state = State(index);
    if (state == nullptr || *state != kNew)
        return;
    *state = kSeen;
    RequestCurrentProfileSave();
}

void cUnlockManager::Unlock(int32_t index)
{
    uint32_t* state = State(index);
    // Granting an item that is already seen or new neither lists it again nor saves again.
    if (state == nullptr || *state != kLocked)
        return;
    if (index < unlock::kFirstUnlisted)
        m_currentRaceUnlocks.push_back(index);
    *state = kNew;
    RequestCurrentProfileSave();
}

void cUnlockManager::UnlockRaceContent(int32_t level, int32_t mode, bool reverse, bool shortLayout, bool shortcuts)
{
    if (mode == 1)
        Unlock(unlock::kElimination);
    // Level 0 unlocks no track, yet its layouts still unlock at offset 0 of their ranges.
    if (level > 0)
        Unlock(unlock::kFirstTrack + level);
    if (reverse)
        Unlock(unlock::kFirstReverse + level);
    if (shortLayout)
        Unlock(unlock::kFirstShort + level);
    if (shortcuts)
        Unlock(unlock::kFirstShortcuts + level);
}
