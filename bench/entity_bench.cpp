// Entity messages and updates, each beside its baseline in the same run (bench_ratio.h).
//
// Dispatch: one entity message through its template's handler table to 8 and 64 handlers on
// the entity (then on to the message server, where no one subscribes to it), beside the message
// server's Send of another key to as many subscribers. One run is 1000 messages; both sides
// count their handler calls and must agree.
//
// World update: one pass of the world's update over 1000 entities (two phase-0 callbacks each:
// one on the entity, one on its component; then the compaction of the entity list), beside a
// plain loop calling the same member functions on the same objects. One run is one pass.

#include "bench/bench_ratio.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/array_operation.h"
#include "engine/world/entity/component.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/entity/world.h"
#include "engine/world/game/game.h"

#include <cstdint>
#include <vector>

namespace {

constexpr cMessageType kBenchMessage{1, 3};
constexpr cMessageType kServerMessage{1, 4};    // the baseline's key: no entity handler sees it
constexpr int kSends = 1000;
constexpr int kEntities = 1000;

int64_t g_calls = 0;

class cBenchEntity : public cEntity {
    BRISOLT_CLASS(cBenchEntity, cEntity);

public:
    void OnMessage(const EntityMessage*) { ++g_calls; }
    void OnUpdate(float seconds)
    {
        m_time += seconds;
        ++g_calls;
    }

    float m_time = 0.0f;
};

class cBenchEntityBase : public cEntityBase {
    BRISOLT_CLASS(cBenchEntityBase, cEntityBase);
};

class cBenchComponent : public cComponent {
    BRISOLT_CLASS(cBenchComponent, cComponent);

public:
    void OnUpdate(float seconds)
    {
        m_time += seconds;
        ++g_calls;
    }

    float m_time = 0.0f;
};

class cBenchComponentBase : public cComponentBase {
    BRISOLT_CLASS(cBenchComponentBase, cComponentBase);
};

BRISOLT_REGISTER_CLASS(cBenchEntity);
BRISOLT_REGISTER_CLASS(cBenchEntityBase);
BRISOLT_REGISTER_CLASS(cBenchComponent);
BRISOLT_REGISTER_CLASS(cBenchComponentBase);

void HandleSubscriber(cObject*, const cMessage&)
{
    ++g_calls;
}

// The registry, an initialised game object and a message server, for as long as a benchmark runs.
struct cBenchWorld {
    cBenchWorld()
    {
        cClassRegistry::Global().FinalizeHierarchy();
        game.MarkMemberOwned();
        server.MarkMemberOwned();
        game.SetFlags(kObjectInitialised);
    }
    template <typename T>
    static T* Make()
    {
        auto* object = static_cast<T*>(cClassRecord::CreateInstance(T::Class(), 0));
        object->AddRef();
        return object;
    }

    cGame game;
    cMessageServer server;
};

void DispatchVersusMessageServer(benchmark::State& state)
{
    cBenchWorld world;
    const int64_t handlers = state.range(0);
    auto* base = cBenchWorld::Make<cBenchEntityBase>();
    for (int64_t i = 0; i < handlers; ++i) {
        base->AddMessageHandler(kBenchMessage, kEntityComponentKey, &cBenchEntity::OnMessage);
    }
    auto* entity = static_cast<cEntity*>(base->Instantiate(0));
    entity->AddRef();
    std::vector<cObject> receivers(static_cast<size_t>(handlers));
    for (cObject& receiver : receivers) {
        world.server.Subscribe(&receiver, &HandleSubscriber, kServerMessage);
    }
    int64_t viaEntity = 0;
    int64_t viaServer = 0;
    MeasureRatio(
        state,
        [&] {
            g_calls = 0;
            for (int send = 0; send < kSends; ++send) {
                base->DispatchMessage(entity, entity, kBenchMessage, nullptr);
            }
            viaEntity = g_calls;
        },
        [&] {
            g_calls = 0;
            for (int send = 0; send < kSends; ++send) {
                world.server.Send(nullptr, entity, kServerMessage);
            }
            viaServer = g_calls;
        },
        [&] { return viaEntity == viaServer && viaEntity > 0; });
    state.SetItemsProcessed(state.iterations() * kSends * handlers);
    entity->Release();
    base->Release();
}
BENCHMARK(DispatchVersusMessageServer)->Arg(8)->Arg(64);

void WorldUpdateVersusPlainLoop(benchmark::State& state)
{
    cBenchWorld bench;
    cWorld world;
    world.MarkMemberOwned();
    auto* base = cBenchWorld::Make<cBenchEntityBase>();
    cObject* component = cClassRecord::CreateInstance(cBenchComponentBase::Class(), 0);
    base->AccessComponents(kArrayOpInsert, -1, &component);
    const int32_t key = base->ComponentKeyOf(static_cast<cComponentBase*>(component));
    base->AddUpdateCallback(1, kEntityComponentKey, &cBenchEntity::OnUpdate);
    base->AddUpdateCallback(1, key, &cBenchComponent::OnUpdate);
    std::vector<cBenchEntity*> entities;
    for (int i = 0; i < kEntities; ++i) {
        entities.push_back(static_cast<cBenchEntity*>(world.CreateEntity(base, cString("lamp"))));
    }
    const float dt = 1.0f / 60.0f;
    int64_t viaWorld = 0;
    int64_t viaLoop = 0;
    MeasureRatio(
        state,
        [&] {
            g_calls = 0;
            world.Update(dt);
            viaWorld = g_calls;
        },
        [&] {
            g_calls = 0;
            for (cBenchEntity* entity : entities) {
                entity->OnUpdate(dt);
                static_cast<cBenchComponent*>(entity->ComponentAt(0))->OnUpdate(dt);
            }
            viaLoop = g_calls;
        },
        [&] { return viaWorld == viaLoop && viaWorld == 2 * kEntities; });
    state.SetItemsProcessed(state.iterations() * kEntities);
    base->Release();
}
BENCHMARK(WorldUpdateVersusPlainLoop);

}  // namespace
