/*
 * Tests the host's D3DX shader support: constant tables parsed from writer-built byte code, shader
 * creation, and the shader payload and cache formats, plus one test of the D3DX font. Byte code
 * reaches the host the way the shader manager passes it: InBuffer copies it into a D3DX buffer and
 * Tokens hands over the token pointer. Tests that check host-wide state call ResetHost first, so
 * live-object counts and the error list start empty.
 */
#include "host/d3d9/d3d9_test_device.h"
#include "host/d3d9/d3dx9.h"

#include "tests/support/shader_bytecode_writer.h"
#include "tests/support/shader_payload_writer.h"

#include <cstring>

namespace {

// Byte code in a D3DX buffer, as the shader manager hands it over.
ID3DXBuffer* InBuffer(const std::vector<uint8_t>& byteCode) {
    ID3DXBuffer* buffer = nullptr;
    EXPECT_EQ(D3DXCreateBuffer(DWORD(byteCode.size()), &buffer), S_OK);
    std::memcpy(buffer->GetBufferPointer(), byteCode.data(), byteCode.size());
    return buffer;
}

// The constant-table parser only accepts token pointers that lie inside a D3DX buffer, as the last
// check of the hostile-table test shows, so byte code goes through InBuffer before this.
const DWORD* Tokens(ID3DXBuffer* buffer) { return static_cast<const DWORD*>(buffer->GetBufferPointer()); }

// Each row lists name, class, type, rows, columns, elements, register index and register count,
// the order the round-trip test compares them in. TexCoordTransform, for example, is eight 3x4
// matrices taking c81 through c104, 24 registers.
const std::vector<cShaderConstantSpec> kPixelConstants = {
    {"ViewProjMatrix", D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4, 1, 7, 4},
    {"ObjectColor", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 1, 80, 1},
    {"TexCoordTransform", D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 3, 4, 8, 81, 24},
    {"Diffuse", D3DXPC_OBJECT, D3DXPT_SAMPLER2D, 1, 1, 1, 0, 1},
    {"Environment", D3DXPC_OBJECT, D3DXPT_SAMPLERCUBE, 1, 1, 1, 15, 1},
};

TEST(D3DXShaderTest, ConstantTablesRoundTripInOrder) {
    d3d9_host::ResetHost();
    std::vector<uint8_t> byteCode;
    ASSERT_TRUE(WriteShaderByteCode(eShaderKind::Pixel, kPixelConstants, &byteCode));
    ID3DXBuffer* buffer = InBuffer(byteCode);
    ID3DXConstantTable* table = nullptr;
    ASSERT_EQ(D3DXGetShaderConstantTable(Tokens(buffer), &table), S_OK);
    D3DXCONSTANTTABLE_DESC tableDesc{};
    table->GetDesc(&tableDesc);
    // The version token the writer puts first for a pixel shader comes back unchanged in the table
    // description.
    EXPECT_EQ(tableDesc.Version, 0xFFFF0300u);
    ASSERT_EQ(tableDesc.Constants, kPixelConstants.size());
    for (UINT i = 0; i < tableDesc.Constants; ++i) {
        const cShaderConstantSpec& spec = kPixelConstants[i];
        D3DXCONSTANT_DESC desc{};
        UINT count = 1;
        // Constants are looked up by index with a null parent, and the table must keep the
        // writer's order for row i to match constant i.
        ASSERT_EQ(table->GetConstantDesc(table->GetConstant(nullptr, i), &desc, &count), S_OK);
        EXPECT_STREQ(desc.Name, spec.name.c_str());
        EXPECT_EQ(desc.Class, spec.parameterClass) << spec.name;
        EXPECT_EQ(desc.Type, spec.type) << spec.name;
        EXPECT_EQ(desc.Rows, spec.rows) << spec.name;
        EXPECT_EQ(desc.Columns, spec.columns) << spec.name;
        EXPECT_EQ(desc.Elements, spec.elements) << spec.name;
        EXPECT_EQ(desc.RegisterIndex, spec.registerIndex) << spec.name;
        EXPECT_EQ(desc.RegisterCount, spec.registerCount) << spec.name;
        // Samplers land in the sampler register set and every other constant in the float4 set.
        EXPECT_EQ(desc.RegisterSet, spec.parameterClass == D3DXPC_OBJECT ? D3DXRS_SAMPLER : D3DXRS_FLOAT4);
    }
    // One past the last index yields no handle.
    EXPECT_EQ(table->GetConstant(nullptr, UINT(kPixelConstants.size())), nullptr);
    D3DXCONSTANT_DESC desc{};
    UINT count = 1;
    // Only handles the table gave out are accepted; a constant's name in place of a handle is
    // refused.
    EXPECT_EQ(table->GetConstantDesc("ObjectColor", &desc, &count), D3DERR_INVALIDCALL) << "not a handle of the table";
    table->Release();
    buffer->Release();
    // ResetHost zeroed the counts, so zero here means both releases freed their objects.
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::ConstantTable), 0);
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::D3DXBuffer), 0);
}

