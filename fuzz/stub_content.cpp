// The stub content file ("stub.exp"): the application's server container loaded from it as the
// start-up does (one server of every server class, each reading its record), then shut down
// and emptied, as a start that stops after the load does. The classes are those of the game,
// its own servers included (linked whole, as the game and the stub content tool link them); the
// seed "sample" is the tool's output for data/stub_content.txt, "cut" a prefix of it.

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/instance_container.h"
#include "engine/core/object/stub_content.h"
#include "fuzz/support/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzClassesReady())
        return 0;
    cFixMemoryStream stream(data, size);
    if (!stream.Open(StreamRead))
        return 0;
    cInstanceContainer content;
    content.MarkMemberOwned();
    content.Setup(cStubContent::Class(), "sys", ".sc");
    content.Load(true, true, &stream);
    for (int32_t i = content.Instances.Count() - 1; i >= 0; --i)
        static_cast<cStubContent*>(content.Instances[i])->Shutdown();
    content.Clear();
    return 0;
}
