// The render command queue against a mutex-and-deque queue, with one and two producer threads
// and one consumer thread: commands per second, and at the end the ratio of the two for each
// producer count. Both run the same executor on a 16-byte record; each iteration queues
// kCommandsPerProducer commands per producer and waits until all have run. An iteration stays
// below the ring's 163,838 pending commands, so the render queue's producers never wait for
// room (the deque never does).

#include "engine/render/queue/rc3d_to_ri.h"
#include "host/win32/threads.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kCommandsPerProducer = 50000;

struct cBenchRecord {
    uint32_t value;
    uint32_t unused[3] = {};
};

uint64_t gSum = 0;   // consumer thread only

void ExecAdd(cBenchRecord& record)
{
    gSum += record.value;
}

constexpr auto kAdd = MakeRICommand<cBenchRecord, ExecAdd>("ExecAdd");

// Runs `produce` on `producers` threads and waits for them.
template <typename Produce>
void RunProducers(int producers, Produce produce)
{
    std::vector<std::thread> threads;
    for (int i = 0; i < producers; ++i)
        threads.emplace_back(produce);
    for (std::thread& thread : threads)
        thread.join();
}

void BM_RenderQueue(benchmark::State& state)
{
    const int producers = static_cast<int>(state.range(0));
    auto* queue = new (5) cRC3DToRI();
    std::atomic<bool> stop{false};
    std::thread consumer([queue, &stop] {
        while (!stop.load())
            queue->Drain();
    });
    for (auto _ : state) {
        RunProducers(producers, [queue] {
            for (uint32_t i = 0; i < kCommandsPerProducer; ++i)
                queue->Enqueue(kAdd, i);
        });
        while (!queue->IsEmpty())
            Sleep(0);
    }
    stop = true;
    queue->EnqueueEndOfBatch();
    consumer.join();
    queue->Destroy();
    state.SetItemsProcessed(state.iterations() * producers * kCommandsPerProducer);
}

// The peer: a deque of {executor, record} under one mutex; the consumer pops one at a time.
class cMutexDequeQueue {
public:
    void Push(void (*executor)(cBenchRecord&), const cBenchRecord& record)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_commands.push_back({executor, record});
    }
    // Runs one command; false when there was none.
    bool RunOne()
    {
        cCommand command;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_commands.empty())
                return false;
            command = m_commands.front();
            m_commands.pop_front();
        }
        command.executor(command.record);
        m_executed.fetch_add(1, std::memory_order_release);
        return true;
    }
    uint64_t Executed() const { return m_executed.load(std::memory_order_acquire); }

private:
    struct cCommand {
        void (*executor)(cBenchRecord&);
        cBenchRecord record;
    };
    std::mutex m_lock;
    std::deque<cCommand> m_commands;
    std::atomic<uint64_t> m_executed{0};
};

void BM_MutexDequeQueue(benchmark::State& state)
{
    const int producers = static_cast<int>(state.range(0));
    cMutexDequeQueue queue;
    std::atomic<bool> stop{false};
    std::thread consumer([&queue, &stop] {
        while (!stop.load()) {
            if (!queue.RunOne())
                std::this_thread::yield();
        }
    });
    uint64_t queued = 0;
    for (auto _ : state) {
        RunProducers(producers, [&queue] {
            for (uint32_t i = 0; i < kCommandsPerProducer; ++i)
                queue.Push(ExecAdd, cBenchRecord{i, {}});
        });
        queued += uint64_t(producers) * kCommandsPerProducer;
        while (queue.Executed() < queued)
            std::this_thread::yield();
    }
    stop = true;
    consumer.join();
    state.SetItemsProcessed(state.iterations() * producers * kCommandsPerProducer);
}

BENCHMARK(BM_RenderQueue)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MutexDequeQueue)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

// The console report, then "render queue / mutex deque" per producer count.
class cRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto rate = run.counters.find("items_per_second");
            if (rate != run.counters.end())
                m_rates[run.run_name.args][run.run_name.function_name] = rate->second.value;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [producers, rates] : m_rates) {
            auto queue = rates.find("BM_RenderQueue");
            auto peer = rates.find("BM_MutexDequeQueue");
            if (queue != rates.end() && peer != rates.end() && peer->second > 0)
                std::printf("producers %s: render queue / mutex deque = %.2f\n", producers.c_str(),
                            queue->second / peer->second);
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> m_rates;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    cRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
