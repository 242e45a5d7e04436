// Cost of one message dispatch per subscriber: the message server's Send against a plain peer,
// a std::unordered_multimap from the message type to {receiver, handler} walked with
// equal_range. Both call the same handler; items processed counts handler calls.

#include "engine/core/messages/message_server.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

constexpr cMessageType kTick{7, 1};

class cCounter : public cObject {
public:
    static void Handle(cObject* receiver, const cMessage&) { ++static_cast<cCounter*>(receiver)->calls; }
    int64_t calls = 0;
};

std::vector<std::unique_ptr<cCounter>> MakeCounters(int64_t count)
{
    std::vector<std::unique_ptr<cCounter>> counters;
    for (int64_t i = 0; i < count; ++i) {
        counters.push_back(std::make_unique<cCounter>());
    }
    return counters;
}

void BM_MessageServerSend(benchmark::State& state)
{
    cMessageServer server;
    cObject sender;
    auto counters = MakeCounters(state.range(0));
    for (auto& counter : counters) {
        server.Subscribe(counter.get(), &cCounter::Handle, kTick);
    }
    for (auto _ : state) {
        server.Send(nullptr, &sender, kTick);
    }
    benchmark::DoNotOptimize(counters.front()->calls);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Half of the subscribers want another sender: the filter is checked for every entry.
void BM_MessageServerSendFiltered(benchmark::State& state)
{
    cMessageServer server;
    cObject sender;
    cObject other;
    auto counters = MakeCounters(state.range(0));
    for (size_t i = 0; i < counters.size(); ++i) {
        server.Subscribe(counters[i].get(), &cCounter::Handle, kTick, i % 2 ? &other : &sender);
    }
    for (auto _ : state) {
        server.Send(nullptr, &sender, kTick);
    }
    benchmark::DoNotOptimize(counters.front()->calls);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdMultimapDispatch(benchmark::State& state)
{
    struct cEntry {
        cObject* receiver;
        cMessageHandler handler;
    };
    std::unordered_multimap<uint64_t, cEntry> subscriptions;
    const uint64_t key = uint64_t(uint32_t(kTick.a)) << 32 | uint32_t(kTick.b);
    cObject sender;
    auto counters = MakeCounters(state.range(0));
    for (auto& counter : counters) {
        subscriptions.emplace(key, cEntry{counter.get(), &cCounter::Handle});
    }
    for (auto _ : state) {
        const cMessage message{cWPtr(&sender), kTick, cWPtr()};
        auto [first, last] = subscriptions.equal_range(key);
        for (auto it = first; it != last; ++it) {
            it->second.handler(it->second.receiver, message);
        }
    }
    benchmark::DoNotOptimize(counters.front()->calls);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_MessageServerSend)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_MessageServerSendFiltered)->Arg(8)->Arg(64);
BENCHMARK(BM_StdMultimapDispatch)->Arg(1)->Arg(8)->Arg(64);
