#pragma once
// The records of the entity templates' tables: message handlers and update callbacks. A handler
// or callback is a member function of the entity's class (component key -1) or of the run-time
// component class that the key names, called on the entity or on its component.

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/message_type.h"

#include <cstdint>

class cBlockPool;
class cObject;

// What a handler receives: sender, key and payload; the weak pointers read null once a handler
// destroys the sender or the payload.
using EntityMessage = cMessage;

using cEntityMessageMethod = void (cObject::*)(const EntityMessage* message);
using cEntityUpdateMethod = void (cObject::*)(float seconds);

// The component key of the entity itself.
inline constexpr int32_t kEntityComponentKey = -1;

struct EntityMessageHandler {
    uint32_t hash;              // key.Hash()
    cMessageType key;
    int32_t componentKey;
    cEntityMessageMethod handler;
};

// Taken from the game object's block pool; `pool` takes it back when no phase list holds it.
struct EntityUpdateCallback {
    int32_t componentKey;
    cEntityUpdateMethod callback;
    uint8_t period;             // ticks between calls
    uint8_t useCount;           // phase lists holding the record
    cBlockPool* pool;
};

// Member functions of derived classes as the tables store them.
template <typename C>
cEntityMessageMethod AsMessageMethod(void (C::*handler)(const EntityMessage*))
{
    return static_cast<cEntityMessageMethod>(handler);
}
template <typename C>
cEntityUpdateMethod AsUpdateMethod(void (C::*callback)(float))
{
    return static_cast<cEntityUpdateMethod>(callback);
}
