#pragma once
// What the vertex and index buffer data kinds share: the text-load state kept between reserve
// and the last entry, and the binary element runs (a 32-bit count, then the elements).

#include "engine/core/io/stream.h"
#include "engine/core/object/weak_ptr.h"

#include <cstdint>
#include <functional>

// Lock modes of the buffers' game-side bytes.
inline constexpr uint32_t kBufferLockRead = 1;
inline constexpr uint32_t kBufferLockWrite = 2;
inline constexpr uint32_t kBufferLockWriteIndices = 3;
inline constexpr uint32_t kBufferLockWriteOnce = 10;   // write; the game-side copy goes once uploaded

// What a buffer class gives the data kinds it declares.
struct cBufferDataAccess {
    int32_t (*count)(const cObject* buffer);
    // Sets the element count and allocates the game-side bytes for it; false when it cannot.
    bool (*allocate)(cObject* buffer, int32_t count);
    // Element `first` of `count` locked elements; null when the buffer has no bytes.
    uint8_t* (*lock)(cObject* buffer, uint32_t mode, int32_t first, int32_t count);
    void (*unlock)(cObject* buffer);
};

// One text load at a time (main thread): reserve opens the buffer, each entry fills the next
// element, the last closes it.
class cBufferTextLoad {
public:
    // Allocates and locks `count` elements of `owner` with `lockMode`; ends any open load first.
    void Begin(const cBufferDataAccess& access, cObject* owner, int32_t count, uint32_t lockMode);
    // The element the next entry fills; null unless a load of `owner` is open.
    uint8_t* Cursor(const cObject* owner) const;
    // Moves past the filled element of `elementBytes`; the last one closes the load.
    void Advance(const cBufferDataAccess& access, uint32_t elementBytes);
    // Unlocks the buffer of an open load and forgets it.
    void End(const cBufferDataAccess& access);

private:
    cWPtr m_loading;
    int32_t m_read = 0;
    int32_t m_expected = 0;
    uint8_t* m_cursor = nullptr;
};

// Writes the count, then hands the locked elements to `writeElements`; false when the count, the
// lock or the elements fail.
bool WriteBufferElements(const cBufferDataAccess& access, const cObject* owner, cStream& stream, int32_t count,
                         const std::function<bool(const uint8_t* elements)>& writeElements);

// Reads `count` (already read from the stream) elements of `elementBytes` each into the buffer,
// allocating it for them; a count whose bytes the stream cannot hold is refused before anything
// is allocated. `toMemoryForm` turns the read file-form bytes into memory form.
bool ReadBufferElements(const cBufferDataAccess& access, cObject* owner, cStream& stream, uint32_t count,
                        uint32_t elementBytes, const std::function<void(uint8_t* elements)>& toMemoryForm);
