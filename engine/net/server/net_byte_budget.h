#pragma once
// The bytes a client may still send through the server: the budget grows by `rate` bytes a
// second, up to `cap`, so that a client may send a burst after a quiet while but not more than
// the rate for long.

#include <cstdint>

struct cNetByteBudget {
    uint32_t rate;      // bytes a second
    uint32_t cap;
    uint32_t bytes = 0;
    uint64_t time = 0;  // when the budget was last topped up, in the network clock's ms

    // Full at `now`.
    void Start(uint64_t now);
    // Adds the bytes of the time since the last top-up, up to the cap.
    void TopUp(uint64_t now);
    // Takes `size` bytes; false, taking nothing, when fewer remain.
    bool Spend(uint32_t size);
};
