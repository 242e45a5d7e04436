#pragma once
// cInputHID: the base of the engine input devices. A device reports its inputs, tagged with
// the low byte of its identity, to every hub linked to it (cInputHub::LinkDevice).

#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/text/string.h"
#include "engine/platform/input/input_event.h"

#include <cstdint>

class cInputHub;

class cInputHID : public cObject {
    BRISOLT_CLASS(cInputHID, cObject);

public:
    cInputHID();

    virtual bool IsConnected() const;
    virtual void SetTriggerThreshold(int32_t which, float value);
    virtual void SetDeadZone(int32_t which, float value);
    // Mode 0 the left level, 1 the right level, 2 both.
    virtual void SetRumble(int32_t mode, const float* levels);
    virtual int32_t GetDeviceKind() const;
    virtual void Open();
    virtual void Close();
    virtual void ResetState();
    // Phase 0 on the input update thread, 1 on the scheduler tick, 2 once per frame.
    virtual void Update(int32_t phase, uint64_t elapsedMs, uint64_t nowMs);
    virtual void SwapBuffers();

    // The device side of a hub link; cInputHub::LinkDevice calls them.
    void AddHub(cInputHub* hub);
    void RemoveHub(cInputHub* hub);
    int32_t HubCount() const { return m_hubs.Count(); }
    cInputHub* Hub(int32_t index) const;

    // For every linked hub: the first two values both 0 copy its live buttons into its
    // snapshot, anything else passes the four values on as a raw input.
    void DeliverRaw(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

    bool IsOpen() const { return m_open; }
    uint8_t IdentityByte() const { return static_cast<uint8_t>(Identity); }

    cString Name;
    uint32_t Identity = 0;

protected:
    // The same input to every linked hub.
    void SendButton(int32_t code, float raw, float fullScale);
    void SendAxis(int32_t code, float value, float low, float high);
    void SendPointer(int32_t index, const cPointerRecord& record);
    void SendPointerEvent(int32_t index) { SendPointer(index, {}); }

    bool m_open = false;

private:
    cWPtrArray m_hubs;
};
