// Localization tables (.loc): a file that reads is handed to a fresh localization server, which
// then translates every key and every text of the file.

#include "engine/core/io/memory_stream.h"
#include "engine/core/localization/localization_data.h"
#include "engine/core/localization/localization_server.h"
#include "fuzz/support/fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace {

void TranslateAll(const cLocalizationServer& server, const cLocalizationData& data)
{
    cStringW out;
    for (const cLocalizationText& text : data.Texts) {
        server.Translate(out, text.key.CStr());
        for (int32_t g = 0; g < text.groupCount; ++g) {
            for (int32_t k = 0; k < text.groups[g].count; ++k) {
                server.Translate(out, text.groups[g].texts[k].CStr());
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!FuzzClassesReady()) {
        return 0;
    }
    cFixMemoryStream stream(data, size);
    if (!stream.Open(StreamRead | StreamNoHeader)) {
        return 0;
    }
    auto* tables = new cLocalizationData;
    if (tables->Read(stream)) {
        auto* server = new cLocalizationServer;
        server->SetData(*tables);
        TranslateAll(*server, *tables);
        delete server;
    }
    delete tables;
    stream.Close();
    return 0;
}
