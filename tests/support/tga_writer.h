#pragma once
// Writes true-colour TGA files for tests, uncompressed or run-length encoded.

#include <cstdint>
#include <vector>

struct cTgaDescription {
    uint16_t width = 1;
    uint16_t height = 1;
    uint8_t bitsPerPixel = 32;  // 24 or 32
    bool runLength = false;
    bool topToBottom = false;   // rows stored top first (else bottom first, the usual order)
};

// `pixels` are rows from the top, each pixel B, G, R (and A for 32 bits); empty when the pixel
// count does not match.
std::vector<uint8_t> WriteTga(const cTgaDescription& description, const std::vector<uint8_t>& pixels);
