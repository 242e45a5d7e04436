#pragma once
// Test helpers: a listener that records a hub's events, and a device that sends inputs on
// demand.

#include "engine/platform/input/input_hid.h"
#include "engine/platform/input/input_hub.h"

#include <vector>

class cRecordingListener : public cObject {
public:
    explicit cRecordingListener(cInputHub& hub) { hub.Listeners().Add(this, &Record); }

    std::vector<cInputEvent> events;

    // The events of one kind.
    std::vector<cInputEvent> OfKind(int32_t kind) const
    {
        std::vector<cInputEvent> found;
        for (const cInputEvent& event : events) {
            if (event.kind == kind)
                found.push_back(event);
        }
        return found;
    }

private:
    static void Record(cObject* target, const cInputEvent& event)
    {
        static_cast<cRecordingListener*>(target)->events.push_back(event);
    }
};

class cTestDevice : public cInputHID {
public:
    explicit cTestDevice(uint32_t identity) { Identity = identity; }

    using cInputHID::SendAxis;
    using cInputHID::SendButton;
    using cInputHID::SendPointer;
};
