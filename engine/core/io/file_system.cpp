/*
 * Builds the set of file interfaces and routes each path operation to them. The constructor makes
 * itself current and creates one instance of every leaf class below cFileAPI that has a factory,
 * in init order; Init then initialises them. OpenFile tries each accepting interface until one
 * opens the path, while the other operations ask only the first accepting interface.
 */
#include "engine/core/io/file_system.h"

#include "engine/core/io/file.h"
#include "engine/core/io/file_descriptor.h"
#include "engine/core/io/stream.h"
#include "engine/core/reflection/class_registry.h"

BRISOLT_REGISTER_CLASS(cFileSystem);

cFileSystem::cFileSystem()
{
    // It is set before any interface is created, so GetCurrent already returns this object while
    // they are being constructed.
    s_current = this;
    cArray<const cClassRecord*> classes;
    cClassRecord::CollectLeafClasses(cFileAPI::Class(), classes);
    cClassRecord::SortByInitOrder(classes);
    for (const cClassRecord* record : classes) {
        if (!record->HasFactory()) {
            continue;
        }
        cObject* instance = cClassRecord::CreateInstance(record, 0);
        // An instance that the array cannot hold is destroyed at once; a null instance is skipped.
        if (instance && !m_interfaces.PushBack(instance)) {
            instance->Destroy();
        }
    }
}

cFileSystem::~cFileSystem()
{
    // The pointer is cleared only if it still names this object, so destroying a system that is
    // not current leaves the current one in place.
    if (s_current == this) {
        s_current = nullptr;
    }
}

void cFileSystem::Init()
{
    cObject::Init();
    cObject::InitArrayMembers(m_interfaces.begin(), m_interfaces.Count(), false);
}

cFileAPI* cFileSystem::FindInterface(const cString& path) const
{
    for (int32_t i = 0; i < m_interfaces.Count(); ++i) {
        if (m_interfaces[i]->Accepts(path)) {
            return m_interfaces[i];
        }
    }
    return nullptr;
}

bool cFileSystem::OpenFile(cFile& file, const cString& path, uint32_t flags)
{
    uint32_t direction = flags & (StreamRead | StreamWrite);
    // Masking first makes both 0 and StreamRead | StreamWrite fail here, before any interface is
    // asked.
    if (direction != StreamRead && direction != StreamWrite) {
        return false;
    }
    for (int32_t i = 0; i < m_interfaces.Count(); ++i) {
        cFileAPI* api = m_interfaces[i];
        if (!api->Accepts(path)) {
            continue;
        }
        uint32_t mode = 0;
        // Unlike FindInterface, a refusal moves on to the next accepting interface, so a later
        // back end can still serve the path.
        if (cFileHandle* handle = api->Open(path, flags, mode)) {
            file.Attach(handle, api, mode);
            return true;
        }
    }
    return false;
}

bool cFileSystem::GetFileInfo(const cString& path, cFileDescriptor& descriptor)
{
    cFileAPI* api = FindInterface(path);
    return api && api->GetFileInfo(path, descriptor);
}

bool cFileSystem::IsNotLocked(const cString& path)
{
    cFileAPI* api = FindInterface(path);
    return !api || api->IsNotLocked(path);
}

bool cFileSystem::Rename(const cString& from, const cString& to, bool replace)
{
    cFileAPI* api = FindInterface(from);
    // Both paths must resolve to the same interface; otherwise the call fails without any
    // interface being asked.
    return api && api == FindInterface(to) && api->Rename(from, to, replace);
}

bool cFileSystem::Delete(const cString& path)
{
    cFileAPI* api = FindInterface(path);
    return api && api->Delete(path);
}

bool CreateFileSystem()
{
    // It refuses while a system is current, so this function never makes a second one.
    if (cFileSystem::GetCurrent()) {
        return false;
    }
    cObject* system = cClassRecord::CreateInstance(cFileSystem::Class(), 0);
    if (!system) {
        return false;
    }
    system->Init();
    return true;
}

bool FileExists(const cString& path)
{
    cFileSystem* system = cFileSystem::GetCurrent();
    cFileDescriptor descriptor;
    return system && system->GetFileInfo(path, descriptor) && descriptor.directory == 0;
}