// Little-endian tokens assembled by hand.
std::vector<uint8_t> TokenBytes(std::initializer_list<DWORD> tokens) {
    // Each token is written lowest byte first; 0x0000FFFF becomes FF FF 00 00.
    std::vector<uint8_t> bytes;
    for (DWORD token : tokens) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(uint8_t(token >> shift));
        }
    }
    return bytes;
}

constexpr DWORD kCtab = MakeFourCC('C', 'T', 'A', 'B');
constexpr DWORD kNameAB = 'a' | 'b' << 8;  // "ab" padded to four bytes

TEST(D3DXShaderTest, HostileConstantTablesAreRefused) {
    d3d9_host::ResetHost();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Cases start with a version token, then usually a comment token whose high word counts the
    // DWORDs after it, then the CTAB tag; the accepted table below holds a constant count of 1, a
    // name length of 2, the name, then seven numbers in kPixelConstants' order. Each case breaks
    // one bound: "comment beyond the buffer" claims 0x40 DWORDs in a five-token buffer, and the
    // c223 case asks for two registers from c223, reaching c224.
    const Case cases[] = {
        {"no end token", TokenBytes({0xFFFF0300, 0x0002FFFE, kCtab, 0})},
        {"comment beyond the buffer", TokenBytes({0xFFFF0300, 0x0040FFFE, kCtab, 0, 0x0000FFFF})},
        {"huge constant count", TokenBytes({0xFFFF0300, 0x0002FFFE, kCtab, 0xFFFFFFFF, 0x0000FFFF})},
        {"constant count after a comment holding only the table's code",
         TokenBytes({0xFFFE0300, 0x0001FFFE, kCtab, 0x7FFFFFFF, 0, 0, 0, 0, 0x0000FFFF})},
        {"name beyond the comment",
         TokenBytes({0xFFFF0300, 0x0004FFFE, kCtab, 1, 4000, kNameAB, 0x0000FFFF})},
        {"record cut inside the comment",
         TokenBytes({0xFFFF0300, 0x0006FFFE, kCtab, 1, 2, kNameAB, 1, 3, 0x0000FFFF})},
        {"float register beyond c223 in a pixel shader",
         TokenBytes({0xFFFF0300, 0x000BFFFE, kCtab, 1, 2, kNameAB, 1, 3, 1, 4, 1, 223, 2, 0x0000FFFF})},
        {"float register beyond c255 in a vertex shader",
         TokenBytes({0xFFFE0300, 0x000BFFFE, kCtab, 1, 2, kNameAB, 1, 3, 1, 4, 1, 0xFFFFFFFF, 2, 0x0000FFFF})},
        {"sampler register s16",
         TokenBytes({0xFFFF0300, 0x000BFFFE, kCtab, 1, 2, kNameAB, 4, 12, 1, 1, 1, 16, 1, 0x0000FFFF})},
        {"unknown version", TokenBytes({0xFFFD0300, 0x0000FFFF})},
        {"truncated token", {0x00, 0x03, 0xFF}},
    };
    for (const Case& c : cases) {
        ID3DXBuffer* buffer = InBuffer(c.bytes);
        // The pointer starts non-null so the check below proves a refused table writes null rather
        // than leaving the caller's value.
        ID3DXConstantTable* table = reinterpret_cast<ID3DXConstantTable*>(1);
        EXPECT_EQ(D3DXGetShaderConstantTable(Tokens(buffer), &table), D3DXERR_INVALIDDATA) << c.what;
        EXPECT_EQ(table, nullptr) << c.what;
        buffer->Release();
    }
    // The same bytes as the s16 case with only the register changed to 15, so that case fails on
    // the register range alone.
    const std::vector<uint8_t> sound =
        TokenBytes({0xFFFF0300, 0x000BFFFE, kCtab, 1, 2, kNameAB, 4, 12, 1, 1, 1, 15, 1, 0x0000FFFF});
    ID3DXBuffer* buffer = InBuffer(sound);
    ID3DXConstantTable* table = nullptr;
    EXPECT_EQ(D3DXGetShaderConstantTable(Tokens(buffer), &table), S_OK) << "the same table at s15";
    table->Release();
    buffer->Release();
    const DWORD outside[2] = {0xFFFF0300, 0x0000FFFF};
    // A plain array holding only a version and an end token is refused because it does not lie in
    // a D3DX buffer.
    EXPECT_EQ(D3DXGetShaderConstantTable(outside, &table), D3DXERR_INVALIDDATA) << "byte code outside a D3DX buffer";
}

