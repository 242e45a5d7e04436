#pragma once
// Steam ids taken from outside (command lines, invitations, server answers) are checked by the
// rules for Steam ids before use:
//
//   bits 63..56 universe (1 to 5)   55..52 account type (1 to 10)
//   bits 51..32 instance            31..0  account number
//
// An individual account (type 1) needs a non-zero account number and an instance of at most 4;
// a clan (type 7) a non-zero account number and instance 0; a game server (type 3) a non-zero
// account number.

#include <cstdint>

constexpr bool IsValidSteamId(uint64_t id)
{
    const uint32_t universe = static_cast<uint32_t>(id >> 56);
    const uint32_t accountType = static_cast<uint32_t>(id >> 52) & 0xF;
    const uint32_t instance = static_cast<uint32_t>(id >> 32) & 0xFFFFF;
    const uint32_t account = static_cast<uint32_t>(id);
    if (accountType < 1 || accountType > 10 || universe < 1 || universe > 5)
        return false;
    switch (accountType) {
    case 1: return account != 0 && instance <= 4;
    case 7: return account != 0 && instance == 0;
    case 3: return account != 0;
    default: return true;
    }
}
