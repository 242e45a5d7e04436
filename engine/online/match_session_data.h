#pragma once
// What describes one machine in a match-making session: two byte arrays given by the game and
// their packed form, as peers exchange it:
//
//   [u32 total][u32 length of the first][u32 length of the second][first bytes][second bytes]
//
// little-endian words, total = both lengths + 12. The packed form is rebuilt from the arrays
// when they have changed since it was last built.

#include <cstddef>
#include <cstdint>
#include <vector>

class MatchSessionData {
public:
    static constexpr uint32_t kHeaderSize = 12;

    const std::vector<uint8_t>& First() const { return m_first; }
    const std::vector<uint8_t>& Second() const { return m_second; }
    void SetFirst(const uint8_t* bytes, std::size_t length);
    void SetSecond(const uint8_t* bytes, std::size_t length);
    // Both arrays and the packed form emptied.
    void Clear();

    // The packed form, rebuilt first when out of date.
    const std::vector<uint8_t>& Packed();

    // Reads a peer's packed form: false, and nothing changed, unless the blob holds the header and
    // its total equals both lengths + 12 and fits in the blob (a header alone: both arrays empty).
    bool Unpack(const uint8_t* bytes, std::size_t length);

private:
    std::vector<uint8_t> m_first;
    std::vector<uint8_t> m_second;
    bool m_outOfDate = true;
    std::vector<uint8_t> m_packed;
};
