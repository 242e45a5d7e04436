/*
 * Lets Lua scripts subscribe a global function to an engine message type, with one
 * cLuaMessageHelper per registration held in the world's LuaMessageHelpers array. Register
 * resolves the class name, creates the registration in the level pool, appends it to the world and
 * only then calls Init, which subscribes it with the message server. Unregister and the removal
 * paths destroy it by swapping it with the last element, and the destructor cancels its
 * subscriptions. OnMessage builds the Lua arguments and calls the function; OnSenderKilled removes
 * the registration when its watched sender is killed.
 */
#include "engine/world/lua/lua_message_helper.h"

#include "engine/core/lua/lua_state.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_message_type.h"
#include "engine/core/reflection/property_pointer.h"
#include "engine/core/reflection/property_string.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_enums.h"
#include "engine/world/entity/level_pool.h"
#include "engine/world/entity/world.h"
#include "engine/world/lua/owned_array_removal.h"

BRISOLT_REGISTER_CLASS(cLuaMessageHelper);

cMessageType EntityKillMessage()
{
    // The key is built on each call from cEntity's class index and kEntityKill. It therefore
    // equals any key Init derives from "cEntity" with that code.
    return {cEntity::Class()->Index(), kEntityKill};
}

void cLuaMessageHelper::DeclareProperties(cClassRecord& record)
{
    cPropertyDeclaration declare(record.Properties());
    // Only these four fields are reflected. Init derives m_key and m_watchesKill again from
    // ClassName and MessageType.
    declare.Add<cPropertyString>("LuaFunction", &cLuaMessageHelper::m_luaFunction);
    declare.Add<cPropertyWPtr>("Object", &cLuaMessageHelper::m_object);
    declare.Add<cPropertyString>("ClassName", &cLuaMessageHelper::m_className);
    declare.Add<cPropertyMessageType>("MessageType", &cLuaMessageHelper::m_messageType);
}

cLuaMessageHelper* cLuaMessageHelper::Register(cWorld& world, const cString& function, cObject* sender,
                                               const cString& className, int32_t code)
{
    // An unknown class name fails before anything is created.
    const cClassRecord* cls = cClassRegistry::Global().FindClass(className.CStr());
    if (cls == nullptr) {
        return nullptr;
    }
    auto* registration = static_cast<cLuaMessageHelper*>(cClassRecord::CreateInstance(Class(), kLevelPool));
    if (registration == nullptr) {
        return nullptr;
    }
    registration->m_luaFunction = function;
    registration->m_object = sender;
    registration->m_className = className;
    // Matches later compares only the code part, b, and compares the class through ClassName.
    registration->m_messageType = {cls->Index(), code};
    registration->m_world = &world;
    // A registration the array refuses is destroyed before Init, so it never subscribed.
    if (!world.LuaMessageHelpers().PushBack(registration)) {
        registration->Destroy();
        return nullptr;
    }
    registration->Init();
    return registration;
}

bool cLuaMessageHelper::Unregister(cWorld& world, const cString& function, cObject* sender,
                                   const cString& className, int32_t code)
{
    cMPtrArray<cLuaMessageHelper>& registrations = world.LuaMessageHelpers();
    for (int32_t i = 0; i < registrations.Count(); ++i) {
        // Null slots are skipped. Only the first match is destroyed, so each duplicate
        // registration needs its own Unregister.
        if (registrations[i] != nullptr && registrations[i]->Matches(function, sender, className, code)) {
            DestroySwappingLast(registrations, i);
            return true;
        }
    }
    return false;
}

bool cLuaMessageHelper::Matches(const cString& function, cObject* sender, const cString& className,
                                int32_t code) const
{
    return m_luaFunction == function && m_object.Get() == sender && m_className == className &&
           m_messageType.b == code;
}

cLuaMessageHelper::~cLuaMessageHelper()
{
    Unsubscribe();
}

void cLuaMessageHelper::Init()
{
    cObject::Init();
    const cClassRecord* cls = cClassRegistry::Global().FindClass(m_className.CStr());
    cMessageServer* server = cMessageServer::Instance();
    if (cls == nullptr || server == nullptr) {
        return;
    }
    // Example: ClassName "cEntity" with code 3 yields the kill key itself, so no second kill
    // subscription is made.
    m_key = {cls->Index(), m_messageType.b};
    server->Subscribe(this, &OnMessage, m_key, m_object.Get());
    // A null Object means any sender, so there is no single sender whose kill could be watched.
    m_watchesKill = m_object.Get() != nullptr && !(m_key == EntityKillMessage());
    if (m_watchesKill) {
        server->Subscribe(this, &OnSenderKilled, EntityKillMessage(), m_object.Get());
    }
}

void cLuaMessageHelper::Unsubscribe()
{
    cMessageServer* server = cMessageServer::Instance();
    // m_key.a stays -1 unless Init got as far as subscribing, so a registration that never
    // subscribed unsubscribes nothing.
    if (server == nullptr || m_key.a < 0) {
        return;
    }
    server->Unsubscribe(this, m_key, m_object.Get());
    if (m_watchesKill) {
        server->Unsubscribe(this, EntityKillMessage(), m_object.Get());
    }
}

void cLuaMessageHelper::RemoveFromWorld()
{
    DestroySwappingLast(m_world->LuaMessageHelpers(), this);
}

void cLuaMessageHelper::OnMessage(cObject* receiver, const cMessage& message)
{
    auto* registration = static_cast<cLuaMessageHelper*>(receiver);
    cLuaState* lua = registration->m_world->Lua();
    if (lua == nullptr) {
        return;
    }
    cObject* subject = registration->m_object.Get();
    cVariantStack arguments;
    // The first argument is the filtered sender, or the actual sender when the registration
    // accepts any sender.
    arguments.PushObject(subject != nullptr ? subject : message.sender.Get());
    cObject* payload = message.payload.Get();
    const cVariantStack* values = payload != nullptr && payload->IsA(cVariantStack::Class())
                                      ? static_cast<const cVariantStack*>(payload)
                                      : nullptr;
    // Without a variant-stack payload, the class name and code are passed instead. With one, the
    // payload's values go to CallFunction as a separate stack.
    if (values == nullptr) {
        arguments.Push(ValueType(eValueType::String), &registration->m_className);
        arguments.Push(ValueType(eValueType::Int), &registration->m_messageType.b);
    }
    // The call may end the registration (UnregisterMessage) or the world's hold on it.
    const cWPtr alive(registration);
    // Removal after the call applies only to a registration keyed on the kill message that
    // receives a kill, and only if alive shows it survived the call.
    const bool killOnce = registration->m_key == EntityKillMessage() && message.type == EntityKillMessage();
    // The name is copied because the registration may be destroyed while the function runs.
    const cString function = registration->m_luaFunction;
    lua->CallFunction(function.CStr(), &arguments, values, nullptr);
    if (killOnce && alive.Get() != nullptr) {
        registration->RemoveFromWorld();
    }
}

void cLuaMessageHelper::OnSenderKilled(cObject* receiver, const cMessage&)
{
    // A kill of the watched sender removes the registration without calling Lua.
    static_cast<cLuaMessageHelper*>(receiver)->RemoveFromWorld();
}
