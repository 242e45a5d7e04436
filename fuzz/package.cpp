// Packages: the entries of an export stream read by the resource manager, every engine
// resource class available. The first byte chooses the stream: bit 0 one that cannot tell its
// size; else bit 1 reads the stream envelope first. A package that reads is unloaded again.

#include "engine/core/io/memory_stream.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/resources/locale_codes.h"
#include "engine/core/resources/resource_manager.h"
#include "fuzz/support/fuzz_support.h"
#include "tests/support/unsized_stream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

class cUnsizedPackage : public cUnsizedStream {
public:
    explicit cUnsizedPackage(const std::vector<uint8_t>& bytes) : cUnsizedStream(bytes)
    {
        SetMode(StreamRead | StreamBinaryObjects);
    }
};

// The servers a package read reaches, made once and kept for the whole run.
bool ServersReady()
{
    static const bool ready = [] {
        if (!FuzzClassesReady()) {
            return false;
        }
        new cGlobalObjectManager;
        new cMessageServer;
        g_runningLocale = {1, 1};
        return true;
    }();
    return ready;
}

void Load(cStream& stream)
{
    auto* manager = new cResourceManager;
    manager->LoadPackageResources(stream);
    manager->Shutdown();
    delete manager;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!ServersReady() || size == 0) {
        return 0;
    }
    if (data[0] & 1) {
        cUnsizedPackage stream(std::vector<uint8_t>(data + 1, data + size));
        Load(stream);
        return 0;
    }
    const uint32_t header = (data[0] & 2) ? 0u : uint32_t{StreamNoHeader};
    cFixMemoryStream stream(data + 1, size - 1);
    if (stream.Open(StreamRead | StreamBinaryObjects | header)) {
        Load(stream);
        stream.Close();
    }
    return 0;
}
