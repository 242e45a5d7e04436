/*
 * Checks how the shader constant server lays out its built-in constants, how FindOrAddConstant
 * sizes and places new ones, that adding from two threads neither loses nor doubles a name, and
 * that the global block reaches a test device's vertex and pixel constants in one call each,
 * starting at register 0.
 */
#include "engine/render/shaders/shader_const_server.h"

#include "host/d3d9/d3d9_test_device.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(ShaderConstServer, RegistersTheWellKnownConstantsWithTheirBlocks)
{
    cRIShaderConstServer server;
    server.MarkMemberOwned();
    EXPECT_EQ(cRIShaderConstServer::Current(), &server);
    EXPECT_EQ(server.ConstantCount(), 65);
    // 272 floats are 68 four-float registers. DOFParams at offset 268, with 4 floats, ends exactly
    // there.
    EXPECT_EQ(server.GlobalBlockFloats(), 272) << "c0 to c67";
    EXPECT_EQ(server.ViewGroupFloats(), 108);
    // 456 is the end of the last well-known constant: cTerrainSizeOffset at 452 plus 4 floats.
    EXPECT_EQ(server.ValueStoreFloats(), 456);
    struct Row {
        int32_t index;
        const char* name;
        uint32_t offset;
        uint32_t floatsPerElement;
        uint32_t elements;
    };
    const Row rows[] = {
        {0, "ProjMatrix", 0, 16, 1},         {1, "ViewMatrix", 16, 12, 1},    {4, "CamPos", 60, 4, 1},
        {12, "SplitScreenOffset_SizeFactor", 104, 4, 1}, {13, "Time", 108, 4, 1}, {18, "DamagePoints", 128, 4, 4},
        {47, "DOFParams", 268, 4, 1},        {54, "TexCoordTransform", 316, 12, 8}, {64, "cTerrainSizeOffset", 452, 4, 1},
    };
    for (const Row& row : rows) {
        const cRIShaderConstServer::cConstant constant = server.Constant(row.index);
        EXPECT_EQ(constant.name, cString(row.name)) << row.index;
        EXPECT_EQ(constant.valueOffset, row.offset) << row.name;
        EXPECT_EQ(constant.floatsPerElement, row.floatsPerElement) << row.name;
        EXPECT_EQ(constant.elements, row.elements) << row.name;
        EXPECT_EQ(server.WellKnownIndex(row.index), row.index);
    }
}

TEST(ShaderConstServer, FindOrAddConstantFindsByExactNameAndAppendsWholeRegisters)
{
    cRIShaderConstServer server;
    server.MarkMemberOwned();
    EXPECT_EQ(server.FindOrAddConstant(cString("ProjMatrix"), 4, 1), 0) << "found: n and e ignored";
    EXPECT_EQ(server.ConstantCount(), 65);

    struct Case {
        const char* name;
        uint32_t n;
        uint32_t e;
        uint32_t offset;
        uint32_t floats;
    };
    // Each new constant rounds its floats per element up to whole registers. Pair asks for 3
    // floats in 2 elements, rounded to 4 each, so it takes 8 floats at 456 and the next offset is
    // 464. Nothing takes 0 floats and leaves 464 for Next. The lowercase projmatrix is a new name,
    // because the match keeps case.
    const Case cases[] = {
        {"Pair", 3, 2, 456, 8},
        {"Nothing", 0, 1, 464, 0},
        {"Next", 1, 1, 464, 4},
        {"projmatrix", 16, 1, 468, 16},
    };
    int32_t expectedIndex = 65;
    for (const Case& c : cases) {
        EXPECT_EQ(server.FindOrAddConstant(cString(c.name), c.n, c.e), expectedIndex) << c.name;
        const cRIShaderConstServer::cConstant constant = server.Constant(expectedIndex);
        EXPECT_EQ(constant.valueOffset, c.offset) << c.name;
        EXPECT_EQ(constant.floatsPerElement * constant.elements, c.floats) << c.name;
        ++expectedIndex;
    }
    EXPECT_EQ(server.GlobalBlockFloats(), 272) << "later constants leave the global block alone";
    // 484 is projmatrix's offset 468 plus its 16 floats.
    EXPECT_EQ(server.ValueStoreFloats(), 484);
}

TEST(ShaderConstServer, ConstantsAddedFromTwoThreadsAreAllListedOnce)
{
    cRIShaderConstServer server;
    server.MarkMemberOwned();
    // Each thread asks for 100 distinct names twice, so its second round only finds them; the two
    // prefixes give 200 new constants of 4 floats each.
    auto add = [&server](const char* prefix) {
        for (int i = 0; i < 200; ++i) {
            cString name;
            name.Format("%s%d", prefix, i % 100);
            server.FindOrAddConstant(name, 4, 1);
        }
    };
    std::thread game(add, "Game");
    std::thread render(add, "Render");
    game.join();
    render.join();
    EXPECT_EQ(server.ConstantCount(), 265);
    EXPECT_EQ(server.ValueStoreFloats(), 456 + 200 * 4);
}

TEST_F(D3D9DeviceTest, TheGlobalBlockIsUploadedInTwoCallsFromRegisterZero)
{
    cRIShaderConstServer server;
    server.MarkMemberOwned();
    const float time[2] = {1000.0f, 16.0f};
    server.SetGlobalValue(cRIShaderConstServer::kTime, time, 2);
    server.UploadGlobalConstants(m_device);
    EXPECT_EQ(d3d9_host::JournalOf("SetVertexShaderConstantF").size(), 1u);
    EXPECT_EQ(d3d9_host::JournalOf("SetPixelShaderConstantF").size(), 1u);
    float registers[28][4] = {};
    m_device->GetPixelShaderConstantF(0, &registers[0][0], 28);
    // Time's offset 108, divided by 4 floats per register, is register 27.
    EXPECT_EQ(registers[27][0], 1000.0f) << "Time in c27";
    EXPECT_EQ(registers[27][1], 16.0f);
    float matrix[16] = {};
    // Constant 2 was never set, so its copy from the zeroed register image reads 0.
    server.GetConstantValue(2, matrix);
    EXPECT_EQ(matrix[0], 0.0f);
}
