#pragma once
// The call journal of the Direct3D-9-shaped stand-in: every device and D3DX call with its
// arguments and calling thread, counters per call, and a snapshot of the bound state at each
// draw. Objects appear as their HostId ("#12", "null"); floats as %g.
//
// Nothing is recorded until a journal is asked for: by a test, through ClearJournal (which
// ResetHost calls), or by the setting below. Memory keeps only the last kKeptEntries entries
// and kKeptDraws snapshots, so a journal that runs for as long as the program does stays
// bounded; the counters and the sequence cover every call since the last ClearJournal.
//
// Environment:
//   ZARNITH_HOST_D3D9_JOURNAL=file   records from the start and appends every entry, as it is
//                                    made, as one line to that file:
//                                    "<sequence> <call>(<arguments>) thread <id>[ foreign]"
//   (read at start and by d3d9_host::ResetHost)
// Process-wide and thread-safe.

#include "host/d3d9/d3d9_constants.h"

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace d3d9_host {

struct cJournalEntry {
    uint64_t sequence;   // 1 for the first call after a ClearJournal
    std::string call;    // "SetRenderState"
    std::string arguments;  // "7, 1"
    std::thread::id thread;
    bool foreign;        // made by a thread other than the device's owner
};

struct cStreamSnapshot {
    uint32_t buffer;
    UINT offset;
    UINT stride;
    UINT frequency;
};

// What was bound when draw n was made (object ids, 0 for none).
struct cDrawSnapshot {
    uint64_t sequence;   // the draw's journal entry
    std::string call;    // "DrawPrimitive" or "DrawIndexedPrimitive"
    float vertexConstants[kVertexShaderConstantRegisters][4];
    float pixelConstants[kPixelShaderConstantRegisters][4];
    uint32_t textures[kPixelSamplerCount];
    uint32_t vertexTextures[kVertexSamplerCount];
    uint32_t renderTargets[kRenderTargetCount];
    uint32_t depthStencil;
    cStreamSnapshot streams[kStreamCount];
    uint32_t indices;
    uint32_t declaration;
    uint32_t vertexShader;
    uint32_t pixelShader;
    DWORD renderStates[kRenderStateCount];
};

inline constexpr size_t kKeptEntries = 65536;
inline constexpr size_t kKeptDraws = 1024;

// The kept entries, oldest first.
std::vector<cJournalEntry> Journal();
// The entries of one call, in order.
std::vector<cJournalEntry> JournalOf(const std::string& call);
// Calls of that name since the last ClearJournal.
uint64_t CallCount(const std::string& call);
// Draws since the last ClearJournal.
size_t DrawCount();
// Snapshot of draw n (0 for the first since the last ClearJournal); n must be below DrawCount
// and among the last kKeptDraws draws, else an empty snapshot.
cDrawSnapshot DrawSnapshot(size_t n);
// Empties entries, counters and snapshots, and records from now on.
void ClearJournal();
// Empties the journal and stops recording, unless the setting names a file.
void StopJournal();
// Closes the journal file and opens the one the environment names now, if any; a file named
// there starts the recording.
void ReopenJournalFile();

// Used by the stand-in itself.
bool IsJournalRecording();
void RecordCall(const char* call, std::string arguments, bool foreign);
void RecordDraw(const cDrawSnapshot& snapshot);
uint64_t LastSequence();

}  // namespace d3d9_host
