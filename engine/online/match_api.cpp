/*
 * Implements the match-making front end. It makes the platform slaves through the class registry,
 * forwards Initialize, Terminate and Update to them, keeps the result of the last forwarded
 * operation, holds the search descriptions and posts the slaves' outcome messages. The constructor
 * publishes the instance and makes the invitation slave. The match-making slave appears on the
 * first Initialize unless one was adopted earlier. Shutdown or the destructor, whichever comes
 * first, destroys both slaves.
 */
#include "engine/online/match_api.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/variant_stack.h"

#include <algorithm>
#include <iterator>
#include <utility>

BRISOLT_REGISTER_CLASS(cMatchAPI);

namespace {

// Listed in the order of OnlineResult, so each code is its own index; a new result needs its name
// added at the same position.
constexpr const char* kResultNames[] = {
    "OK", "InitializedAlready", "NotInitialized", "NoInterface", "Failed", "NotImplemented", "Busy",
    "TooManyArguments", "InvalidParameter", "InvalidProcedure", "UnsupportedParameter", "NoUser", "NotInvited",
    "InternalError", "Cancelled", "NoSession", "NotOnline", "OnlinePlayDisabled", "NoNetworkConnection",
    "DisabledByRating", "InProgress",
};

// An instance of the class the registry designates below `base`; null when none can be made.
cObject* MakeDesignated(const cClassRecord* base)
{
    // Null when SoleLeaf gives no class or that class has no factory; the instance is made from
    // pool kPool.
    const cClassRecord* leaf = base->SoleLeaf();
    if (leaf == nullptr || !leaf->HasFactory())
        return nullptr;
    return cClassRecord::CreateInstance(leaf, cMatchAPI::kPool);
}

}

void cMatchAPI::DeclareProperties(cClassRecord& record)
{
    // Made by the application like every server, but nothing of it is stored.
    record.Attributes().Set(kClassAttrTransient);
}

const char* OnlineResultName(int32_t result)
{
    constexpr int32_t count = static_cast<int32_t>(std::size(kResultNames));
    return result >= 0 && result < count ? kResultNames[result] : "Unknown";
}

cMatchAPI::cMatchAPI()
{
    s_instance = this;
    m_invitationSlave = static_cast<iMatchAPIInvitationSlave*>(MakeDesignated(iMatchAPIInvitationSlave::Class()));
    // Without an invitation slave, the constructor itself leaves NoInterface as the last result,
    // before any Initialize.
    if (m_invitationSlave == nullptr) {
        m_lastResult = kOnlineNoInterface;
        return;
    }
    m_invitationSlave->Owner = this;
}

void cMatchAPI::Init()
{
    cStubContent::Init();
    if (m_invitationSlave != nullptr)
        m_invitationSlave->Init();
}

cMatchAPI::~cMatchAPI()
{
    ReleaseSlaves();
    // Cleared only while it still points here, so destroying an older front end does not unpublish
    // a newer one.
    if (s_instance == this)
        s_instance = nullptr;
}

void cMatchAPI::ReleaseSlaves()
{
    // std::exchange nulls each member before Destroy runs, so Shutdown followed by the destructor
    // destroys nothing twice.
    if (m_slave != nullptr)
        std::exchange(m_slave, nullptr)->Destroy();
    if (m_invitationSlave != nullptr)
        std::exchange(m_invitationSlave, nullptr)->Destroy();
}

void cMatchAPI::AdoptSlave(iMatchAPISlave* slave)
{
    if (m_slave != nullptr)
        m_slave->Destroy();
    m_slave = slave;
    if (slave != nullptr)
        slave->SetOwner(this);
}

int32_t cMatchAPI::Initialize(int32_t profileIndex)
{
    if (m_slave == nullptr) {
        m_slave = static_cast<iMatchAPISlave*>(MakeDesignated(iMatchAPISlave::Class()));
        if (m_slave == nullptr)
            return m_lastResult = kOnlineNoInterface;
        m_slave->SetOwner(this);
        // Init runs only for a slave made here; an adopted slave is not initialised by this call.
        m_slave->Init();
    }
    return m_lastResult = m_slave->Initialize(&profileIndex);
}

int32_t cMatchAPI::Terminate()
{
    if (m_slave == nullptr)
        return m_lastResult = kOnlineNoInterface;
    m_lastResult = m_slave->Terminate();
    m_slave->SetJoinCallback(nullptr);
    m_slave->LocalSessionData().Clear();
    return m_lastResult;
}

void cMatchAPI::Update()
{
    if (m_invitationSlave != nullptr)
        m_invitationSlave->Update();
    if (m_slave != nullptr)
        m_slave->Update();
}

void cMatchAPI::Shutdown()
{
    ReleaseSlaves();
}

const MatchSearchDescription* cMatchAPI::FindSearchDescription(int32_t typeId) const
{
    const auto found = std::find_if(m_searchDescriptions.begin(), m_searchDescriptions.end(),
                                    [typeId](const MatchSearchDescription& d) { return d.typeId == typeId; });
    // The pointer stays valid only until the next AddSearchDescription, which may reallocate the
    // vector.
    return found != m_searchDescriptions.end() ? &*found : nullptr;
}

void cMatchAPI::Post(int32_t code, std::initializer_list<Argument> arguments)
{
    cMessageServer* server = cMessageServer::Instance();
    if (server == nullptr)
        return;
    cVariantStack stack;
    for (const Argument& argument : arguments) {
        if (argument.truth) {
            const bool truth = argument.value != 0;
            stack.Push(ValueType(eValueType::Bool), &truth);
        } else {
            stack.Push(ValueType(eValueType::Int), &argument.value);
        }
    }
    // The stack is local, so the arguments last only while Send runs.
    server->Send(&stack, this, {Class()->Index(), code});
}
