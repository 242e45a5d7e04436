#include "game/app/callback_wrappers.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/variant_stack.h"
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

// The given values of a flag record (none for null).
void PushEventFlags(cVariantStack& arguments, const cOnlineEventFlags* flags)
{
    if (flags == nullptr)
        return;
    if ((flags->given & cOnlineEventFlags::kFirstGiven) != 0)
        arguments.Push(ValueType(eValueType::Bool), &flags->first);
    if ((flags->given & cOnlineEventFlags::kSecondGiven) != 0)
        arguments.Push(ValueType(eValueType::Bool), &flags->second);
}

}  // namespace

void cProfileSystemCallbackWrapper::OnProfileEvent(int32_t code, int32_t value, const cOnlineEventFlags* flags)
{
    cVariantStack arguments;
    arguments.Push(ValueType(eValueType::Int), &value);
    PushEventFlags(arguments, flags);
    Post(arguments, cProfileSystem::Instance(), cProfileSystem::Class(), code);
}

void cLeaderboardCallbackWrapper::OnLeaderboardEvent(int32_t code, const cOnlineEventFlags* flags)
{
    cVariantStack arguments;
    PushEventFlags(arguments, flags);
    Post(arguments, nullptr, cLeaderboard::Class(), code);
}
