#pragma once
// The script packages of the script tests: a Lua file of the source tree (data/ui/test/) wrapped
// in a package assembled from the export layout, under the resource name the game looks up.

#include "engine/core/lua/lua_resource.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/package_writer.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The bytes of a file below data/ui/test/ of the source tree; empty when it cannot be read.
inline std::vector<uint8_t> UiTestScriptBytes(const std::string& fileName)
{
    std::ifstream file(std::string(BRISOLT_SOURCE_DIR) + "/data/ui/test/" + fileName, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// A package of one script: the envelope of binary objects, the count, then one entry of the
// stored resource object (the engine's saver writes the object) and the script as its payload.
inline std::vector<uint8_t> ScriptPackage(const char* name, const std::vector<uint8_t>& script)
{
    auto* resource = new cLuaResource;
    resource->SetName(cString(name));
    const std::vector<uint8_t> stored = SavedObjectBytes(*resource);
    resource->Destroy();
    FixtureBytes package;
    package.Envelope(0x01).U32(1).U32(uint32_t(stored.size())).Raw(stored.data(), stored.size());
    package.U32(uint32_t(script.size())).Raw(script.data(), script.size());
    return package.Bytes();
}
