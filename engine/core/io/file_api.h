#pragma once
// File interfaces: the back ends of the file system. The file system asks its interfaces in
// turn; the first that accepts a path serves it. An interface owns the handles it opens; a
// handle lives from a successful Open to the matching Close. Writing, flushing, renaming and
// deleting succeed only where the interface has a writable place.

#include "engine/core/object/object.h"
#include "engine/core/text/string.h"

#include <cstddef>
#include <cstdint>

class cFileDescriptor;

// An open file, owned by the interface that opened it.
class cFileHandle : public cObject {
    BRISOLT_CLASS(cFileHandle, cObject);

public:
    cFileHandle() = default;
};

class cFileAPI : public cObject {
    BRISOLT_CLASS(cFileAPI, cObject);

public:
    virtual bool Accepts(const cString& path) = 0;
    // A handle, or null when the file cannot be opened; `mode` gets the capability bits the
    // stream on it has (StreamCanSeek, StreamHasSize, StreamHasPosition).
    virtual cFileHandle* Open(const cString& path, uint32_t flags, uint32_t& mode) = 0;
    virtual void Close(cFileHandle* handle) = 0;
    // False when the path does not exist.
    virtual bool GetFileInfo(const cString& path, cFileDescriptor& descriptor) = 0;
    // False only when another holder keeps the file from being opened exclusively.
    virtual bool IsNotLocked(const cString& path) = 0;

    virtual std::size_t Read(cFileHandle* handle, void* buffer, std::size_t count) = 0;    // 0 on failure
    virtual std::size_t Write(cFileHandle* handle, const void* buffer, std::size_t count) = 0;
    virtual int64_t GetSize(cFileHandle* handle) = 0;                     // -1 on failure
    virtual int64_t Tell(cFileHandle* handle) = 0;                        // -1 on failure
    virtual int64_t Seek(cFileHandle* handle, int64_t offset, int origin) = 0;  // new position or -1
    // Writes what the handle wrote through to the disk.
    virtual bool Flush(cFileHandle* handle) = 0;
    // Renames a file in one step; without `replace` an existing target fails the call.
    virtual bool Rename(const cString& from, const cString& to, bool replace) = 0;
    virtual bool Delete(const cString& path) = 0;
};
