/*
 * Stores update callback records in one array, split into phase ranges by m_phaseStart. Add
 * inserts a record at the end of each chosen phase and shifts the later starts up. Remove deletes
 * entries and pulls the starts back. A record's use count tracks how many entries point at it.
 */
#include "engine/world/entity/entity_phase_table.h"

#include "engine/core/containers/block_pool.h"

cEntityPhaseTable::cEntityPhaseTable(int32_t phaseCount)
{
    // There is one more start than there are phases, so phase p spans [start[p], start[p+1]); with
    // phaseCount 0 the table has two starts, that is, one phase.
    m_phaseStart.SetCount(phaseCount < 1 ? 2 : phaseCount + 1);
    for (int32_t& start : m_phaseStart) {
        start = 0;
    }
}

cEntityPhaseTable::~cEntityPhaseTable()
{
    for (EntityUpdateCallback* record : m_callbacks) {
        DropUse(record);
    }
}

bool cEntityPhaseTable::Add(EntityUpdateCallback* record, int32_t period)
{
    const int32_t step = period < 1 ? 1 : period;
    record->period = static_cast<uint8_t>(step);
    record->useCount = 0;
    const int32_t phases = PhaseCount();
    for (int32_t q = 0; q < phases; q += step) {
        // Example with 4 phases, period 2 and an empty table: q 0 inserts at index 0 and the
        // starts become 0,1,1,1,1; q 2 inserts at start[3] = 1 and the starts become 0,1,1,2,2;
        // the use count ends at 2.
        if (!m_callbacks.Insert(m_phaseStart[q + 1], record)) {
            return false;
        }
        for (int32_t p = q + 1; p <= phases; ++p) {
            ++m_phaseStart[p];
        }
        ++record->useCount;
    }
    return true;
}

std::span<EntityUpdateCallback* const> cEntityPhaseTable::Phase(int32_t q) const
{
    // The double modulo wraps negative q: with 4 phases, q -1 gives phase 3.
    const int32_t phase = ((q % PhaseCount()) + PhaseCount()) % PhaseCount();
    const int32_t first = m_phaseStart[phase];
    return {m_callbacks.begin() + first, static_cast<size_t>(m_phaseStart[phase + 1] - first)};
}

void cEntityPhaseTable::Remove(int32_t componentKey, cEntityUpdateMethod callback)
{
    // Walking backward keeps the indices not yet visited valid after each RemoveAt.
    for (int32_t i = m_callbacks.Count() - 1; i >= 0; --i) {
        EntityUpdateCallback* record = m_callbacks[i];
        if (record->componentKey != componentKey || record->callback != callback) {
            continue;
        }
        m_callbacks.RemoveAt(i);
        for (int32_t& start : m_phaseStart) {
            // A start equal to i stays where it is: it now points at the record that followed the
            // removed one.
            if (start > i) {
                --start;
            }
        }
        DropUse(record);
    }
}

void cEntityPhaseTable::DropUse(EntityUpdateCallback* record)
{
    // A record without a pool is not freed here, even at zero uses.
    if (--record->useCount == 0 && record->pool != nullptr) {
        record->pool->Free(record);
    }
}
