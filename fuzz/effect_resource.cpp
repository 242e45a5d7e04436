// Effect files (".fxb") from outside bytes: the first byte picks the form (0 text, 1 binary
// with a class table, 2 binary without one), the rest is loaded into an effect resource, which
// initialises the template; every item template is then validated and its duration asked.

#include "engine/core/io/memory_stream.h"
#include "engine/effects/effect_base.h"
#include "engine/effects/effect_resource.h"
#include "fuzz/support/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzClassesReady() || size < 1) {
        return 0;
    }
    static constexpr uint32_t kForms[] = {0, StreamBinaryObjects, StreamBinaryObjects | StreamCompactObjects};
    const uint32_t form = kForms[data[0] % 3];
    cFixMemoryStream stream(data + 1, size - 1);
    if (!stream.Open(StreamRead | StreamNoHeader | form)) {
        return 0;
    }
    auto* resource = new cEffectResource;
    resource->AddRef();
    resource->SetName(cString("fuzz.fxb"));
    if (resource->Load(stream)) {
        const cEffectBase* effect = resource->Template();
        for (int32_t i = 0; i < effect->Items().Count(); ++i) {
            if (const cEffectItemBase* item = effect->Items()[i]) {
                cString problems;
                item->Validate(problems);
            }
        }
        effect->GetDuration(false);
        effect->GetDuration(true);
    }
    resource->Release();
    return 0;
}
