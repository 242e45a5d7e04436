// Payloads of the small 3D resource kinds: the first byte chooses a layer description, a font
// file (its stated size from the next four bytes) or an include file, read from the rest.

#include "engine/core/io/memory_stream.h"
#include "engine/scene/resources/font_resource.h"
#include "engine/scene/resources/include_resource.h"
#include "engine/scene/resources/layer_resource.h"
#include "fuzz/support/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzClassesReady() || size < 5)
        return 0;
    cFixMemoryStream stream(data + 5, size - 5);
    if (!stream.Open(StreamRead | StreamNoHeader))
        return 0;
    switch (data[0] % 3) {
    case 0: {
        cFixMemoryStream whole(data + 1, size - 1);
        if (!whole.Open(StreamRead | StreamNoHeader))
            return 0;
        cLayerResource layer;
        layer.Load(whole);
        break;
    }
    case 1: {
        cFontResource font;
        font.SetSize(uint32_t{data[1]} << 24 | uint32_t{data[2]} << 16 | uint32_t{data[3]} << 8 | data[4]);
        font.Load(stream);
        break;
    }
    default: {
        cIncludeResource include;
        include.Load(stream);
        break;
    }
    }
    return 0;
}
