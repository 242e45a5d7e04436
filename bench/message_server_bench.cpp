// One message dispatch to 8 and 64 subscribers: the message server's Send beside a plain
// std::vector<std::function> loop that builds the same message and calls the same handler for
// each subscriber, in the same run (bench_ratio.h). One run is 1000 sends; the handler counts
// its calls, and both sides must have made the same number.

#include "bench/bench_ratio.h"
#include "engine/core/messages/message_server.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr cMessageType kTick{7, 1};
constexpr int kSends = 1000;

class cCounter : public cObject {
public:
    static void Handle(cObject* receiver, const cMessage&) { ++static_cast<cCounter*>(receiver)->calls; }
    int64_t calls = 0;
};

struct cCounters {
    explicit cCounters(int64_t count)
    {
        for (int64_t i = 0; i < count; ++i) {
            counters.push_back(std::make_unique<cCounter>());
        }
    }
    int64_t Calls() const
    {
        int64_t calls = 0;
        for (const auto& counter : counters) {
            calls += counter->calls;
        }
        return calls;
    }
    std::vector<std::unique_ptr<cCounter>> counters;
};

// `filtered`: half of the server's subscribers want another sender, so the filter is checked for
// every entry and only the other half is called (the baseline calls that half).
void SendVersusFunctions(benchmark::State& state, bool filtered)
{
    const int64_t subscribers = state.range(0);
    cMessageServer server;
    cObject sender;
    cObject other;
    cCounters viaServer(subscribers);
    cCounters viaFunctions(subscribers);
    std::vector<std::function<void(const cMessage&)>> functions;
    for (int64_t i = 0; i < subscribers; ++i) {
        const bool wanted = !filtered || i % 2 == 0;
        server.Subscribe(viaServer.counters[i].get(), &cCounter::Handle, kTick, wanted ? &sender : &other);
        if (wanted) {
            cCounter* counter = viaFunctions.counters[i].get();
            functions.emplace_back([counter](const cMessage& message) { cCounter::Handle(counter, message); });
        }
    }
    MeasureRatio<cThreadCpuClock>(
        state,
        [&] {
            for (int send = 0; send < kSends; ++send) {
                server.Send(nullptr, &sender, kTick);
            }
        },
        [&] {
            for (int send = 0; send < kSends; ++send) {
                const cMessage message{cWPtr(&sender), kTick, cWPtr()};
                for (const auto& function : functions) {
                    function(message);
                }
            }
        },
        [&] { return viaServer.Calls() == viaFunctions.Calls() && viaServer.Calls() > 0; });
    state.SetItemsProcessed(state.iterations() * kSends * int64_t(functions.size()));
}

void BM_MessageServerSendVsFunctions(benchmark::State& state)
{
    SendVersusFunctions(state, false);
}

void BM_MessageServerSendFilteredVsFunctions(benchmark::State& state)
{
    SendVersusFunctions(state, true);
}

}  // namespace

BENCHMARK(BM_MessageServerSendVsFunctions)->Arg(8)->Arg(64);
BENCHMARK(BM_MessageServerSendFilteredVsFunctions)->Arg(8)->Arg(64);
