#include "tests/support/shader_payload_writer.h"

#include "tests/support/fixture_bytes.h"

namespace {

void PutEntries(FixtureBytes& out, const std::vector<cShaderVariationEntry>& entries) {
    for (const cShaderVariationEntry& entry : entries) {
        out.U32(uint32_t(entry.key.size())).Raw(entry.key.data(), entry.key.size());
        out.U32(uint32_t(entry.byteCode.size())).Raw(entry.byteCode.data(), entry.byteCode.size());
    }
}

}  // namespace

std::vector<uint8_t> WriteShaderResourcePayload(const std::vector<cShaderVariationEntry>& entries) {
    FixtureBytes out;
    out.U32(uint32_t(entries.size()));
    PutEntries(out, entries);
    return out.Bytes();
}

std::vector<uint8_t> WriteShaderCache(const std::vector<cShaderVariationEntry>& entries) {
    FixtureBytes out;
    PutEntries(out, entries);
    return out.Bytes();
}
