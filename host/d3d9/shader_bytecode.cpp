/*
 * Validates a shader byte-code container and fills in its version, its byte length through the end
 * token, and the constant records of its first 'CTAB' comment. ParseShaderByteCode walks the
 * tokens with cTokenReader and hands that comment to ReadConstantTable, which checks each record
 * with RegistersFit. Everything goes into a local object that is copied out only on success.
 */
#include "host/d3d9/shader_bytecode.h"

#include "host/d3d9/d3d9_little_endian.h"

namespace {

constexpr DWORD kClassObject = 4;
constexpr DWORD kFirstSamplerType = 10;
constexpr DWORD kLastSamplerType = 14;
constexpr size_t kRecordFieldTokens = 7;
// Each record takes at least 32 bytes: the name length token plus the seven field tokens, since a
// zero-length name needs no padding.
constexpr size_t kSmallestRecordBytes = 4 * (1 + kRecordFieldTokens);     // an empty name and the fields

class cTokenReader {
public:
    cTokenReader(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(size) {}

    bool Read(DWORD* token) {
        if (m_size - m_position < 4) {
            return false;
        }
        *token = ReadLittleU32(m_bytes + m_position);
        m_position += 4;
        return true;
    }
    bool ReadBytes(size_t count, std::string* text) {
        if (m_size - m_position < count) {
            return false;
        }
        text->assign(reinterpret_cast<const char*>(m_bytes + m_position), count);
        m_position += count;
        return true;
    }
    bool Skip(size_t count) {
        if (m_size - m_position < count) {
            return false;
        }
        m_position += count;
        return true;
    }
    size_t Position() const { return m_position; }
    // Bytes from the position to `end`; 0 once the position has passed it.
    size_t LeftBefore(size_t end) const { return end > m_position ? end - m_position : 0; }

private:
    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_position = 0;
};

bool RegistersFit(DWORD version, const cShaderConstantRecord& record) {
    // The sum is done in 64 bits so a huge index plus count cannot wrap to a small end. A sampler
    // at index 14 with count 3 ends at 17 and is refused against the 16 sampler registers.
    const uint64_t end = uint64_t(record.registerIndex) + record.registerCount;
    if (IsSamplerConstant(record.parameterClass, record.type)) {
        return end <= kSamplerRegisterCount;
    }
    const DWORD registers =
        version == kVertexShaderVersionToken ? kVertexShaderConstantRegisters : kPixelShaderConstantRegisters;
    return end <= registers;
}

// Reads the table inside one comment of `tokens` tokens; the reader stands after 'CTAB'.
bool ReadConstantTable(cTokenReader& reader, size_t commentEnd, DWORD version,
                       std::vector<cShaderConstantRecord>* constants) {
    DWORD count = 0;
    // A count larger than the comment could hold at 32 bytes per record is refused before reserve,
    // so a bogus count cannot force a huge allocation. For example, 100 bytes left allow at most 3
    // records.
    if (!reader.Read(&count) || reader.Position() > commentEnd ||
        count > reader.LeftBefore(commentEnd) / kSmallestRecordBytes) {
        return false;
    }
    constants->reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        cShaderConstantRecord record;
        DWORD nameBytes = 0;
        // The name length is checked against the comment's remaining bytes, then the name is
        // padded to a token boundary. With 5 name bytes, (4 - 1) % 4 = 3 padding bytes are
        // skipped; with 8, none are.
        if (!reader.Read(&nameBytes) || nameBytes > reader.LeftBefore(commentEnd) ||
            !reader.ReadBytes(nameBytes, &record.name) || !reader.Skip((4 - nameBytes % 4) % 4)) {
            return false;
        }
        DWORD* fields[kRecordFieldTokens] = {&record.parameterClass, &record.type,          &record.rows,
                                             &record.columns,        &record.elements,      &record.registerIndex,
                                             &record.registerCount};
        for (DWORD* field : fields) {
            if (!reader.Read(field)) {
                return false;
            }
        }
        // Field reads are bounded only by the whole buffer, so this check catches a record that
        // ran past the comment's end.
        if (reader.Position() > commentEnd || !RegistersFit(version, record)) {
            return false;
        }
        constants->push_back(std::move(record));
    }
    return true;
}

}  // namespace

bool IsSamplerConstant(DWORD parameterClass, DWORD type) {
    return parameterClass == kClassObject && type >= kFirstSamplerType && type <= kLastSamplerType;
}

bool ParseShaderByteCode(const uint8_t* bytes, size_t size, cShaderByteCode* code) {
    if (bytes == nullptr) {
        return false;
    }
    cTokenReader reader(bytes, size);
    cShaderByteCode parsed{};
    if (!reader.Read(&parsed.version) ||
        (parsed.version != kVertexShaderVersionToken && parsed.version != kPixelShaderVersionToken)) {
        return false;
    }
    bool tableRead = false;
    DWORD token = 0;
    while (reader.Read(&token)) {
        if (token == kEndToken) {
            parsed.byteCount = reader.Position();
            *code = std::move(parsed);
            return true;
        }
        if ((token & 0xFFFF) != kCommentToken) {
            continue;
        }
        const size_t commentBytes = size_t(token >> 16) * 4;
        const size_t commentEnd = reader.Position() + commentBytes;
        // A comment longer than kMaxCommentTokens tokens, or longer than the bytes still present,
        // refuses the container.
        if ((token >> 16) > kMaxCommentTokens || commentBytes > size - reader.Position()) {
            return false;
        }
        DWORD codeWord = 0;
        // Only the first comment that begins with 'CTAB' is parsed. Reading that code word
        // consumes it, and the next line skips whatever of the comment is left unread.
        if (!tableRead && commentBytes >= 4 && reader.Read(&codeWord) && codeWord == kConstantTableCode) {
            if (!ReadConstantTable(reader, commentEnd, parsed.version, &parsed.constants)) {
                return false;
            }
            tableRead = true;
        }
        reader.Skip(reader.LeftBefore(commentEnd));
    }
    // Running out of tokens without meeting the end token refuses the container.
    return false;
}
