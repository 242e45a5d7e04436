#pragma once
// cPlayerUnlockState: the state of each of the 79 unlockable items (0 locked, 2 new, 1 seen) in
// a profile's save data; all locked in a new object.

#include "engine/core/containers/array.h"
#include "engine/core/object/object.h"

#include <cstdint>

class cPlayerUnlockState : public cObject {
    BRISOLT_CLASS(cPlayerUnlockState, cObject);

public:
    static constexpr int32_t kItems = 79;

    static void DeclareProperties(cClassRecord& record);

    cPlayerUnlockState();

    // Grows Unlocks to kItems entries (new ones locked) when a save held fewer; keeps the values.
    void EnsureCapacity();
    // The items whose state is not locked.
    int32_t UnlockedCount() const;

    cArray<uint32_t> Unlocks;
};
