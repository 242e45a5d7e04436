// Level packages: the resources, then the world, of one package stream, as the engine game
// object reads a level. The first byte chooses whether the stream envelope is read first
// (bit 1). A level that reads is unloaded again, with its resources.

#include "engine/core/io/memory_stream.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/world/game/game.h"
#include "fuzz/support/fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace {

// The servers a level load reaches, made once and kept for the whole run.
cGame* Game()
{
    static cGame* const game = []() -> cGame* {
        if (!FuzzClassesReady())
            return nullptr;
        new cMessageServer;
        (new cGlobalObjectManager)->Init();
        return new cGame;
    }();
    return game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cGame* game = Game();
    if (game == nullptr || size == 0)
        return 0;
    const uint32_t header = (data[0] & 2) ? 0u : uint32_t{StreamNoHeader};
    cFixMemoryStream stream(data + 1, size - 1);
    if (stream.Open(StreamRead | StreamBinaryObjects | header)) {
        auto* resources = new cResourceManager;
        if (resources->LoadPackageResources(stream))
            game->LoadWorld(stream);
        game->UnloadWorld();
        resources->Shutdown();
        delete resources;
        stream.Close();
    }
    return 0;
}
