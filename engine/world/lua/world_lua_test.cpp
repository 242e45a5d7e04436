/*
 * Tests the world's Lua bindings through the WorldLuaTest fixture. Scripts run with Run, the
 * scheduler advances with Tick, and calls to Record from scripts are read back with their tick
 * numbers through Calls, TakeCalls and TicksOf. The cases cover timer ring slots, one-shot
 * restarts and saturation, message registrations and the sender's Kill, class-name argument
 * errors, random ranges and clamping, input edges and callbacks, mission script paths and loading,
 * entities and groups, pausing, and effects. cTestEffectResource supplies an effect template that
 * the effect server finds by resource path.
 */
#include "engine/world/lua/world_lua_test_support.h"

#include "engine/core/object/random.h"
#include "engine/effects/effect_server.h"
#include "engine/platform/input/input_event.h"
#include "engine/platform/input/input_hub.h"
#include "engine/world/entity/entity_enums.h"
#include "engine/world/lua/lua_message_helper.h"
#include "engine/world/lua/lua_timer_helper.h"
#include "engine/world/lua/mission_script.h"
#include "engine/world/lua/world_lua.h"
#include "engine/world/lua/world_random.h"

#include <cmath>

// A resource whose content is an effect template it owns.
class cTestEffectResource : public cResource {
    BRISOLT_CLASS(cTestEffectResource, cResource);

public:
    // The template lives inside the resource, so it is marked member-owned, and GetContent hands
    // out its address.
    cTestEffectResource()
    {
        m_design.MarkMemberOwned();
        m_design.SetupProperties(0);
    }
    cObject* GetContent() override { return &m_design; }

private:
    cEffectBase m_design;
};

BRISOLT_REGISTER_CLASS(cTestEffectResource);

