/*
 * Implements the reflected MT19937 generator. Seed fills the 624 words, Regenerate twists all of
 * them in place, and Next tempers one word per draw, regenerating first whenever the index is
 * outside 0..623. RangeInt maps one draw onto a closed range, and AccessState serves the state
 * words to the MT property.
 */
#include "engine/core/object/random.h"

#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_int.h"
#include "engine/core/reflection/property_int_array.h"

BRISOLT_REGISTER_CLASS(cRandom);

void cRandom::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyInt>("Index", &cRandom::m_index);
    // The attribute keeps the array count fixed, so a load writes the 624 words in place through
    // the accessor.
    declare.Add<cPropertyU32Array>("MT", &cRandom::AccessState).Flag(kPropAttrKeepArrayCount);
}

namespace {

constexpr int32_t kShift = 397;
constexpr uint32_t kMatrixA = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;

// Joins the top bit of current with the low 31 bits of next and shifts right once. It xors in
// kMatrixA when the joined low bit is set, then xors the word kShift ahead.
uint32_t Twist(uint32_t current, uint32_t next, uint32_t shifted)
{
    const uint32_t y = (current & kUpperMask) | (next & kLowerMask);
    return shifted ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
}

}  // namespace

void cRandom::Seed(uint32_t seed)
{
    m_state[0] = seed;
    for (int32_t i = 1; i < kStateSize; ++i) {
        const uint32_t previous = m_state[i - 1];
        m_state[i] = 1812433253u * (previous ^ (previous >> 30)) + static_cast<uint32_t>(i);
    }
    m_index = kStateSize;
}

void cRandom::Regenerate()
{
    if (m_index == kUnseeded) {
        Seed(kDefaultSeed);
    }
    // From i = 227 on, (i + 397) % 624 wraps to words already regenerated in this pass, and the
    // last word reads the new word 0, as the reference algorithm does.
    for (int32_t i = 0; i < kStateSize; ++i) {
        const uint32_t next = m_state[(i + 1) % kStateSize];
        m_state[i] = Twist(m_state[i], next, m_state[(i + kShift) % kStateSize]);
    }
    m_index = 0;
}

uint32_t cRandom::Next()
{
    // Index 625 reaches Regenerate, which seeds first; any other value outside 0..623 regenerates
    // from the current state.
    if (m_index < 0 || m_index >= kStateSize) {
        Regenerate();
    }
    uint32_t y = m_state[m_index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

int32_t cRandom::RangeInt(int32_t maximum, int32_t minimum)
{
    if (maximum <= minimum) {
        return minimum;
    }
    // The span may be 2^32; 64-bit arithmetic keeps it exact.
    const uint64_t span = static_cast<uint64_t>(int64_t{maximum} - minimum) + 1;
    // For example, the first draw for seed 5489 is 3499211612, halved to 1749605806; with maximum
    // 10 and minimum 1 the span is 10, giving 1 + 6 = 7.
    return static_cast<int32_t>(minimum + static_cast<int64_t>((Next() >> 1) % span));
}

int32_t cRandom::AccessState(int32_t op, int32_t index, uint32_t* value)
{
    const bool inState = index >= 0 && index < kStateSize && value != nullptr;
    switch (op) {
    case kArrayOpCount:
    case kArrayOpCapacity:
    case kArrayOpReserve:
        return kStateSize;
    case kArrayOpReplace:
        if (inState) {
            m_state[index] = *value;
        }
        return 0;
    case kArrayOpRead:
        if (inState) {
            *value = m_state[index];
        }
        return 0;
    default:
        return 0;
    }
}
