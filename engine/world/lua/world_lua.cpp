/*
 * Binds the world's functions into its Lua state and forwards input to script callbacks. Most
 * entries are free functions that take the bound cWorld first and are wrapped by LuaNative and
 * kLuaBoundThunk. RegisterMessage and SendMessage have hand-written thunks, so their class-name
 * arguments are checked before any engine value exists. RegisterWorldLuaFunctions walks the table
 * in order and registers each name. WorldKeyboardInput and WorldGamepadInput turn button events
 * into edges with InputEdge and call the registered function with the button index and a pressed
 * flag.
 */
#include "engine/world/lua/world_lua.h"

#include "engine/core/app/scheduler.h"
#include "engine/core/lua/lua_check.h"
#include "engine/core/lua/lua_group.h"
#include "engine/core/lua/lua_state.h"
#include "engine/core/lua/lua_thunk.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/variant_stack.h"
#include "engine/effects/effect_server.h"
#include "engine/net/api/net_api.h"
#include "engine/platform/input/input_event.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/entity/world.h"
#include "engine/world/lua/lua_message_helper.h"
#include "engine/world/lua/lua_timer_helper.h"
#include "engine/world/lua/mission_script.h"
#include "engine/world/lua/world_random.h"

#include <cstring>

namespace {

// These are the groups stop() pauses and start() resumes. The timer helper schedules its timers in
// group 2.
constexpr uint32_t kWorldTimerGroups[] = {2, 4};
// stop() and start() pass this same reason to PauseGroup and ResumeGroup.
constexpr uint32_t kWorldPauseReason = 1;

// Returns nil to Lua when the world has no script groups or none with that name.
cObject* GetGroup(cWorld* world, const cString& name)
{
    cLuaGroups* groups = world->ScriptGroups();
    return groups != nullptr ? groups->FindGroup(name) : nullptr;
}

cObject* PlaceEntity(cWorld* world, const cString& path, const float3& position, const cString& name)
{
    return world->PlaceEntity(path, position, name);
}

cObject* FindEntity(cWorld* world, const cString& name)
{
    return world->FindEntity(name);
}

void DestroyEntity(cWorld* world, cObject* entity)
{
    // nil and objects that are not entities are ignored rather than raising an error.
    if (entity != nullptr && entity->IsA(cEntity::Class())) {
        world->DestroyEntity(static_cast<cEntity*>(entity));
    }
}

void StartTimer(cWorld* world, const cString& function, float period, bool repeat)
{
    // The result is dropped, so the script gets no sign of a failed start.
    cLuaTimerHelper::Start(*world, function, period, repeat);
}

void StopTimer(cWorld* world, const cString& function)
{
    // Only the first timer with that name is stopped. A missing timer is not an error.
    cLuaTimerHelper::Stop(*world, function);
}

// DumpTimers and DumpMessageRegistrations are bound to this, so scripts that call them still run.
void DoNothing(cWorld*) {}

void UnregisterMessage(cWorld* world, const cString& function, cObject* sender, const cString& className, int32_t code)
{
    cLuaMessageHelper::Unregister(*world, function, sender, className, code);
}

void ReloadMissionScript(cWorld* world)
{
    world->ReloadMissionScript();
}

void LoadScriptFile(cWorld* world, const cString& file)
{
    LoadScript(*world, file);
}

// The game group starts first, then both timer groups are resumed. The resume happens even when
// stop() was never called.
void Start(cWorld* world)
{
    world->StartGameGroup();
    if (cScheduler* scheduler = cScheduler::Instance()) {
        for (uint32_t group : kWorldTimerGroups) {
            scheduler->ResumeGroup(group, kWorldPauseReason);
        }
    }
}

// The world argument is unused. The pause acts on the groups of the scheduler singleton.
void Stop(cWorld*)
{
    if (cScheduler* scheduler = cScheduler::Instance()) {
        for (uint32_t group : kWorldTimerGroups) {
            scheduler->PauseGroup(group, kWorldPauseReason);
        }
    }
}

bool IsServer(cWorld*)
{
    const cNetAPI* net = cNetAPI::Instance();
    // Returns false when no network API exists.
    return net != nullptr && net->Hosting();
}

void RegisterKeyboardCallback(cWorld* world, const cString& function)
{
    world->RegisterKeyboardCallback(function);
}

void UnregisterKeyboardCallback(cWorld* world)
{
    world->UnregisterKeyboardCallback();
}

void RegisterGamepadCallback(cWorld* world, const cString& function)
{
    world->RegisterGamepadCallback(function);
}

void UnregisterGamepadCallback(cWorld* world)
{
    world->UnregisterGamepadCallback();
}

void PlayEffect(cWorld*, const cString& name, const cString& effect, cObject* object, const cString& nodeName)
{
    cEffectServer* server = cEffectServer::Instance();
    cEffectBase* design = cEffectServer::FindTemplate(effect);
    // If any piece is missing (server, template, or an entity object), nothing plays.
    if (server == nullptr || design == nullptr || object == nullptr || !object->IsA(cEntity::Class())) {
        return;
    }
    auto* entity = static_cast<cEntity*>(object);
    c3DNode* node = entity->GetModelNode();
    // An entity without a model node gets the effect at its world matrix with no parent node. The
    // node name is ignored in that case.
    if (node == nullptr) {
        server->Play(design, entity->GetWorldMatrix(), nullptr, name);
        return;
    }
    // An empty node name plays on the model's root node. A name not found under the root plays
    // nothing.
    if (!nodeName.IsEmpty()) {
        node = c3DNode::FindByName(node, nodeName);
    }
    if (node != nullptr) {
        server->PlayOnNode(design, node, name);
    }
}

void StopEffect(cWorld*, const cString& name)
{
    if (cEffectServer* server = cEffectServer::Instance()) {
        server->StopByName(name);
    }
}

float GetRNDFloat(cWorld* world, float a, float b)
{
    // Without a random source, the lower bound is returned.
    cRandom* random = world->Random();
    return random != nullptr ? RandomFloat(*random, a, b) : a;
}

// The arguments arrive as Lua numbers and are clamped to the integer range before any use.
float GetRNDInt(cWorld* world, float a, float b)
{
    // Clamping truncates toward zero and saturates. Example: 2.9 gives 2, -1e30 gives INT32_MIN,
    // and NaN gives 0.
    const int32_t low = ClampToInt32(a);
    const int32_t high = ClampToInt32(b);
    cRandom* random = world->Random();
    // The drawn integer is returned as a float because that is this native's return type.
    return static_cast<float>(random != nullptr ? RandomInt(*random, low, high) : low);
}

// The functions whose class-name argument must name a class check their arguments here, before
// any engine value exists, so that a raised error leaves nothing behind.
cWorld* BoundWorld(lua_State* L)
{
    // luaL_error does not return, so the cast below runs only when a cWorld is bound.
    cObject* world = lua_thunk::BoundObject(L);
    if (world == nullptr || !world->IsA(cWorld::Class())) {
        luaL_error(L, "no object of the function's class is bound to it");
    }
    return static_cast<cWorld*>(world);
}

const cClassRecord* CheckClassName(lua_State* L, int index)
{
    int32_t length = 0;
    // A Lua string may hold zero bytes. When strlen is shorter than the Lua length, the name has
    // an embedded zero and is rejected rather than looked up in truncated form.
    const char* name = LuaCheckString(L, index, &length);
    const cClassRecord* cls = std::strlen(name) == static_cast<size_t>(length)
                                  ? cClassRegistry::Global().FindClass(name)
                                  : nullptr;
    if (cls == nullptr) {
        // luaL_argerror raises and does not return, so callers never receive null.
        luaL_argerror(L, index, "no class of that name");
    }
    return cls;
}

void RegisterMessage(cWorld& world, const char* function, int32_t length, cObject* sender,
                     const cClassRecord& cls, int32_t code)
{
    // The function name is copied with its Lua length. The registration stores the class's name,
    // not the record.
    cLuaMessageHelper::Register(world, cString(function, length), sender, cString(cls.Name()), code);
}

int RegisterMessageThunk(lua_State* L)
{
    // Every argument is checked before RegisterMessage runs, so a raised error leaves no
    // registration behind.
    cWorld* world = BoundWorld(L);
    int32_t length = 0;
    const char* function = LuaCheckString(L, 1, &length);
    cObject* sender = LuaCheckObject(L, 2);
    const cClassRecord* cls = CheckClassName(L, 3);
    const int32_t code = LuaCheckInteger(L, 4);
    RegisterMessage(*world, function, length, sender, *cls, code);
    return 0;
}

// An entity hears it through its template's dispatch, which also hands it to the message
// server; any other target is the sender of a plain send.
void SendMessage(cObject* target, cMessageType key)
{
    // Only a cEntity that has an entity base takes the dispatch path. Everything else, null
    // included, goes to the message server.
    cEntityBase* base = target != nullptr && target->IsA(cEntity::Class())
                            ? static_cast<cEntity*>(target)->GetEntityBase()
                            : nullptr;
    if (base != nullptr) {
        auto* entity = static_cast<cEntity*>(target);
        base->DispatchMessage(entity, entity, key, nullptr);
    } else if (cMessageServer* server = cMessageServer::Instance()) {
        // The plain send is made with no sender, and the target goes second.
        server->Send(nullptr, target, key);
    }
}

int SendMessageThunk(lua_State* L)
{
    BoundWorld(L);
    cObject* target = LuaCheckObject(L, 1);
    const cClassRecord* cls = CheckClassName(L, 2);
    const int32_t code = LuaCheckInteger(L, 3);
    // The message key pairs the class's registry index with the code.
    SendMessage(target, {cls->Index(), code});
    return 0;
}

// native is null for the two hand-written thunks, which read their arguments from the Lua state
// themselves.
struct cWorldLuaFunction {
    const char* name;
    cFunction::Native native;
    lua_CFunction thunk;
};

// In registration order.
const cWorldLuaFunction* WorldLuaFunctions(int32_t* count)
{
    // Built once on first call. ReloadMissionScript and reload share one target, as do the two
    // dump names.
    static const cWorldLuaFunction kFunctions[] = {
        {"GetGroup", LuaNative<&GetGroup>(), kLuaBoundThunk<&GetGroup>},
        {"PlaceEntity", LuaNative<&PlaceEntity>(), kLuaBoundThunk<&PlaceEntity>},
        {"FindEntity", LuaNative<&FindEntity>(), kLuaBoundThunk<&FindEntity>},
        {"DestroyEntity", LuaNative<&DestroyEntity>(), kLuaBoundThunk<&DestroyEntity>},
        {"StartTimer", LuaNative<&StartTimer>(), kLuaBoundThunk<&StartTimer>},
        {"StopTimer", LuaNative<&StopTimer>(), kLuaBoundThunk<&StopTimer>},
        {"DumpTimers", LuaNative<&DoNothing>(), kLuaBoundThunk<&DoNothing>},
        {"RegisterMessage", nullptr, &RegisterMessageThunk},
        {"UnregisterMessage", LuaNative<&UnregisterMessage>(), kLuaBoundThunk<&UnregisterMessage>},
        {"DumpMessageRegistrations", LuaNative<&DoNothing>(), kLuaBoundThunk<&DoNothing>},
        {"SendMessage", nullptr, &SendMessageThunk},
        {"ReloadMissionScript", LuaNative<&ReloadMissionScript>(), kLuaBoundThunk<&ReloadMissionScript>},
        {"reload", LuaNative<&ReloadMissionScript>(), kLuaBoundThunk<&ReloadMissionScript>},
        {"LoadScript", LuaNative<&LoadScriptFile>(), kLuaBoundThunk<&LoadScriptFile>},
        {"start", LuaNative<&Start>(), kLuaBoundThunk<&Start>},
        {"stop", LuaNative<&Stop>(), kLuaBoundThunk<&Stop>},
        {"gNET_IsServer", LuaNative<&IsServer>(), kLuaBoundThunk<&IsServer>},
        {"RegisterKeyboardCallback", LuaNative<&RegisterKeyboardCallback>(), kLuaBoundThunk<&RegisterKeyboardCallback>},
        {"UnregisterKeyboardCallback", LuaNative<&UnregisterKeyboardCallback>(),
         kLuaBoundThunk<&UnregisterKeyboardCallback>},
        {"RegisterGamepadCallback", LuaNative<&RegisterGamepadCallback>(), kLuaBoundThunk<&RegisterGamepadCallback>},
        {"UnregisterGamepadCallback", LuaNative<&UnregisterGamepadCallback>(),
         kLuaBoundThunk<&UnregisterGamepadCallback>},
        {"PlayEffect", LuaNative<&PlayEffect>(), kLuaBoundThunk<&PlayEffect>},
        {"StopEffect", LuaNative<&StopEffect>(), kLuaBoundThunk<&StopEffect>},
        {"GetRNDFloat", LuaNative<&GetRNDFloat>(), kLuaBoundThunk<&GetRNDFloat>},
        {"GetRNDInt", LuaNative<&GetRNDInt>(), kLuaBoundThunk<&GetRNDInt>},
    };
    *count = static_cast<int32_t>(std::size(kFunctions));
    return kFunctions;
}

void CallInputFunction(const cWorld& world, const cString& function, const cInputEvent& event)
{
    // Only button events can produce an edge. Every other kind of event gives None and returns
    // below.
    const eInputEdge edge = event.kind == kInputEventButton ? InputEdge(event.value, event.oldValue) : eInputEdge::None;
    cLuaState* lua = world.Lua();
    if (edge == eInputEdge::None || function.IsEmpty() || lua == nullptr) {
        return;
    }
    const bool pressed = edge == eInputEdge::Pressed;
    cVariantStack arguments;
    arguments.Push(ValueType(eValueType::Int), &event.index);
    arguments.Push(ValueType(eValueType::Bool), &pressed);
    // function may refer to the world's stored callback name, which the script can change during
    // the call, so the name is copied first.
    const cString name = function;
    lua->CallFunction(name.CStr(), &arguments, nullptr, nullptr);
}

}  // namespace

