#pragma once
// The per-phase update lists of an entity template: the scheduler's `Frequency` phases (N),
// one list per phase, all concatenated in phase order in one array; PhaseStart[p] is the index
// of phase p's first record and PhaseStart[N] the total. The table is sized from N when it is
// made, so no phase count writes past it.
//
// A record of period p is in phase 0's list and in those of phases p, 2p, ... below N (period
// above N: phase 0 only), so it runs every p ticks; within a phase records run in registration
// order. Records are counted by how many lists hold them and go back to their block pool when
// the last list lets go. Records added or removed while a phase runs take effect from the next
// phase run. Main thread only, no lock.

#include "engine/core/containers/array.h"
#include "engine/world/entity/entity_update_callback.h"

#include <cstdint>
#include <span>

class cEntityPhaseTable {
public:
    // `phaseCount` below 1 counts as 1.
    explicit cEntityPhaseTable(int32_t phaseCount);
    // Every record loses the uses of this table; those at zero go back to their pool.
    ~cEntityPhaseTable();
    cEntityPhaseTable(const cEntityPhaseTable&) = delete;
    cEntityPhaseTable& operator=(const cEntityPhaseTable&) = delete;

    int32_t PhaseCount() const { return m_phaseStart.Count() - 1; }

    // Stores the period (0 counts as 1) and enters the record in phases 0, p, 2p, ...; its use
    // count becomes the number of lists. False when the table cannot grow (the record is then
    // in the lists it could enter).
    bool Add(EntityUpdateCallback* record, int32_t period);
    // The records of phase q (q taken modulo the phase count).
    std::span<EntityUpdateCallback* const> Phase(int32_t q) const;
    // Removes every record of the component key with this callback from every list.
    void Remove(int32_t componentKey, cEntityUpdateMethod callback);

    const cArray<int32_t>& PhaseStart() const { return m_phaseStart; }

private:
    static void DropUse(EntityUpdateCallback* record);

    cArray<int32_t> m_phaseStart;
    cArray<EntityUpdateCallback*> m_callbacks;
};
