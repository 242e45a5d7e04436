/*
 * Stages a stream's bytes in 64 KiB pieces, growing storage only as the bytes actually arrive, so
 * a hostile count cannot force one large allocation in advance.
 */
#include "engine/scene/geometry/byte_stage.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint64_t kPiece = 64 * 1024;

}  // namespace

bool cByteStage::Fill(cStream& stream, uint64_t bytes, bool toEnd)
{
    m_bytes.SetCount(0);
    uint64_t done = 0;
    while (done < bytes) {
        const uint64_t piece = std::min(kPiece, bytes - done);
        const auto needed = static_cast<int32_t>(done + piece);
        // Capacity at least doubles: at 64 KiB, a need of 128 KiB reserves 128 KiB; the next need,
        // 192 KiB, reserves 256 KiB.
        if (needed > m_bytes.Capacity() && !m_bytes.Reserve(std::max(needed, m_bytes.Capacity() * 2)))
            return false;
        m_bytes.SetCount(needed);
        const std::size_t got = stream.Read(piece, m_bytes.Data() + done);
        done += got;
        if (got != piece) {
            // On a short piece, the count is trimmed to the bytes that really came.
            m_bytes.SetCount(static_cast<int32_t>(done));
            return toEnd;
        }
    }
    return true;
}

bool cByteStage::CopyTo(uint8_t* destination) const
{
    // An empty stage has nothing to copy.
    if (m_bytes.Count() > 0)
        std::memcpy(destination, m_bytes.Data(), static_cast<size_t>(m_bytes.Count()));
    return true;
}