using D3DXShaderDeviceTest = D3D9DeviceTest;

TEST_F(D3DXShaderDeviceTest, ShadersAreMadeOnlyFromByteCodeOfTheirKind) {
    std::vector<uint8_t> vertexCode, pixelCode;
    ASSERT_TRUE(WriteShaderByteCode(eShaderKind::Vertex, {}, &vertexCode));
    ASSERT_TRUE(WriteShaderByteCode(eShaderKind::Pixel, kPixelConstants, &pixelCode));
    ID3DXBuffer* vertexBuffer = InBuffer(vertexCode);
    ID3DXBuffer* pixelBuffer = InBuffer(pixelCode);
    IDirect3DVertexShader9* vertexShader = nullptr;
    IDirect3DPixelShader9* pixelShader = nullptr;
    ASSERT_EQ(m_device->CreateVertexShader(Tokens(vertexBuffer), &vertexShader), S_OK);
    ASSERT_EQ(m_device->CreatePixelShader(Tokens(pixelBuffer), &pixelShader), S_OK);
    // The pixel shader reports exactly the byte code it was created from.
    EXPECT_EQ(pixelShader->HostByteCode(), pixelCode);
    EXPECT_TRUE(d3d9_host::Errors().empty());

    IDirect3DVertexShader9* wrongVertex = nullptr;
    IDirect3DPixelShader9* wrongPixel = nullptr;
    // Swapping the buffers fails both calls, leaves both outputs null and adds one host error per
    // refusal, in call order.
    EXPECT_EQ(m_device->CreateVertexShader(Tokens(pixelBuffer), &wrongVertex), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->CreatePixelShader(Tokens(vertexBuffer), &wrongPixel), D3DERR_INVALIDCALL);
    EXPECT_EQ(wrongVertex, nullptr);
    EXPECT_EQ(wrongPixel, nullptr);
    ASSERT_EQ(d3d9_host::Errors().size(), 2u);
    EXPECT_EQ(d3d9_host::Errors()[0], "CreateVertexShader: the byte code is not a vertex shader");

    m_device->SetPixelShader(pixelShader);
    IDirect3DPixelShader9* bound = nullptr;
    // GetPixelShader returns the bound shader with an added reference, so it is released once
    // besides the creator's release below.
    m_device->GetPixelShader(&bound);
    EXPECT_EQ(bound, pixelShader);
    bound->Release();
    for (cD3D9Object* object : std::initializer_list<cD3D9Object*>{vertexShader, pixelShader, vertexBuffer, pixelBuffer}) {
        object->Release();
    }
}

TEST(ShaderWriterTest, RefusesTablesNoRendererShaderCouldHave) {
    struct Case {
        const char* what;
        eShaderKind kind;
        cShaderConstantSpec constant;
        bool accepted;
    };
    // Named global constants must sit at their own register (CamPos at c15, not c16), pixel float
    // constants must end by c223, and samplers must fit s0 to s15; the numbers follow
    // kPixelConstants' column order. "pixel array reaching c224" takes four registers from c221,
    // so its last is c224, while c224 itself is allowed in a vertex shader.
    const Case cases[] = {
        {"global constant at its register", eShaderKind::Vertex, {"CamPos", 1, 3, 1, 3, 1, 15, 1}, true},
        {"global constant off its register", eShaderKind::Vertex, {"CamPos", 1, 3, 1, 3, 1, 16, 1}, false},
        {"last global constant off its register", eShaderKind::Pixel, {"DOFParams", 1, 3, 1, 4, 1, 70, 1}, false},
        {"per-object constant anywhere", eShaderKind::Vertex, {"WorldMatrices", 2, 3, 3, 4, 1, 200, 3}, true},
        {"pixel constant ending at c223", eShaderKind::Pixel, {"ObjectColor", 1, 3, 1, 4, 1, 223, 1}, true},
        {"pixel constant at c224", eShaderKind::Pixel, {"ObjectColor", 1, 3, 1, 4, 1, 224, 1}, false},
        {"pixel array reaching c224", eShaderKind::Pixel, {"Palette", 1, 3, 1, 4, 4, 221, 4}, false},
        {"vertex constant at c224", eShaderKind::Vertex, {"ObjectColor", 1, 3, 1, 4, 1, 224, 1}, true},
        {"sampler at s15", eShaderKind::Pixel, {"Diffuse", 4, 12, 1, 1, 1, 15, 1}, true},
        {"sampler at s16", eShaderKind::Pixel, {"Diffuse", 4, 12, 1, 1, 1, 16, 1}, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> byteCode;
        std::string error;
        EXPECT_EQ(WriteShaderByteCode(c.kind, {c.constant}, &byteCode, &error), c.accepted) << c.what;
        // An error message is filled in exactly when the writer refuses.
        EXPECT_EQ(error.empty(), c.accepted) << c.what << ": " << error;
    }
}

// A plain big-endian reader over the payload, independent of the engine's streams.
class BigEndianReader {
public:
    explicit BigEndianReader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    uint32_t U32() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            // Each byte is shifted in below those read so far, so the first is most significant;
            // at() throws once the data runs out.
            value = value << 8 | m_bytes.at(m_position++);
        }
        return value;
    }
    std::vector<uint8_t> Bytes(size_t count) {
        // Copies count bytes from the current position and advances past them; the length read
        // just before supplies count.
        std::vector<uint8_t> bytes(m_bytes.begin() + long(m_position), m_bytes.begin() + long(m_position + count));
        m_position += count;
        return bytes;
    }
    bool AtEnd() const { return m_position == m_bytes.size(); }

