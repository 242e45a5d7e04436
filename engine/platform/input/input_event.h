#pragma once
// The events an input hub sends to its listeners, and the listener list.
//
// Kinds: 1 a logical button changed, 2 a pointer record was set, 3 a raw device input passed
// through, 4 a logical axis changed. A pointer event n is pointer record n set to four zeros:
// 0 mouse left the window, 1 double click, 2 mouse position {x, y}, 3 wheel {delta},
// 4 application active, 5 application inactive, 6 pad connected, 7 pad disconnected.

#include "engine/core/containers/array.h"
#include "engine/core/object/weak_ptr.h"

#include <cstdint>

enum : int32_t {
    kInputEventButton = 1,
    kInputEventPointer = 2,
    kInputEventRaw = 3,
    kInputEventAxis = 4,
};

enum : int32_t {
    kPointerMouseLeft = 0,
    kPointerDoubleClick = 1,
    kPointerPosition = 2,
    kPointerWheel = 3,
    kPointerAppActive = 4,
    kPointerAppInactive = 5,
    kPointerPadConnected = 6,
    kPointerPadDisconnected = 7,
};

struct cPointerRecord {
    float values[4];
    bool operator==(const cPointerRecord&) const = default;
};

struct cInputEvent {
    int32_t kind;
    int32_t index;              // button, axis or pointer-record index
    float value;                // button and axis: the new and old values and raw values
    float raw;
    float oldValue;
    float oldRaw;
    cPointerRecord record;      // pointer record
    uint32_t rawValues[4];      // raw device input
};

class cObject;
using cInputCallback = void (*)(cObject* target, const cInputEvent& event);

// Listeners {target, callback, removed}, called in order. A listener added during a send is
// first called by the next send; one removed during a send is not called again and leaves the
// list when the outermost send ends. A listener whose target is gone is skipped and removed.
class cInputListeners {
public:
    explicit cInputListeners(cMemoryPool* pool = nullptr) : m_entries(pool) {}

    void Add(cObject* target, cInputCallback callback);
    // Every entry of the target and callback.
    void Remove(const cObject* target, cInputCallback callback);
    void Send(const cInputEvent& event);
    int32_t Count() const { return m_entries.Count(); }

private:
    struct cEntry {
        cWPtr target;
        cInputCallback callback;
        bool removed;
    };

    void Compact();

    cArray<cEntry> m_entries;
    int32_t m_sending = 0;      // nesting depth of Send
};
