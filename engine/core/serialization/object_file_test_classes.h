#pragma once
// Classes and helpers shared by the object file tests.

#include "engine/core/io/memory_stream.h"
#include "engine/core/math/vector.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"

#include <cstdint>
#include <vector>

// Properties Weight (Float), Count (Int), Position (Float3).
class cFileTestPart : public cObject {
    BRISOLT_CLASS(cFileTestPart, cObject);

public:
    static void DeclareProperties(cClassRecord& record);
    void OnLoad(bool begin, cObjectLoader* loader) override;

    float weight = 1.5f;
    int32_t count = 7;
    float3 position{};
    std::vector<bool> loads;  // OnLoad calls: true begin, false end
};

// Properties Weight (Float, the scale), Main (owned part), First and Second (shared parts), Link (weak
// reference), Kind (class), Inner (owned assembly).
class cFileTestAssembly : public cObject {
    BRISOLT_CLASS(cFileTestAssembly, cObject);

public:
    static void DeclareProperties(cClassRecord& record);
    ~cFileTestAssembly() override;

    float scale = 0.0f;
    cFileTestPart* main = nullptr;
    cFileTestPart* first = nullptr;
    cFileTestPart* second = nullptr;
    cWPtr link;
    const cClassRecord* kind = nullptr;
    cFileTestAssembly* inner = nullptr;
};

// A part with class attribute 7: loads make it through a held reference, which the loader gives
// up when the load ends (a root of this class: when the loader is reset or destroyed).
class cFileTestHeldPart : public cFileTestPart {
    BRISOLT_CLASS(cFileTestHeldPart, cFileTestPart);

public:
    static void DeclareProperties(cClassRecord& record);
};

// A class declared without factory: its records are read past.
class cFileTestAbstractPart : public cFileTestPart {
    BRISOLT_CLASS(cFileTestAbstractPart, cFileTestPart);
};

// Writes the root into a memory stream opened with `flags` and returns the bytes after the
// envelope; `saved` tells the saver's result.
std::vector<uint8_t> SaveToBytes(const cObject* root, uint32_t flags, bool* saved = nullptr);
// Loads bytes (no envelope) as a stream of mode StreamBinaryObjects | `flags`.
cObject* LoadFromBytes(cObjectLoader& loader, const std::vector<uint8_t>& bytes, uint32_t flags = 0,
                       cObject* target = nullptr);
// Takes a reference to a loaded root so that a later release destroys it.
void Own(cObject* root);