private:
    // Held by reference, so the vector must outlive the reader, as the payload and cache locals
    // do.
    const std::vector<uint8_t>& m_bytes;
    size_t m_position = 0;
};

TEST(ShaderWriterTest, PayloadAndCacheCarryTheKeysAndByteCodeBigEndian) {
    std::vector<uint8_t> vertexCode, pixelCode;
    ASSERT_TRUE(WriteShaderByteCode(eShaderKind::Vertex, {}, &vertexCode));
    ASSERT_TRUE(WriteShaderByteCode(eShaderKind::Pixel, kPixelConstants, &pixelCode));
    const std::vector<cShaderVariationEntry> entries = {{"vertexcolor_vpmainnoscale.bin", vertexCode},
                                                        {"vertexcolor_fpmain.bin", pixelCode}};
    // Both formats share this layout per entry: a 32-bit key length, the key, a 32-bit byte-code
    // length and the byte code, in the given order, with nothing after the last.
    auto readEntries = [&](BigEndianReader& reader) {
        for (const cShaderVariationEntry& entry : entries) {
            const std::vector<uint8_t> key = reader.Bytes(reader.U32());
            EXPECT_EQ(std::string(key.begin(), key.end()), entry.key);
            EXPECT_EQ(reader.Bytes(reader.U32()), entry.byteCode);
        }
        EXPECT_TRUE(reader.AtEnd());
    };
    const std::vector<uint8_t> payload = WriteShaderResourcePayload(entries);
    BigEndianReader payloadReader(payload);
    EXPECT_EQ(payloadReader.U32(), 2u);
    readEntries(payloadReader);
    // The count 2 lands in the fourth byte, 00 00 00 02, only when written most significant byte
    // first.
    EXPECT_EQ(payload[3], 2) << "the count is big-endian";

    const std::vector<uint8_t> cache = WriteShaderCache(entries);
    BigEndianReader cacheReader(cache);
    readEntries(cacheReader);
    // Apart from the leading count the cache reads the same as the payload, so it is exactly four
    // bytes shorter.
    EXPECT_EQ(cache.size() + 4, payload.size()) << "a cache has no count";
}

TEST_F(D3DXShaderDeviceTest, TheFontRecordsWhatItWasAskedToDraw) {
    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3DXCreateFontW(m_device, 16, 0, 700, 1, 0, 1, 0, 0, 0, u"Arial", &font), S_OK);
    EXPECT_EQ(font->HostFaceName(), u"Arial");
    EXPECT_EQ(font->HostWeight(), 700u);
    RECT rect = {0, 0, 1280, 720};
    // A count of -1 takes the string up to its terminator, and the returned 16 equals the height
    // the font was created with.
    EXPECT_EQ(font->DrawTextW(nullptr, u"fps 60 \u00e9", -1, &rect, DT_NOCLIP, 0xFFFFFFFF), 16);
    // A count of 3 records only the first three characters, "abc".
    font->DrawTextW(nullptr, u"abcdef", 3, &rect, 0, 0xFF00FF00);
    ASSERT_EQ(font->HostDraws().size(), 2u);
    EXPECT_EQ(font->HostDraws()[0].text, u"fps 60 \u00e9");
    EXPECT_EQ(font->HostDraws()[0].rect.right, 1280);
    EXPECT_EQ(font->HostDraws()[0].format, DT_NOCLIP);
    EXPECT_EQ(font->HostDraws()[1].text, u"abc");
    EXPECT_EQ(d3d9_host::JournalOf("Font::DrawTextW")[0].arguments,
              "#" + std::to_string(font->HostId()) + ", fps 60 \\u00E9, {0 0 1280 720}, 256, 4294967295");
    // OnLostDevice sets the recorded lost flag and OnResetDevice clears it.
    font->OnLostDevice();
    EXPECT_TRUE(font->HostLost());
    font->OnResetDevice();
    EXPECT_FALSE(font->HostLost());
    font->Release();
}

}  // namespace
