#pragma once
// cRIOcclusionQuery: counts the pixels that pass the depth test between Begin and EndAndPoll,
// through a Direct3D 9 occlusion query. The answer arrives later: while it is pending the pixel
// count reads 2,147,483,647. State: 0 idle, 1 begun, 2 and more ended and polled that many
// times minus one. The platform's list holds each query (a counted reference) and remakes its
// device query after a reset. The pixel count is atomic: the game thread reads it (through
// PublishedTwinOf) while the visualization thread polls.

#include "engine/core/object/object.h"
#include "host/d3d9/d3d9.h"

#include <atomic>
#include <cstdint>

class cRIOcclusionQuery : public cObject {
public:
    static constexpr uint32_t kPending = 2147483647u;

    // Makes the device query and enters the platform's list.
    cRIOcclusionQuery();
    ~cRIOcclusionQuery() override;

    // Only when idle: issues the begin; a running measurement is not restarted.
    void Begin();
    // Issues the end when begun, then polls: an answer makes the query idle.
    void EndAndPoll();

    // Device loss: the device query goes; after the reset a new one, idle.
    void ReleaseDeviceQuery();
    void RecreateDeviceQuery();

    // Any thread.
    uint32_t PixelCount() const { return m_pixels.load(std::memory_order_relaxed); }
    int32_t State() const { return m_state; }

private:
    IDirect3DQuery9* m_query = nullptr;
    std::atomic<uint32_t> m_pixels{kPending};   // a value of its own: relaxed
    int32_t m_state = 0;
};
