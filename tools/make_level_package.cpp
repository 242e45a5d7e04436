// make_level_package SOURCE OUTPUT: writes a level package (the resources and the world of one
// level in one file, e.g. exports/track01_pc.exp) from its source description with the engine's
// own saver.
//
// Source form, one item a line; blank lines and lines starting with '#' are skipped:
//     template entities/cone.base cone.base     an entity template resource from a ".base" file
//                                               in the text form, relative to the source
//     entity entities/cone.base cone_a 4 0 0    an entity of that template, its name, position
// The output is written to a temporary file first and renamed, so a failure never leaves a
// partial file. Exit code 0 on success, 1 with a message on standard error otherwise.

#include "engine/core/io/memory_stream.h"
#include "engine/core/math/vector.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/world/entity/entity_resource.h"
#include "engine/world/entity/world.h"
#include "tests/support/level_package_writer.h"
#include "tools/data_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The servers a level build reaches, alive for the tool's run.
struct cServers {
    cServers()
    {
        for (cObject* server : std::initializer_list<cObject*>{&messages, &globals, &resources})
            server->MarkMemberOwned();
        globals.Init();
    }
    ~cServers() { resources.Shutdown(); }

    cMessageServer messages;
    cGlobalObjectManager globals;
    cResourceManager resources;
};

bool Fail(const char* source, int line, const std::string& why)
{
    std::fprintf(stderr, "%s:%d: %s\n", source, line, why.c_str());
    return false;
}

cEntityResource* LoadTemplate(const std::filesystem::path& file, const std::string& name)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return nullptr;
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    auto* resource = static_cast<cEntityResource*>(cClassRecord::CreateInstance(cEntityResource::Class(), 0));
    if (resource == nullptr)
        return nullptr;
    resource->SetName(cString(name.c_str()));
    cFixMemoryStream stream(text.data(), text.size());
    if (!stream.Open(StreamRead | StreamNoHeader) || !resource->Load(stream)) {
        resource->Destroy();
        return nullptr;
    }
    return resource;
}

// Enters the source's templates and places its entities in the world.
bool ApplySource(const char* sourceName, cResourceManager& resources, cWorld& world,
                 std::vector<cLevelPackageResource>& entries)
{
    std::ifstream source(sourceName);
    if (!source)
        return Fail(sourceName, 0, "cannot be read");
    const std::filesystem::path folder = std::filesystem::path(sourceName).parent_path();
    std::string line;
    for (int number = 1; std::getline(source, line); ++number) {
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind) || kind[0] == '#')
            continue;
        std::string resourceName;
        std::string second;
        if (kind == "template" && words >> resourceName >> second) {
            cEntityResource* resource = LoadTemplate(folder / second, resourceName);
            if (resource == nullptr)
                return Fail(sourceName, number, "no entity template in " + second);
            resources.AddResource(resource);
            entries.push_back({resource, SavedObjectBytes(*resource->GetContent())});
            continue;
        }
        float3 position{};
        if (kind == "entity" && words >> resourceName >> second >> position.x >> position.y >> position.z) {
            if (world.PlaceEntity(cString(resourceName.c_str()), position, cString(second.c_str())) == nullptr)
                return Fail(sourceName, number, "no template " + resourceName + " for " + second);
            continue;
        }
        return Fail(sourceName, number, "expected \"template RESOURCE FILE\" or \"entity RESOURCE NAME X Y Z\"");
    }
    return true;
}

bool MakeLevelPackage(const char* sourceName, const char* outputName)
{
    if (!cClassRegistry::Global().FinalizeHierarchy()) {
        std::fprintf(stderr, "Two engine class names have the same hash\n");
        return false;
    }
    cServers servers;
    auto* world = static_cast<cWorld*>(cClassRecord::CreateInstance(cWorld::Class(), 8));
    if (world == nullptr)
        return false;
    std::vector<cLevelPackageResource> entries;
    bool made = ApplySource(sourceName, servers.resources, *world, entries);
    std::vector<uint8_t> bytes;
    if (made) {
        bytes = LevelPackageBytes(entries, *world);
        made = !bytes.empty();
        if (!made)
            std::fprintf(stderr, "Cannot encode the level\n");
    }
    world->Destroy();
    if (made && !WriteFileAtomically(outputName, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "Cannot write %s\n", outputName);
        made = false;
    }
    return made;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_level_package SOURCE OUTPUT\n");
        return 1;
    }
    return MakeLevelPackage(argv[1], argv[2]) ? 0 : 1;
}
