/*
 * Holds received net messages until the game tick. HoldEntries registers ReleaseHeldEntries with
 * the scheduler; a host starts holding at once, a client on its Connected event. DeliverMessage
 * keeps one reference per held message. StopHolding and the destructor release held messages
 * undelivered.
 */
#include "engine/net/game/net_game_api.h"

#include "engine/core/app/scheduler.h"
#include "engine/net/message/net_message.h"

BRISOLT_REGISTER_CLASS(cNetAPI_Game);

namespace {

constexpr uint32_t kGameTickGroup = 2;
constexpr int32_t kGameTickSlot = 6;

}  // namespace

cNetAPI_Game::cNetAPI_Game() : m_held(NetMemoryPool())
{
    m_held.Reserve(kHeldReserve);
}

cNetAPI_Game::~cNetAPI_Game()
{
    ShutdownAll();
    ReleaseHeld();
}

void cNetAPI_Game::HoldEntries(bool isServer)
{
    if (cScheduler* scheduler = cScheduler::Instance())
        scheduler->AddPeriodic(kGameTickGroup, kGameTickSlot, 1, this, &cNetAPI_Game::ReleaseHeldEntries);
    // Only a host holds from here; a client waits for OnEvent.
    m_holding = isServer;
}

void cNetAPI_Game::StopHolding()
{
    m_holding = false;
    ReleaseHeld();
    if (cScheduler* scheduler = cScheduler::Instance())
        scheduler->RemoveCall(this, &cNetAPI_Game::ReleaseHeldEntries);
}

void cNetAPI_Game::OnEvent(const NetEvent& event)
{
    if (event.kind == NetEventKind::Connected)
        m_holding = true;
}

void cNetAPI_Game::DeliverMessage(cNetMessage& message)
{
    if (!m_holding || message.DeliversWhileHeld()) {
        message.Dispatch();
        return;
    }
    // If the list refuses the push, the reference is given back and the message is lost
    // undelivered.
    message.AddRef();
    if (!m_held.PushBack(&message))
        message.Release();
}

// A delivered message may stop the session, which drops the rest: the list is taken first.
void cNetAPI_Game::ReleaseHeldEntries(float)
{
    cArray<cNetMessage*> due(std::move(m_held));
    // A fresh list on the same pool: messages held during the dispatches below wait for the next
    // tick.
    m_held = cArray<cNetMessage*>(NetMemoryPool());
    for (cNetMessage* message : due)
        message->Dispatch();
    // References are released only after every message has been dispatched.
    for (cNetMessage* message : due)
        message->Release();
}

void cNetAPI_Game::ReleaseHeld()
{
    for (cNetMessage* message : m_held)
        message->Release();
    m_held.Clear();
}