namespace {

using Ticks = std::vector<int32_t>;

// Differences between consecutive ticks.
Ticks Gaps(const Ticks& ticks)
{
    // Example: ticks {0, 30, 60} give gaps {30, 30}. Fewer than two ticks give no gaps.
    Ticks gaps;
    for (size_t i = 1; i < ticks.size(); ++i) {
        gaps.push_back(ticks[i] - ticks[i - 1]);
    }
    return gaps;
}

class WorldLua : public WorldLuaTest {
protected:
    // Each entity gets its own started base named props/crate.base.
    cEntity* MakeEntity(const char* name)
    {
        auto* base = Make<cJournalEntityBase>();
        base->SetName(cString("props/crate.base"));
        base->StartAll();
        return world->CreateEntity(base, cString(name));
    }
};

TEST_F(WorldLua, RepeatingTimersRunOnTheirRingSlots)
{
    // Example for 40 / 60: the step is 40 ticks on a ring of 60 slots, so the timer runs at slots
    // 0 and 40, giving gaps of 40 then 20. A step above 60 keeps only slot 0, so it runs every 60
    // ticks.
    const struct {
        const char* period;
        Ticks gaps;
        const char* why;
    } cases[] = {
        {"0.5", {30, 30, 30, 30}, "30 ticks"},
        {"0.25", {15, 15, 15, 15, 15, 15, 15, 15}, "15 ticks"},
        {"2.0", {60, 60}, "120 ticks exceed the ring of 60 slots: slot 0 only"},
        {"40 / 60", {40, 20, 40, 20}, "slots 0 and 40 of the ring"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Run(std::string("function f() Record('f') end StartTimer('f', ") + c.period + ", true)"));
        Tick(180);
        const Ticks ticks = TicksOf(TakeCalls(), "f");
        ASSERT_FALSE(ticks.empty()) << c.period;
        // The first call must fall on slot 0. That means a multiple of the step, or of 60 when the
        // step exceeds the ring.
        EXPECT_EQ(ticks.front() % 60 % (c.gaps.front() > 60 ? 60 : c.gaps.front()), 0) << c.period << ": from slot 0";
        Ticks gaps = Gaps(ticks);
        // 180 ticks may give more calls than listed, so only the expected leading gaps are
        // compared.
        gaps.resize(std::min(gaps.size(), c.gaps.size()));
        EXPECT_EQ(gaps, c.gaps) << c.period << ": " << c.why;
        // Stopping also empties the array, so the next case starts from no timers.
        ASSERT_TRUE(Run("StopTimer('f')"));
        EXPECT_EQ(world->LuaTimerHelpers().Count(), 0);
        Tick(60);
        EXPECT_TRUE(TakeCalls().empty()) << c.period << ": a stopped timer no longer runs";
    }
}

TEST_F(WorldLua, OneShotTimerRunsOnceAndMayRestartItself)
{
    // Each call starts the timer again under the same name until n reaches 3.
    ASSERT_TRUE(Run("n = 0 function once() n = n + 1 Record('once') if n < 3 then StartTimer('once', 0.1, false) end end "
                    "StartTimer('once', 0.1, false)"));
    Tick(6);
    // Each restart adds six ticks, so the calls land at ticks 5, 11 and 17.
    EXPECT_EQ(TicksOf(Calls(), "once"), (Ticks{5})) << "0.1 s is six ticks from the start at tick -1";
    EXPECT_EQ(world->LuaTimerHelpers().Count(), 1) << "the new timer survives: the old one left before the call";
    Tick(30);
    EXPECT_EQ(Global("n"), "3");
    EXPECT_EQ(TicksOf(TakeCalls(), "once"), (Ticks{5, 11, 17}));
    EXPECT_EQ(world->LuaTimerHelpers().Count(), 0);
}

TEST_F(WorldLua, TimerPeriodsSaturateInsteadOfOverflowing)
{
    // 0.5 x 60 = 30. -1 and NaN give 0, and 1e30 saturates to INT32_MAX.
    EXPECT_EQ(cLuaTimerHelper::RepeatTicks(0.5f), 30);
    EXPECT_EQ(cLuaTimerHelper::RepeatTicks(-1.0f), 0);
    EXPECT_EQ(cLuaTimerHelper::RepeatTicks(NAN), 0);
    EXPECT_EQ(cLuaTimerHelper::RepeatTicks(1e30f), INT32_MAX);
    ASSERT_TRUE(Run("function f() Record('f') end StartTimer('f', 1e30, true) StartTimer('f', 1e30, false)"));
    // The repeating timer runs at ticks 0 and 60. The one-shot of 1e30 seconds does not come
    // within 61 ticks.
    Tick(61);
    EXPECT_EQ(TicksOf(TakeCalls(), "f"), (Ticks{0, 60})) << "the repeating one once per turn of the ring";
}

TEST_F(WorldLua, MessageRegistrationsCallLuaAndEndWithTheSendersKill)
{
    cEntity* crate = MakeEntity("crate");
    ASSERT_TRUE(Run("crate = FindEntity('crate') "
                    "function onRelocate(who, class, code) Record('relocate') same = (who == crate) "
                    "text = class .. ':' .. code end "
                    "RegisterMessage('onRelocate', crate, 'cEntity', 4)"));
    ASSERT_EQ(world->LuaMessageHelpers().Count(), 1);
    // The key holds the index of the named class together with the code.
    EXPECT_EQ(world->LuaMessageHelpers()[0]->Key(), (cMessageType{cEntity::Class()->Index(), 4}));

    // SendMessage on an entity goes through its base's dispatch, which reaches the Lua
    // registration.
    ASSERT_TRUE(Run("SendMessage(crate, 'cEntity', 4)"));
    EXPECT_EQ(TicksOf(TakeCalls(), "relocate").size(), 1u);
    EXPECT_EQ(Global("same"), "true") << "the first argument is the registered sender";
    EXPECT_EQ(Global("text"), "cEntity:4") << "no payload: the class name and the code follow";

    crate->SendEntityMessage(kEntityKill);
    EXPECT_EQ(world->LuaMessageHelpers().Count(), 0) << "the sender's Kill ends the registration";
    crate->SendEntityMessage(4);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(WorldLua, KillRegistrationIsCalledOnceThenRemoved)
{
    cEntity* crate = MakeEntity("crate");
    ASSERT_TRUE(Run("function onKill(who) Record('kill') end "
                    "RegisterMessage('onKill', FindEntity('crate'), 'cEntity', 3) "
                    "function onAny(who) Record('any') end RegisterMessage('onAny', nil, 'cEntity', 4)"));
    crate->SendEntityMessage(kEntityKill);
    crate->SendEntityMessage(kEntityKill);
    EXPECT_EQ(TicksOf(TakeCalls(), "kill").size(), 1u);
    ASSERT_EQ(world->LuaMessageHelpers().Count(), 1) << "a registration for any sender is not ended by a Kill";

    crate->SendEntityMessage(4);
    EXPECT_EQ(TicksOf(TakeCalls(), "any").size(), 1u);
    // Code 5 matches no registration, so only the call with code 4 removes one.
    ASSERT_TRUE(Run("UnregisterMessage('onAny', nil, 'cEntity', 5) UnregisterMessage('onAny', nil, 'cEntity', 4)"));
    EXPECT_EQ(world->LuaMessageHelpers().Count(), 0) << "only the exact registration is removed";
}

TEST_F(WorldLua, UnknownClassNamesRaiseTheArgumentErrorAndDoNothing)
{
    MakeEntity("crate");
    const struct {
        const char* call;
        const char* why;
    } cases[] = {
        {"RegisterMessage, 'f', nil, 'cNoSuchClass', 1", "RegisterMessage"},
        {"RegisterMessage, 'f', FindEntity('crate'), 'cEnt\\0ity', 1", "an embedded zero names no class"},
        {"SendMessage, FindEntity('crate'), 'cNoSuchClass', 1", "SendMessage"},
        {"RegisterMessage, 'f', nil, 7, 1", "a class name that is no string"},
    };
    for (const auto& c : cases) {
        // pcall catches the raised argument error, so Run itself succeeds and the error text lands
        // in message.
        ASSERT_TRUE(Run(std::string("ok, message = pcall(") + c.call + ")"));
        EXPECT_EQ(Global("ok"), "false") << c.why;
        EXPECT_NE(Global("message").find("bad argument #"), std::string::npos) << c.why << ": " << Global("message");
    }
    // No failing call left a registration behind.
    EXPECT_EQ(world->LuaMessageHelpers().Count(), 0);
}

TEST_F(WorldLua, RandomIntegersStayInRangeAndEmptyRangesDrawNothing)
{
    cRandom& random = *world->Random();
    // Index advances with each draw, and it must not move for a one-value range or for
    // GetRNDFloat(2, 1).
    const int32_t before = random.Index();
    ASSERT_TRUE(Run("same = GetRNDInt(3, 3) empty = GetRNDFloat(2, 1)"));
    EXPECT_EQ(Global("same"), "3");
    EXPECT_EQ(Global("empty"), "2");
    EXPECT_EQ(random.Index(), before) << "no draw for an empty range";

    // 600 draws from 1 to 6 should hit all six values. bad stays nil unless a value outside that
    // range appears.
    ASSERT_TRUE(Run("seen = {} for i = 1, 600 do local v = GetRNDInt(1, 6) seen[v] = (seen[v] or 0) + 1 end "
                    "count = 0 for v, n in pairs(seen) do count = count + 1 if v < 1 or v > 6 then bad = v end end"));
    EXPECT_EQ(Global("count"), "6") << "every value 1 to 6, and only those";
    EXPECT_EQ(Global("bad"), "nil");

    // The full range and ±1e30 are clamped into int32. NaN clamps to 0 at both ends, so the draw
    // is 0.
    ASSERT_TRUE(Run("full = GetRNDInt(-2147483648, 2147483647) huge = GetRNDInt(-1e30, 1e30) "
                    "nan = GetRNDInt(0/0, 0/0) f = GetRNDFloat(2, 4)"));
    for (const char* name : {"full", "huge"}) {
        // The upper bound allows 2^31 because a float return rounds INT32_MAX up to it.
        const double value = std::stod(Global(name));
        EXPECT_GE(value, -2147483648.0) << name;
        EXPECT_LE(value, 2147483648.0) << name;
    }
    EXPECT_EQ(Global("nan"), "0");
    const double f = std::stod(Global("f"));
    EXPECT_GE(f, 2.0);
    EXPECT_LT(f, 4.0);
}

TEST_F(WorldLua, RandomIntUsesTheWholeRangeWithoutOverflow)
{
    cRandom random;
    random.MarkMemberOwned();
    cRandom reference;
    reference.MarkMemberOwned();
    // Both generators start in the same default state, so the expected value is INT32_MIN plus
    // half of the reference's first draw.
    const int64_t value = RandomInt(random, INT32_MIN, INT32_MAX);
    EXPECT_EQ(value, int64_t{INT32_MIN} + (reference.Next() >> 1)) << "(u >> 1) mod 2^32 is u >> 1";
    const struct {
        double number;
        int32_t expected;
    } clamps[] = {{2.9, 2}, {-2.9, -2}, {1e30, INT32_MAX}, {-1e30, INT32_MIN}, {NAN, 0}, {INFINITY, INT32_MAX}};
    for (const auto& c : clamps) {
        EXPECT_EQ(ClampToInt32(c.number), c.expected) << c.number;
    }
}

TEST_F(WorldLua, ButtonEdgesCallTheCallbacks)
{
    const struct {
        float oldValue;
        float value;
        eInputEdge edge;
    } edges[] = {
        {0.0f, 1.0f, eInputEdge::Pressed}, {1.0f, 0.5f, eInputEdge::None},   {0.5f, 0.0f, eInputEdge::Released},
        {-1.0f, 0.2f, eInputEdge::Pressed}, {0.0f, -1.0f, eInputEdge::None}, {0.3f, -0.3f, eInputEdge::Released},
    };
    for (const auto& e : edges) {
        EXPECT_EQ(InputEdge(e.value, e.oldValue), e.edge) << e.oldValue << " -> " << e.value;
    }

    ASSERT_TRUE(Run("keys = '' function onKey(id, pressed) keys = keys .. id .. tostring(pressed) .. ' ' end "
                    "RegisterKeyboardCallback('onKey')"));
    // Only the four rows with an edge reach onKey, alternating pressed and released, which builds
    // the string checked below.
    for (const auto& e : edges) {
        cInputEvent event{};
        event.kind = kInputEventButton;
        event.index = 65;
        event.value = e.value;
        event.oldValue = e.oldValue;
        WorldKeyboardInput(world, event);
    }
    EXPECT_EQ(Global("keys"), "65true 65false 65true 65false ");
    ASSERT_TRUE(Run("UnregisterKeyboardCallback()"));
    EXPECT_TRUE(world->KeyboardCallback().IsEmpty());
}

cInputHub* gPlayerHub = nullptr;

TEST_F(WorldLua, GamepadCallbackListensToPlayerHubZero)
{
    cInputHub hub;
    hub.MarkMemberOwned();
    gPlayerHub = &hub;
    // The world finds its player hub through this source. It is reset at the end so that later
    // tests see no hub.
    cWorld::SetPlayerHubSource([] { return gPlayerHub; });
    ASSERT_TRUE(Run("pad = '' function onPad(id, pressed) pad = pad .. id .. tostring(pressed) .. ' ' end "
                    "RegisterGamepadCallback('onPad') RegisterGamepadCallback('onPad')"));
    // Values 1, then 0.5, then 0: a press, no edge, then a release.
    hub.SetButton(2, 1.0f, 1.0f);
    hub.SetButton(2, 0.5f, 0.5f);
    hub.SetButton(2, 0.0f, 0.0f);
    EXPECT_EQ(Global("pad"), "2true 2false ") << "registered twice, called once";
    ASSERT_TRUE(Run("UnregisterGamepadCallback()"));
    // After unregistering, a press adds nothing to pad.
    hub.SetButton(2, 1.0f, 1.0f);
    EXPECT_EQ(Global("pad"), "2true 2false ");
    cWorld::SetPlayerHubSource(nullptr);
}

TEST_F(WorldLua, MissionScriptPaths)
{
    const struct {
        const char* mission;
        const char* folder;
        const char* file;
        const char* path;
    } cases[] = {
        {"m01", "", "", "game/script/missions/m01/mission.lua"},
        {"m01", "", "intro", "game/script/missions/m01/intro.lua"},
        {"", "test/scripts", "", "test/scripts/mission.lua"},
        {"m01", "test/scripts", "intro", "test/scripts/intro.lua"},
    };
    for (const auto& c : cases) {
        const cString path = MissionScriptPath(cString(c.mission), cString(c.folder), cString(c.file));
        EXPECT_STREQ(path.CStr(), c.path);
    }
}

TEST_F(WorldLua, ScriptsRunByNameAndMissingOnesAreSkipped)
{
    AddScript("game/script/common/autoinit.lua", "order = (order or '') .. 'auto '");
    AddScript("test/scripts/mission.lua", "order = (order or '') .. 'mission '");
    AddScript("levels/helper.lua", "order = (order or '') .. 'helper '");
    SetProperty("LuaFolderOverride", u"test/scripts");
    // ReloadMissionScript and reload each run autoinit and then the mission script.
    // 'Levels/Helper' gets .lua added and still finds the lower-case resource. The second name
    // already contains .lua, and the absent script is skipped.
    ASSERT_TRUE(Run("ReloadMissionScript() reload() LoadScript('Levels/Helper') LoadScript('levels/helper.lua') "
                    "LoadScript('levels/absent')"));
    EXPECT_EQ(Global("order"), "auto mission auto mission helper helper ");
}

TEST_F(WorldLua, WithoutAutoinitTheMissionScriptIsNotRun)
{
    AddScript("test/scripts/mission.lua", "ran = true");
    SetProperty("LuaFolderOverride", u"test/scripts");
    // With no autoinit resource, the reload returns before the mission path is tried.
    world->ReloadMissionScript();
    EXPECT_EQ(Global("ran"), "nil");
}

TEST_F(WorldLua, EntitiesGroupsAndServerPresence)
{
    auto* resource = static_cast<cEntityResource*>(cClassRecord::CreateInstance(cEntityResource::Class(), 0));
    resource->SetName(cString("props/cone.base"));
    ASSERT_TRUE(LoadBaseText(*resource, kConeBaseFile));
    resources.AddResource(resource);

    // A missing base places nothing and yields nil, and the two dump functions must run without
    // error.
    ASSERT_TRUE(Run("cone = PlaceEntity('props/cone.base', float3(1, 2, 3), 'marker') "
                    "found = FindEntity('marker') == cone missing = PlaceEntity('props/none.base', float3(0, 0, 0), '') "
                    "group = GetGroup('nothing') server = gNET_IsServer() DumpTimers() DumpMessageRegistrations()"));
    EXPECT_EQ(Global("found"), "true");
    EXPECT_EQ(Global("missing"), "nil");
    EXPECT_EQ(Global("group"), "nil");
    EXPECT_EQ(Global("server"), "false") << "no network API";
    ASSERT_EQ(world->Entities().Count(), 1);
    // The y coordinate 2 given to PlaceEntity shows up at row 1, column 3 of the world matrix.
    EXPECT_EQ(world->Entities()[0]->GetWorldMatrix().m[1][3], 2.0f);

    ASSERT_TRUE(Run("DestroyEntity(cone) DestroyEntity(nil)"));
    // The entity count drops to 0 only after the world's update.
    world->Update(1.0f / 60.0f);
    EXPECT_EQ(world->Entities().Count(), 0);
}

TEST_F(WorldLua, StopPausesAndStartResumesTheWorldsGroups)
{
    // stop() comes right after the timer starts, so 60 ticks bring no calls.
    ASSERT_TRUE(Run("function f() Record('f') end StartTimer('f', 0.25, true) stop()"));
    Tick(60);
    EXPECT_TRUE(TakeCalls().empty());
    ASSERT_TRUE(Run("start()"));
    EXPECT_TRUE(world->Started()) << "start runs the game start when it has not run";
    Tick(60);
    // A 0.25 s timer steps 15 ticks, so 60 ticks after start() give four calls.
    EXPECT_EQ(TicksOf(TakeCalls(), "f").size(), 4u);
}

TEST_F(WorldLua, EffectsPlayAtTheEntityAndStopByName)
{
    cEffectServer effects;
    effects.MarkMemberOwned();
    auto* resource = static_cast<cResource*>(cClassRecord::CreateInstance(cTestEffectResource::Class(), 0));
    resource->SetName(cString("effects/spark.eff"));
    resources.AddResource(resource);
    MakeEntity("crate");
    auto* treeBase = Make<cJournalEntityBase>();
    treeBase->SetName(cString("props/tree.base"));
    // Giving the tree a model gives it a model node, which has a child named "child" to look up.
    treeBase->GetClass()->Properties().FindProperty("Model")->SetObject(treeBase, -1, Make<cTestModelResource>());
    treeBase->StartAll();
    cEntity* tree = world->CreateEntity(treeBase, cString("tree"));
    ASSERT_NE(tree->GetModelNode(), nullptr);

    // 'Effects/Spark.eff' still finds the lower-case resource. An unknown effect, a nil entity and
    // the node name 'missing' each play nothing.
    ASSERT_TRUE(Run("crate = FindEntity('crate') tree = FindEntity('tree') "
                    "PlayEffect('a', 'Effects/Spark.eff', crate, '') PlayEffect('b', 'effects/none.eff', crate, '') "
                    "PlayEffect('c', 'effects/spark.eff', nil, '') PlayEffect('d', 'effects/spark.eff', tree, 'child') "
                    "PlayEffect('e', 'effects/spark.eff', tree, 'missing') PlayEffect('f', 'effects/spark.eff', tree, '') "
                    "StopEffect('a') StopEffect('nothing')"));
    const cMPtrArray<cEffect>& live = effects.Pending();
    // The effects of a, d and f remain, in that order.
    ASSERT_EQ(live.Count(), 3) << "no effect for a missing resource, entity or node";
    EXPECT_STREQ(live[0]->Name.CStr(), "a");
    EXPECT_EQ(live[0]->ParentNode(), nullptr) << "an entity without a node: at its matrix";
    EXPECT_EQ(live[1]->ParentNode(), c3DNode::FindByName(tree->GetModelNode(), cString("child")));
    EXPECT_EQ(live[2]->ParentNode(), tree->GetModelNode());
    EXPECT_FALSE(live[0]->Stopping) << "StopEffect finds running looping effects only";
}

}  // namespace
