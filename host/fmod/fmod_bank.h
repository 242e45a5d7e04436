#pragma once
// The sample bank file ".fsb" of the sound stand-in, little-endian:
//
//     "SBNK"  u32 version (1)  u32 count (1 to 1024)  count x u32 byte length
//     then the count sample files back to back, each as long as its length says
//
// The lengths must add up to exactly the bytes that follow. Each embedded file is one
// sub-sound, decoded like a sample file (fmod_decoder.h).

#include "host/fmod/fmod_decoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fmod_host {

inline constexpr uint32_t kBankVersion = 1;
inline constexpr uint32_t kMaxBankSounds = 1024;

// Whether the bytes start with the bank's magic word.
bool IsBank(const uint8_t* data, size_t size);
// FMOD_OK with one PCM per sub-sound; FMOD_ERR_FORMAT or FMOD_ERR_FILE_BAD, `out` untouched.
FMOD_RESULT DecodeBank(const uint8_t* data, size_t size, std::vector<cPcm>& out);

}  // namespace fmod_host
