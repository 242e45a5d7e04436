#pragma once
// The storage of the "CAR_FORCE_MESSAGE" records: one block of 512 records and a stack of free
// record indices, filled with 511 down to 0 so that record 0 is taken first. Every index is
// either on the stack or taken, and a taken record holds one live message.
//
// The car handling takes a record and constructs its message there; the physics core hands it
// back after applying the force, which destroys the message in place. An empty pool gives no
// record: the caller drops its force. Main thread only.

#include "game/states/game_message.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CarForceMessagePool {
public:
    static constexpr uint32_t kRecordCount = 512;
    static constexpr size_t kRecordSize = 64;   // bytes of one record's storage
    // Records sit at multiples of kRecordSize from the heap block, whose alignment is new's.
    static constexpr size_t kRecordAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

    CarForceMessagePool();
    CarForceMessagePool(const CarForceMessagePool&) = delete;
    CarForceMessagePool& operator=(const CarForceMessagePool&) = delete;

    // Storage of the record on top of the free stack, or null when every record is taken.
    void* Take();
    // Destroys the message in its record and frees the record; false (nothing done) for a
    // pointer that is not a record of this pool.
    bool Release(GameMessage* record);
    uint32_t FreeCount() const { return uint32_t(m_free.size()); }

private:
    std::unique_ptr<std::byte[]> m_block;
    std::vector<uint32_t> m_free;   // the top is the last element
};

// The program's one pool.
CarForceMessagePool& GetCarForceMessagePool();
