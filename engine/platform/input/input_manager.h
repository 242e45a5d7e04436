#pragma once
// cInputManager: the server of the engine input system. It makes one device of every device
// class with a factory, keeps them sorted by device kind, runs their per-frame work (phase 2)
// and, on every scheduler tick, collects the pad samples of the input update thread (phase 1).
// Hubs register themselves with it. One exists at a time; main thread only, except the input
// update thread's jobs, which it locks around the sample swap.
//
// The input update thread (cInputUpdateThread) steps one instance of every leaf class below
// cInputUpdateJob. Its pad polling runs only while g_enableBrisoltInputSystem is true: the
// game's local setting EnableBrisoltInputSystem, false by default, written by the game's local
// settings.

#include "engine/core/app/application_thread.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/stub_content.h"

#include <atomic>
#include <cstdint>

class cInputHID;
class cInputHub;
class cString;

inline std::atomic<bool> g_enableBrisoltInputSystem{false};

class cInputUpdateJob : public cApplicationJob {
    BRISOLT_CLASS(cInputUpdateJob, cApplicationJob);

public:
    virtual void Lock() {}
    virtual void Unlock() {}
};

class cInputUpdateThread : public cApplicationThread {
    BRISOLT_CLASS(cInputUpdateThread, cApplicationThread);

public:
    static void DeclareProperties(cClassRecord& record);

    cInputUpdateThread();
    ~cInputUpdateThread() override;

    // Null when none exists.
    static cInputUpdateThread* Current();
};

class cInputManager : public cStubContent {
    BRISOLT_CLASS(cInputManager, cStubContent);

public:
    // Makes and opens one device of every leaf class below cInputHID with a factory.
    cInputManager();
    // Cancels its tick, closes the open devices, releases hubs and devices.
    ~cInputManager() override;

    static cInputManager* Instance() { return s_instance; }

    // The common Init, then the tick step on every scheduler tick of group 1.
    void Init() override;
    // Phase 2 of every device.
    void Update() override;
    // Locks the input update jobs, swaps the devices' sample buffers, unlocks, then phase 1 of
    // every device with the synchronised clock's time.
    void TickStep(float seconds);

    // Before the first device of a larger kind; takes a reference.
    void AddDevice(cInputHID* device);
    // The first device of that name, or null.
    cInputHID* FindDevice(const cString& name) const;
    cInputHID* FindDevice(const char* name) const;
    const cSPtrArray<cInputHID>& Devices() const { return m_devices; }

    // Appends the hub unless it is listed; Unregister removes it.
    void RegisterHub(cInputHub* hub);
    void UnregisterHub(cInputHub* hub);
    int32_t HubCount() const { return m_hubs.Count(); }

private:
    static inline cInputManager* s_instance = nullptr;

    cSPtrArray<cInputHID> m_devices;
    cWPtrArray m_hubs;
};