void RegisterWorldLuaFunctions(cWorld& world)
{
    // A world without a Lua state registers nothing.
    cLuaState* lua = world.Lua();
    if (lua == nullptr) {
        return;
    }
    int32_t count = 0;
    const cWorldLuaFunction* functions = WorldLuaFunctions(&count);
    for (int32_t i = 0; i < count; ++i) {
        lua->RegisterFunction(functions[i].native, functions[i].thunk, functions[i].name);
    }
}

eInputEdge InputEdge(float value, float oldValue)
{
    // Values at or below 0 count as up. Example: 0 to 1 is pressed, 1 to 0.5 is no edge, and 0.3
    // to -0.3 is released.
    if (value > 0.0f && oldValue <= 0.0f) {
        return eInputEdge::Pressed;
    }
    if (value <= 0.0f && oldValue > 0.0f) {
        return eInputEdge::Released;
    }
    return eInputEdge::None;
}

void WorldKeyboardInput(cObject* world, const cInputEvent& event)
{
    // The listener receives the world as a cObject, and the cast is unchecked, so these listeners
    // may only be registered on a cWorld.
    const auto* self = static_cast<const cWorld*>(world);
    CallInputFunction(*self, self->KeyboardCallback(), event);
}

void WorldGamepadInput(cObject* world, const cInputEvent& event)
{
    const auto* self = static_cast<const cWorld*>(world);
    CallInputFunction(*self, self->GamepadCallback(), event);
}
