/*
 * Decodes a bank in three steps. It checks the magic word, version and sub-sound count, and
 * requires the length table's entries to add up to exactly the bytes after the table. It then
 * decodes each embedded file in order with DecodeMemory; `out` is replaced only once every
 * sub-sound has decoded.
 */
#include "host/fmod/fmod_bank.h"

#include <cstring>

namespace fmod_host {

namespace {

uint32_t Little32(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

bool IsBank(const uint8_t* data, size_t size)
{
    return data != nullptr && size >= 4 && std::memcmp(data, "SBNK", 4) == 0;
}

FMOD_RESULT DecodeBank(const uint8_t* data, size_t size, std::vector<cPcm>& out)
{
    if (!IsBank(data, size) || size < 12)
        return FMOD_ERR_FORMAT;
    const uint32_t version = Little32(data + 4);
    const uint32_t count = Little32(data + 8);
    if (version != kBankVersion || count == 0 || count > kMaxBankSounds)
        return FMOD_ERR_FORMAT;
    const uint64_t tableEnd = 12 + uint64_t{count} * 4;
    if (tableEnd > size)
        return FMOD_ERR_FILE_BAD;
    uint64_t total = 0;
    for (uint32_t i = 0; i < count; ++i)
        total += Little32(data + 12 + i * 4);
    // With count 2 and lengths 100 and 200, the table ends at byte 20, so the file must be exactly
    // 320 bytes.
    if (total != size - tableEnd)
        return FMOD_ERR_FILE_BAD;

    std::vector<cPcm> sounds(count);
    uint64_t at = tableEnd;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t length = Little32(data + 12 + i * 4);
        const FMOD_RESULT result = DecodeMemory(data + at, length, sounds[i]);
        if (result != FMOD_OK)
            return result;
        at += length;
    }
    out = std::move(sounds);
    return FMOD_OK;
}

}  // namespace fmod_host
