#pragma once
// The file system: the set of file interfaces that cFile opens paths through.
//
// One process-wide pointer names the current file system: the constructor sets it, the
// destructor clears it. The constructor makes one instance of every concrete class below
// cFileAPI (highest class attribute 65 first); each operation asks only the first interface
// whose Accepts takes the path. Created and destroyed on the main thread; no lock.

#include "engine/core/io/file_api.h"
#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cFile;
class cFileDescriptor;

class cFileSystem : public cObject {
    BRISOLT_CLASS(cFileSystem, cObject);

public:
    cFileSystem();
    ~cFileSystem() override;

    // Null when none exists.
    static cFileSystem* GetCurrent() { return s_current; }

    // Initialises the interfaces, highest class attribute 65 first.
    void Init() override;

    // Needs exactly one of StreamRead and StreamWrite. Walks the accepting interfaces in order;
    // the first that opens the path hands the file its handle, itself and the capability bits.
    bool OpenFile(cFile& file, const cString& path, uint32_t flags);
    bool GetFileInfo(const cString& path, cFileDescriptor& descriptor);
    // True when no interface takes the path.
    bool IsNotLocked(const cString& path);
    // Both paths must belong to the interface that takes `from`.
    bool Rename(const cString& from, const cString& to, bool replace);
    bool Delete(const cString& path);

    const cMPtrArray<cFileAPI>& GetInterfaces() const { return m_interfaces; }

private:
    cFileAPI* FindInterface(const cString& path) const;

    static inline cFileSystem* s_current = nullptr;

    cMPtrArray<cFileAPI> m_interfaces;
};

// Creates the current file system in pool 0 and initialises it; false when one exists.
bool CreateFileSystem();
// True when the current file system knows the path and it is not a directory.
bool FileExists(const cString& path);
