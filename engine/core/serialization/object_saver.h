#pragma once
// cObjectSaver: writes an object graph as a binary object stream (layout: object_loader.h).
//
// A save collects the graph from the root depth first (owned and shared objects, not weak
// references), numbering objects 1, 2, 3 ... in that order, and counts how each is referred
// to. A record carries its number only when something else refers to it by number: more than
// one owning value, at least one weak reference, or a stream opened with StreamWriterOption
// (0x400); otherwise 0. The class table lists the kinds used, then the classes of the saved
// objects with their stored properties, then the classes that class-reference values name
// (without properties), each in ascending registry index.
//
// The stream is opened by the caller with the flags it wants: StreamBinaryObjects, plus
// StreamCompactObjects for SaveBinaryWithoutClassTable, StreamNoRootHeader to omit the root's
// header, StreamWriterOption to number every record.
//
// Use (a short-lived local object):
//     cObjectSaver saver;
//     bool written = saver.SaveBinary(root, stream);

#include "engine/core/containers/array.h"
#include "engine/core/containers/hash_map.h"
#include "engine/core/object/object.h"
#include "engine/core/reflection/property_class.h"

#include <cstdint>

class cProperty;
class cStream;

class cObjectSaver : public cObject, public cClassCollector {
    BRISOLT_CLASS(cObjectSaver, cObject);

public:
    cObjectSaver();
    ~cObjectSaver() override;

    // Class table and root record. False when a property could not write its value or the
    // stream failed (its error code tells which); the stream then holds no usable file.
    bool SaveBinary(const cObject* root, cStream& stream);
    // The same without class table: records name classes by registry index, values follow the
    // running program's stored properties (data written and read by the same build).
    bool SaveBinaryWithoutClassTable(const cObject* root, cStream& stream);

    // ---- for the property kinds' Write ----
    cStream& Stream() const { return *m_stream; }
    // Owned reference: 0 for none, else 2 and the object's record.
    bool WriteOwnedObject(const cObject* object);
    // Shared reference: 0 for none; 1 and the number when the record is written already;
    // else 2 and the record.
    bool WriteSharedObject(const cObject* object);
    // Weak reference: 0 for none or an object outside the saved graph, else 1 and the number.
    bool WriteObjectReference(const cObject* object);
    // Class-reference kinds (CollectClasses) enter the classes they name in the class table.
    void CollectClass(const cClassRecord* cls) override;

private:
    struct cEntry {
        uint32_t hash;
        const cObject* object;
        uint32_t owning;
        uint32_t nonOwning;
        uint32_t number;
        bool written;
    };
    // Class-use marks, per registry index.
    enum : uint8_t { kUnused = 0, kKindUsed = 1, kClassNamed = 2, kClassSaved = 3 };

    bool Save(const cObject* root, cStream& stream, bool classTable);
    cEntry* Find(const cObject* object) const;
    void Collect(const cObject* object);
    void Count(const cObject* object, bool owning);
    void Mark(const cClassRecord* cls, uint8_t use);
    bool WriteClassTable();
    bool WriteObjectBinary(cEntry* entry, const cObject* object, bool isRoot);
    bool WriteRecord(const cObject* object);

    cStream* m_stream = nullptr;
    cArray<uint8_t> m_classUse;
    cHashMap<cEntry> m_objects;
    uint32_t m_counter = 0;
    bool m_failed = false;
};
