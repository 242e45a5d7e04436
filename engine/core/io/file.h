#pragma once
// cFile: a stream on a file opened through the current file system (cFileSystem).
//
// Open runs Close, asks the file system for the path, then runs the envelope. A path that no
// interface opens, or a refused envelope, leaves the stream closed with StreamErrorOpen; a
// successful open clears the error. The handle belongs to the interface that opened it. Flush
// on a file opened for writing also writes the bytes through to the disk.

#include "engine/core/io/stream.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/text/string.h"

#include <cstddef>
#include <cstdint>

class cFileAPI;
class cFileHandle;

class cFile : public cStream {
    BRISOLT_CLASS(cFile, cStream);

public:
    cFile() = default;
    // Finishes and closes first.
    ~cFile() override;

    // Needs exactly one of StreamRead and StreamWrite.
    bool Open(const cString& path, uint32_t flags);
    // Finishes the stream and gives the handle back; the mode becomes StreamCapabilities.
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }

    std::size_t ReadRaw(void* dst, std::size_t count) override;
    std::size_t WriteRaw(const void* src, std::size_t count) override;
    bool FlushRaw() override;
    int64_t GetSizeRaw() override;
    int64_t TellRaw() override;
    int64_t SeekRaw(int64_t offset, int origin) override;

private:
    friend class cFileSystem;
    // The file system hands over what the winning interface opened.
    void Attach(cFileHandle* handle, cFileAPI* api, uint32_t mode);
    cFileAPI* Api() const;

    cFileHandle* m_handle = nullptr;    // owned by the interface; null when closed
    cWPtr m_api;                        // the interface that opened the handle; empty when closed
};
