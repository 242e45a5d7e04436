#pragma once
// The sound data's reads: the sound objects' memory pool, sample bytes from a stream or a file (at
// most kMaxSampleFileBytes), the line that names a sample that does not load, and a descriptor
// payload (an object file in binary or XML form) read into the resource that it describes.

#include <cstdint>
#include <vector>

class cObject;
class cStream;
class cString;

inline constexpr int kSoundPool = 4;
inline constexpr int64_t kMaxSampleFileBytes = int64_t{256} << 20;

// The rest of the stream; false when it is empty, unsized, too large or cut short.
bool ReadSampleStream(cStream& stream, std::vector<uint8_t>& bytes);
// The whole file through the engine's file system (below exports/, no ".." parts).
bool ReadSampleFile(const cString& name, std::vector<uint8_t>& bytes);
// Names on standard error (the run report) a sample that does not load, damaged or unreadable:
// its sounds stay silent.
void ReportSampleNotLoaded(const cString& name, bool damaged);
// False when the stream does not read as an object of the target's class.
bool LoadSoundObject(cStream& stream, cObject* target);
