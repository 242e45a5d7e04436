#pragma once
// cLuaMessageHelper: a message registration made from Lua, owned by the world's
// LuaMessageHelpers array. Init resolves ClassName to the key {class, MessageType's code} and
// subscribes to it with the sender filter Object (null: any sender); when Object is set and the
// key is not the entity message "Kill", it also subscribes to Object's "Kill", which ends the
// registration. A message calls the global Lua function `LuaFunction` with a weak reference to
// Object (the sender when Object is null), then the payload's values, or ClassName and the code
// when the message has no payload. A registration for "Kill" itself is removed after its call.
// Destroying a registration cancels its subscriptions. Main thread only.

#include "engine/core/object/object.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/message_type.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cWorld;
struct cMessage;

class cLuaMessageHelper : public cObject {
    BRISOLT_CLASS(cLuaMessageHelper, cObject);

public:
    static void DeclareProperties(cClassRecord& record);

    // A new registration appended to the world's array and subscribed; null when it cannot be
    // made. The class must name a registered class.
    static cLuaMessageHelper* Register(cWorld& world, const cString& function, cObject* sender,
                                       const cString& className, int32_t code);
    // Destroys the first registration of exactly these values (the last one takes its place);
    // false when none matches.
    static bool Unregister(cWorld& world, const cString& function, cObject* sender, const cString& className,
                           int32_t code);

    ~cLuaMessageHelper() override;

    // Resolves the key and subscribes.
    void Init() override;

    const cString& LuaFunction() const { return m_luaFunction; }
    cObject* Object() const { return m_object.Get(); }
    const cString& ClassName() const { return m_className; }
    // {class index, code}; both -1 until Init.
    cMessageType Key() const { return m_key; }

private:
    static void OnMessage(cObject* receiver, const cMessage& message);
    static void OnSenderKilled(cObject* receiver, const cMessage& message);
    bool Matches(const cString& function, cObject* sender, const cString& className, int32_t code) const;
    void Unsubscribe();
    void RemoveFromWorld();

    cString m_luaFunction;
    cWPtr m_object;
    cString m_className;
    cMessageType m_messageType = {-1, -1};
    cMessageType m_key = {-1, -1};
    bool m_watchesKill = false;     // subscribed to Object's "Kill"
    cWorld* m_world = nullptr;      // the owner
};

// The entity message "Kill": {class index of cEntity, 3}.
cMessageType EntityKillMessage();
