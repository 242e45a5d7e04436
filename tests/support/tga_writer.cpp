#include "tests/support/tga_writer.h"

#include "tests/support/little_endian_bytes.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kMaxPacketPixels = 128;

// Runs of two or more equal pixels become run packets, everything else raw packets.
void EncodeRunLength(const std::vector<uint8_t>& pixels, size_t pixelBytes, std::vector<uint8_t>& out) {
    const size_t count = pixels.size() / pixelBytes;
    auto same = [&](size_t a, size_t b) {
        return std::memcmp(&pixels[a * pixelBytes], &pixels[b * pixelBytes], pixelBytes) == 0;
    };
    size_t i = 0;
    while (i < count) {
        size_t run = 1;
        while (i + run < count && run < kMaxPacketPixels && same(i, i + run)) {
            ++run;
        }
        if (run > 1) {
            out.push_back(uint8_t(0x80 | (run - 1)));
            out.insert(out.end(), &pixels[i * pixelBytes], &pixels[i * pixelBytes] + pixelBytes);
            i += run;
            continue;
        }
        size_t raw = 1;
        while (i + raw < count && raw < kMaxPacketPixels && !(i + raw + 1 < count && same(i + raw, i + raw + 1))) {
            ++raw;
        }
        out.push_back(uint8_t(raw - 1));
        out.insert(out.end(), &pixels[i * pixelBytes], &pixels[(i + raw) * pixelBytes]);
        i += raw;
    }
}

}  // namespace

std::vector<uint8_t> WriteTga(const cTgaDescription& description, const std::vector<uint8_t>& pixels) {
    const size_t pixelBytes = description.bitsPerPixel / 8;
    const size_t rowBytes = size_t(description.width) * pixelBytes;
    if ((description.bitsPerPixel != 24 && description.bitsPerPixel != 32) ||
        pixels.size() != rowBytes * description.height) {
        return {};
    }
    std::vector<uint8_t> out = {0, 0, uint8_t(description.runLength ? 10 : 2), 0, 0, 0, 0, 0};
    PutLittleU16(out, 0);
    PutLittleU16(out, 0);
    PutLittleU16(out, description.width);
    PutLittleU16(out, description.height);
    out.push_back(description.bitsPerPixel);
    out.push_back(uint8_t((description.topToBottom ? 0x20 : 0) | (description.bitsPerPixel == 32 ? 8 : 0)));
    std::vector<uint8_t> stored;
    for (size_t row = 0; row < description.height; ++row) {
        const size_t source = description.topToBottom ? row : description.height - 1 - row;
        stored.insert(stored.end(), pixels.begin() + source * rowBytes, pixels.begin() + (source + 1) * rowBytes);
    }
    if (description.runLength) {
        EncodeRunLength(stored, pixelBytes, out);
    } else {
        out.insert(out.end(), stored.begin(), stored.end());
    }
    return out;
}
