/*
 * Runs the match-making check as a small state machine. Start subscribes to the front end's
 * initialised and terminated messages and asks it to initialise. An initialised message asks it to
 * terminate, and a terminated message ends the check by unsubscribing. A refused request or a
 * missing front end also ends it. m_started limits Start to one attempt, and m_running tells
 * whether the subscriptions are live.
 */
#include "game/app/match_making_check.h"

#include "engine/core/reflection/variant_stack.h"
#include "engine/online/match_api.h"
#include "game/ui/state/run_report.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(MatchMakingCheck);

MatchMakingCheck::~MatchMakingCheck()
{
    // Unsubscribes only while the check still holds its subscriptions.
    if (m_running)
        Subscribe(false);
}

void MatchMakingCheck::Subscribe(bool subscribe)
{
    cMessageServer* messages = cMessageServer::Instance();
    if (messages == nullptr)
        return;
    for (int32_t code : {cMatchAPI::kMsgInitialized, cMatchAPI::kMsgTerminated}) {
        const cMessageType type{cMatchAPI::Class()->Index(), code};
        if (subscribe)
            messages->Subscribe(this, &MatchMakingCheck::OnMatchMessage, type);
        else
            messages->UnsubscribeAnySender(this, type);
    }
}

void MatchMakingCheck::Start(int32_t profileIndex)
{
    cMatchAPI* api = cMatchAPI::Instance();
    if (m_started || api == nullptr)
        return;
    m_started = true;
    m_running = true;
    Subscribe(true);
    const int32_t result = api->Initialize(profileIndex);
    // Any answer but in progress ends the check here, dropping the subscriptions made just before.
    if (result != kOnlineInProgress) {
        ReportRun("match-making not available: %s", OnlineResultName(result));
        Subscribe(false);
        m_running = false;
    }
}

void MatchMakingCheck::OnMatchMessage(cObject* receiver, const cMessage& message)
{
    auto& check = *static_cast<MatchMakingCheck*>(receiver);
    cMatchAPI* api = cMatchAPI::Instance();
    if (message.type.b == cMatchAPI::kMsgInitialized) {
        ReportRun("match-making online");
        // A terminate request answered with in progress keeps the check running until the
        // terminated message arrives; any other answer, or no front end, ends it now.
        if (api == nullptr || api->Terminate() != kOnlineInProgress) {
            check.Subscribe(false);
            check.m_running = false;
        }
        return;
    }
    ReportRun("match-making closed");
    check.Subscribe(false);
    check.m_running = false;
}
