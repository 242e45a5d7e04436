#pragma once
// Tests: the "lua" items of a package source below data/ui/ (data/ui/<folder>/<source>) as the
// bytes of one package, as tools/make_package builds it for the game. Needs BRISOLT_SOURCE_DIR.

#include "engine/core/lua/lua_resource.h"
#include "tests/support/package_writer.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<uint8_t> SampleScriptPackage(const std::string& folder, const std::string& source)
{
    const std::string root = std::string(BRISOLT_SOURCE_DIR) + "/data/ui/" + folder + "/";
    std::ifstream lines(root + source);
    std::vector<cLuaResource*> resources;
    std::vector<cPackageEntry> entries;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind, name, file;
        if (!(words >> kind >> name >> file) || kind != "lua")
            continue;
        std::ifstream script(root + file, std::ios::binary);
        auto* resource = new cLuaResource;
        resource->SetName(cString(name.c_str()));
        resources.push_back(resource);
        entries.push_back({resource, std::vector<uint8_t>(std::istreambuf_iterator<char>(script), {})});
    }
    std::vector<uint8_t> bytes = PackageBytes(entries);
    for (cLuaResource* resource : resources)
        resource->Destroy();
    return bytes;
}
