#pragma once
// The engine's reflected random-number generator: a 32-bit Mersenne twister (MT19937) whose
// state is a pair of properties, Index and MT (the 624 state words, read and written in place:
// loading keeps the count), so a generator is saved, loaded and copied with its owner.
//
// State: Index is the next state word to use; 624 regenerates the words before the next
// draw, 625 means never seeded (the first draw seeds with 5489). Any other value outside
// 0..623 (a hostile file) also regenerates before drawing. A new generator has index 625 and
// a zero state.

#include "engine/core/object/object.h"

#include <cstdint>

class cRandom : public cObject {
    BRISOLT_CLASS(cRandom, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    static constexpr int32_t kStateSize = 624;
    static constexpr int32_t kUnseeded = 625;
    static constexpr uint32_t kDefaultSeed = 5489;

    uint32_t Next();
    // The reference MT19937 initialisation; index becomes 624.
    void Seed(uint32_t seed);
    // An integer in [minimum, maximum]; the minimum, without drawing, when maximum <= minimum.
    // Note the argument order.
    int32_t RangeInt(int32_t maximum, int32_t minimum);

    int32_t Index() const { return m_index; }
    void SetIndex(int32_t index) { m_index = index; }

    // The accessor of the MT array property: ops 1 to 3 (count, capacity, reserve) answer 624,
    // op 5 stores element `index` from *value, op 8 reads it into *value; other ops and
    // indices outside the state do nothing and answer 0.
    int32_t AccessState(int32_t op, int32_t index, uint32_t* value);

private:
    void Regenerate();

    int32_t m_index = kUnseeded;
    uint32_t m_state[kStateSize] = {};
};
