// Filing prop records into a component-data store, beside its baseline in the same run
// (bench_ratio.h): 1000 spatial records of 48 bytes filed one AddRecord at a time (each copy
// appended to the owner's reserved block and the index re-sorted, as the track's props do),
// beside one AddRecords of the same records and keys (as a car pack's records are filed). The
// keys arrive in descending order, so every AddRecord moves its new entry to the front. Both
// sides must index all 1000 records.

#include "bench/bench_ratio.h"
#include "game/app/component_data_store.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kRecordSize = 48;
constexpr uint32_t kRecords = 1000;
constexpr uint32_t kOwner = 1;

void FileOneAtATime(benchmark::State& state)
{
    std::vector<uint32_t> keys;
    for (uint32_t i = 0; i < kRecords; ++i)
        keys.push_back(0xFFFFFFFF - i * 7919);
    const std::vector<uint8_t> bytes(kRecords * kRecordSize, 0x5A);
    std::unique_ptr<ComponentDataStore> single;
    std::unique_ptr<ComponentDataStore> whole;
    MeasureRatio(
        state,
        [&] {
            single = std::make_unique<ComponentDataStore>(kRecordSize);
            single->AddOwner(kOwner);
            GameVector<uint8_t> room;
            room.Reserve(bytes.size());
            single->AddRecords(room, kOwner, {});
            for (uint32_t i = 0; i < kRecords; ++i)
                single->AddRecord(bytes.data() + i * kRecordSize, kOwner, keys[i]);
        },
        [&] {
            whole = std::make_unique<ComponentDataStore>(kRecordSize);
            whole->AddOwner(kOwner);
            GameVector<uint8_t> records;
            records.Reserve(bytes.size());
            records.Append(bytes);
            whole->AddRecords(records, kOwner, keys);
        },
        [&] { return single->IndexSize() == kRecords && whole->IndexSize() == kRecords; });
}

}  // namespace

BENCHMARK(FileOneAtATime)->Unit(benchmark::kMicrosecond);
