#pragma once
// cInstanceContainer: one instance of every concrete class below a base class, in init order.
//
// Load creates an instance of every leaf class below the base (children in name order, depth
// first) that has a factory, sorted by class attribute 65 (highest first), and reads each
// instance's values: from a given stream, one record per non-transient instance in that order
// (an ignored 8-bit string, then the object's data in the form the stream's mode selects); or,
// without a stream, from a per-class file "<folder><class name without its first letters><ext>"
// in the text object form. The application's server container is the main user; other owners
// use it for one instance of every subclass of some class.
//
// Instances are owned (reference count -1), in creation order; Clear destroys them from the
// last to the first. Each instance's owner pointer names the container.

#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/text/string.h"

#include <cstdint>

class cObjectLoader;
class cStream;

class cInstanceContainer : public cObject {
    BRISOLT_CLASS(cInstanceContainer, cObject);

public:
    cInstanceContainer() = default;
    // Clears, destroying the instances last first.
    ~cInstanceContainer() override;

    static void DeclareProperties(cClassRecord& record);

    // Stores the base class, the folder ('\' turned into '/', lower-cased, '/' appended unless
    // empty or already there) and the extension; file names drop the class name's first letter.
    void Setup(const cClassRecord* baseClass, const char* folder, const char* extension);
    // Clears, then creates and (with `loadValues` and a folder) reads the instances. With
    // `requireInitOrder`, a leaf class with a factory but without its own attribute 65 makes
    // the load create nothing. False when an instance's values could not be read (the
    // instances created so far stay); true otherwise, also when nothing was created.
    bool Load(bool requireInitOrder, bool loadValues, cStream* stream);
    // Reads one instance's values (see the top of the file); nothing for a transient class
    // (class attribute 5). False when the stream or file data could not be read.
    bool LoadInstance(cObject* instance, cObjectLoader& loader, cStream* stream);
    // Writes what Load reads from a stream: for each non-transient instance in order, its class
    // name as the ignored string, then its object in binary form with a class table. The stream
    // is open for writing with the flags the reader should see. False when a write fails.
    bool SaveValues(cStream& stream) const;
    // Destroys the instances, the last created first.
    void Clear();
    // Folder + the class's name without its first letters + extension, '\' turned into '/',
    // lower-cased: "sys/localsettings.sc" for cLocalSettings.
    cString BuildFileName(const cClassRecord* cls) const;

    const cClassRecord* BaseClass() const { return m_baseClass; }
    const cMPtrArray<cObject>& GetInstances() const { return Instances; }

    // Creation order, which is init order.
    cMPtrArray<cObject> Instances;

private:
    // The leaf classes below the base, highest attribute 65 first; false when `requireInitOrder`
    // finds a leaf class with a factory but without its own attribute 65.
    bool CollectClasses(bool requireInitOrder, cArray<const cClassRecord*>& classes) const;
    bool ReadFromFile(cObject* instance, cObjectLoader& loader);

    const cClassRecord* m_baseClass = nullptr;
    cString m_folder;           // empty, or lower case ending in '/'
    int32_t m_nameSkip = 0;     // leading characters of a class name left out of file names
    cString m_extension;
};
