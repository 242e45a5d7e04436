#pragma once
// Reading the values of a lobby's data, which any other user may have written.

#include <cstdint>

// The decimal digits up to the first other character; an absent value (null) reads as 0. Digits
// past 32 bits wrap.
uint32_t ReadLobbyNumber(const char* text);
