/*
 * Binds a stream to a handle from the current file system. Open closes first, lets the file system
 * attach a handle and interface, then runs the envelope. Each Raw call forwards to the attached
 * interface and returns 0, false or -1 while none is attached.
 */
#include "engine/core/io/file.h"

#include "engine/core/io/file_api.h"
#include "engine/core/io/file_system.h"
#include "engine/core/reflection/class_registry.h"

BRISOLT_REGISTER_CLASS(cFile);

cFile::~cFile()
{
    Close();
}

cFileAPI* cFile::Api() const
{
    return static_cast<cFileAPI*>(m_api.Get());
}

void cFile::Attach(cFileHandle* handle, cFileAPI* api, uint32_t mode)
{
    m_handle = handle;
    m_api = api;
    SetMode(mode);
}

bool cFile::Open(const cString& path, uint32_t flags)
{
    // Closing first hands back any earlier handle before Attach overwrites m_handle.
    Close();
    SetName(path);
    cFileSystem* system = cFileSystem::GetCurrent();
    if (!system || !system->OpenFile(*this, path, flags)) {
        SetError(StreamErrorOpen);
        return false;
    }
    // The envelope gets only the direction bit as its mode, with the full flags passed separately,
    // and the lambda gives it a way to close the file.
    if (!OpenEnvelope((flags & StreamWrite) ? StreamWrite : StreamRead, flags, [this] { Close(); })) {
        return false;
    }
    SetError(StreamErrorNone);
    return true;
}

void cFile::Close()
{
    // Finish runs while the handle is still attached, so any Raw call it makes still reaches the
    // interface.
    Finish();
    if (cFileAPI* api = Api()) {
        api->Close(m_handle);
    }
    m_handle = nullptr;
    m_api = nullptr;
    SetMode(StreamCapabilities);
}

std::size_t cFile::ReadRaw(void* dst, std::size_t count)
{
    cFileAPI* api = Api();
    return api ? api->Read(m_handle, dst, count) : 0;
}

std::size_t cFile::WriteRaw(const void* src, std::size_t count)
{
    cFileAPI* api = Api();
    return api ? api->Write(m_handle, src, count) : 0;
}

bool cFile::FlushRaw()
{
    cFileAPI* api = Api();
    return api && api->Flush(m_handle);
}

int64_t cFile::GetSizeRaw()
{
    cFileAPI* api = Api();
    return api ? api->GetSize(m_handle) : -1;
}

int64_t cFile::TellRaw()
{
    cFileAPI* api = Api();
    return api ? api->Tell(m_handle) : -1;
}

int64_t cFile::SeekRaw(int64_t offset, int origin)
{
    cFileAPI* api = Api();
    return api ? api->Seek(m_handle, offset, origin) : -1;
}
