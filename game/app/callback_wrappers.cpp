/*
 * Turns online profile and leaderboard events into message-server messages. Each wrapper builds a
 * variant stack: the profile index first for profile events, then whichever of the argument's
 * truth and integer values are marked as given. Post sends the stack with the sender and a message
 * id made of the sender class's index and the event code. Without a message server nothing is
 * sent, and the stack is cleared either way.
 */
#include "game/app/callback_wrappers.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/online/leaderboard.h"
#include "engine/online/profile_system.h"

BRISOLT_REGISTER_CLASS(cProfileSystemCallbackWrapper);
BRISOLT_REGISTER_CLASS(cLeaderboardCallbackWrapper);

namespace {

void Post(cVariantStack& arguments, cObject* sender, const cClassRecord* senderClass, int32_t code)
{
    if (cMessageServer* server = cMessageServer::Instance())
        server->Send(&arguments, sender, {senderClass->Index(), code});
    arguments.Clear();
}

// The given values of an event argument (none for null): the truth value, then the integer.
void PushEventArgument(cVariantStack& arguments, const OnlineEventArgument* argument)
{
    if (argument == nullptr)
        return;
    // The presence bits choose which values are pushed; truth always goes before the integer.
    if ((argument->presenceMask & OnlineEventArgument::kTruthGiven) != 0)
        arguments.Push(ValueType(eValueType::Bool), &argument->truth);
    if ((argument->presenceMask & OnlineEventArgument::kIntegerGiven) != 0)
        arguments.Push(ValueType(eValueType::Int), &argument->integer);
}

}  // namespace

void cProfileSystemCallbackWrapper::OnProfileEvent(int32_t code, int32_t profileIndex, const OnlineEventArgument* argument)
{
    cVariantStack arguments;
    arguments.Push(ValueType(eValueType::Int), &profileIndex);
    PushEventArgument(arguments, argument);
    Post(arguments, cProfileSystem::Instance(), cProfileSystem::Class(), code);
}

void cLeaderboardCallbackWrapper::OnLeaderboardEvent(int32_t code, const OnlineEventArgument* argument)
{
    cVariantStack arguments;
    PushEventArgument(arguments, argument);
    // Leaderboard events carry no sender object, only the class index in the message id.
    Post(arguments, nullptr, cLeaderboard::Class(), code);
}
