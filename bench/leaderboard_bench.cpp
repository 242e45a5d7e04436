// What a race's end costs the main thread in the Steam stand-in's leaderboards, on a board file of
// 1,000 to 300,000 entries (each with four detail words, as the game's time-trial boards hold):
// the game's write chain (find the board, upload a better score, which rewrites the board file)
// and the results page's read (find it again, download the ten entries around the player, the
// entry count). "Race" runs it as one process does race after race; "RaceAfterAnotherWriter" has
// another process rewrite the board before each race, so that every race reads the file again.
// "race_end_cpu_ms" is the calling (main) thread's CPU time, "race_end_wall_ms" the wall time it
// spends in the calls; the board files are written by the stand-in's writer thread meanwhile.

#include "bench/bench_ratio.h"
#include "host/steam/steam_api.h"
#include "host/steam/steam_leaderboards.h"
#include "host/steam/steam_networking.h"
#include "host/steam/steam_user.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

constexpr const char* kBoard = "lb_tt_tr01_md1_cl1";    // lowest time first
constexpr uint64_t kPlayer = 76561190000000001ull;

class cBoardFolder {
public:
    explicit cBoardFolder(int64_t entries)
    {
        char pattern[] = "/tmp/zarnith_board_bench_XXXXXX";
        m_root = mkdtemp(pattern);
        steam_host::Reset();
        steam_host::ResetUser();
        steam_host::ResetLeaderboards();
        steam_host::SetStorageRoot(m_root.string());
        steam_host::SetUserSteamId(kPlayer);
        SteamAPI_Init();
        std::filesystem::create_directories(m_root / "leaderboards");
        WriteBoard(entries, 0);
    }
    ~cBoardFolder()
    {
        SteamAPI_Shutdown();
        steam_host::ResetLeaderboards();
        steam_host::ResetUser();
        std::filesystem::remove_all(m_root);
    }

    // The board as another process writes it (once this one's writes are done, as the folder's
    // lock has it): `entries` other players, times from 60 s up, and the player's time in the
    // middle; `round` changes every time so that the file differs.
    void WriteBoard(int64_t entries, int64_t round) const
    {
        steam_host::WaitForLeaderboardWrites();
        std::ofstream file(m_root / "leaderboards" / (std::string(kBoard) + ".other"));
        file << "zarnith-board 1\n";
        for (int64_t i = 0; i < entries; ++i) {
            const uint64_t user = i == entries / 2 ? kPlayer : uint64_t(1000 + i);
            file << user << ' ' << 60000 + (i * 7919) % 300000 + round << " 4 " << i << " 2 " << round << " 16\n";
        }
        file.close();
        std::filesystem::rename(m_root / "leaderboards" / (std::string(kBoard) + ".other"), m_root / "leaderboards" / kBoard);
    }

private:
    std::filesystem::path m_root;
};

// One race's end: the write chain of the game's leaderboard writer and the results page's read.
void RaceEnd(int32_t time)
{
    cSteamUserStats* stats = SteamUserStats();
    stats->FindLeaderboard(kBoard);
    SteamAPI_RunCallbacks();
    const int32_t details[4] = {1, 2, 3, 16};
    stats->UploadLeaderboardScore(1, kSteamLeaderboardUploadKeepBest, time, details, 4);
    SteamAPI_RunCallbacks();
    stats->FindLeaderboard(kBoard);
    SteamAPI_RunCallbacks();
    stats->DownloadLeaderboardEntries(1, kSteamLeaderboardRequestAroundUser, -4, 5);
    SteamAPI_RunCallbacks();
    benchmark::DoNotOptimize(stats->GetLeaderboardEntryCount(1));
}

void Measure(benchmark::State& state, bool anotherWriter)
{
    const cBoardFolder folder(state.range(0));
    RaceEnd(50000);
    int32_t time = 50000;
    int64_t round = 0;
    double spentNs = 0;
    double wallNs = 0;
    for (auto _ : state) {
        // Races are minutes apart: the last race's writes are on the disk.
        state.PauseTiming();
        steam_host::WaitForLeaderboardWrites();
        if (anotherWriter)
            folder.WriteBoard(state.range(0), ++round);
        state.ResumeTiming();
        const auto wallStart = std::chrono::steady_clock::now();
        const auto start = cThreadCpuClock::now();
        RaceEnd(--time);    // a better time every race: the board is written every race
        spentNs += std::chrono::duration<double, std::nano>(cThreadCpuClock::now() - start).count();
        wallNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - wallStart).count();
    }
    state.counters["race_end_cpu_ms"] = spentNs / double(state.iterations()) * 1e-6;
    state.counters["race_end_wall_ms"] = wallNs / double(state.iterations()) * 1e-6;
}

void BM_LeaderboardRace(benchmark::State& state)
{
    Measure(state, false);
}
BENCHMARK(BM_LeaderboardRace)->Arg(1000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LeaderboardRaceAfterAnotherWriter(benchmark::State& state)
{
    Measure(state, true);
}
BENCHMARK(BM_LeaderboardRaceAfterAnotherWriter)->Arg(1000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
