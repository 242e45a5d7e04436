#include "engine/online/match_api.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/variant_stack.h"

BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cMatchAPI);

cMatchAPI::cMatchAPI()
{
    s_instance = this;
}

cMatchAPI::~cMatchAPI()
{
    if (s_instance == this)
        s_instance = nullptr;
}

int32_t cMatchAPI::Open(int32_t profileIndex)
{
    return m_implementation != nullptr ? m_implementation->Open(profileIndex) : kNoImplementation;
}

int32_t cMatchAPI::Close(int32_t profileIndex)
{
    return m_implementation != nullptr ? m_implementation->Close(profileIndex) : kNoImplementation;
}

int32_t cMatchAPI::CreateSession(const MatchSessionParameters& parameters)
{
    return m_implementation != nullptr ? m_implementation->CreateSession(parameters) : kNoImplementation;
}

int32_t cMatchAPI::StartSession()
{
    return m_implementation != nullptr ? m_implementation->StartSession() : kNoImplementation;
}

int32_t cMatchAPI::EndSession()
{
    return m_implementation != nullptr ? m_implementation->EndSession() : kNoImplementation;
}

int32_t cMatchAPI::LeaveSession()
{
    return m_implementation != nullptr ? m_implementation->LeaveSession() : kNoImplementation;
}

void cMatchAPI::PostOutcome(int32_t code, bool success)
{
    cMessageServer* server = cMessageServer::Instance();
    if (server == nullptr)
        return;
    cVariantStack arguments;
    arguments.Push(ValueType(eValueType::Bool), &success);
    server->Send(&arguments, this, {Class()->Index(), code});
}
