/*
 * Registers cPlayerUnlockState for reflection, starts a new object with kItems zero (locked)
 * entries in Unlocks, and declares that array as its one property so save data reads and writes
 * it. EnsureCapacity pads a shorter array after a load, and UnlockedCount counts the non-zero
 * entries.
 */
#include "game/frontend/player_unlock_state.h"

#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_int_array.h"
#include "game/frontend/game_statistics.h"

BRISOLT_REGISTER_CLASS(cPlayerUnlockState);

cPlayerUnlockState::cPlayerUnlockState()
{
    FillTable(Unlocks, kItems, 0);
}

void cPlayerUnlockState::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyU32Array>("Unlocks", &cPlayerUnlockState::Unlocks);
}

void cPlayerUnlockState::EnsureCapacity()
{
    // It only grows the array. A save with more than kItems entries keeps all of them, and
    // UnlockedCount then counts the extra ones too.
    while (Unlocks.Count() < kItems)
        Unlocks.PushBack(0);
}

int32_t cPlayerUnlockState::UnlockedCount() const
{
    int32_t count = 0;
    for (uint32_t state : Unlocks)
        count += state != 0 ? 1 : 0;
    return count;
}
