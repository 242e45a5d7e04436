#pragma once
// The game's network API: once hosting or joined, received net messages wait for the game's
// own tick (scheduler group 2, slot 6) and are delivered there in arrival order; a message
// whose class asks to be delivered while held (cNetMessage::kDeliverWhileHeld in its default
// flags, never the flags a peer sent) is delivered at once. A host holds from the start, a
// client from its connection. Stopping drops what is held, undelivered. Main thread only.

#include "engine/core/containers/array.h"
#include "engine/net/api/net_api.h"

class cNetAPI_Game : public cNetAPI {
    BRISOLT_CLASS(cNetAPI_Game, cNetAPI);

public:
    static constexpr int32_t kHeldReserve = 64;

    cNetAPI_Game();
    ~cNetAPI_Game() override;

    uint8_t GetTypeCode() const override { return 2; }
    // Scheduler callback: delivers the held messages in arrival order.
    void ReleaseHeldEntries(float seconds);
    // The held messages are delivered now, without waiting for the game tick.
    void ReleasePendingEntries() override { ReleaseHeldEntries(0.0f); }

    bool Holding() const { return m_holding; }
    int32_t HeldCount() const { return m_held.Count(); }

protected:
    void OnStarted(bool isServer) override { HoldEntries(isServer); }
    void OnStopped(bool) override { StopHolding(); }
    void OnEvent(const NetEvent& event) override;
    void DeliverMessage(cNetMessage& message) override;

private:
    void HoldEntries(bool isServer);
    void StopHolding();
    void ReleaseHeld();

    bool m_holding = false;
    cArray<cNetMessage*> m_held;    // one counted reference each
};
