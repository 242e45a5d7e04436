/*
 * Tests the program registry and the shader manager's include handler over shader resources added
 * to the resource manager. The first test checks that each map is keyed by file and main function,
 * that a missing file gives null, and that releasing all references empties both maps. The second
 * test opens includes for a current program and checks the returned bytes, the program's include
 * list and include map, and the failure code for empty and absent files.
 */
#include "engine/render/programs/program_registry.h"

#include "engine/render/programs/programs_test_fixture.h"

using ProgramRegistryTest = ProgramResourcesTest;

TEST_F(ProgramRegistryTest, OneProgramPerFileAndFunctionWhileItLives)
{
    AddShader("common/render/shaders/car.hlsl", "");
    const cString file("common/render/shaders/car.hlsl");
    // Each successful Create adds a reference, so first and again end up as one object with two
    // caller references.
    cRIVertexProgram* first = CreateVertexProgram(*m_platform, file, cString("vpmain"));
    ASSERT_NE(first, nullptr);
    cRIVertexProgram* again = CreateVertexProgram(*m_platform, file, cString("vpmain"));
    EXPECT_EQ(again, first);
    cRIVertexProgram* other = CreateVertexProgram(*m_platform, file, cString("vpother"));
    EXPECT_NE(other, first);
    // Same file and function as the vertex program, but the fragment map is separate, so a new
    // program is made.
    cRIFragmentProgram* fragment = CreateFragmentProgram(*m_platform, file, cString("vpmain"));
    ASSERT_NE(fragment, nullptr) << "the fragment map is its own";
    // The two entries are vpmain and vpother. The fragment program lives in the other map.
    EXPECT_EQ(m_platform->Registry().vertexPrograms.Count(), 2);
    EXPECT_EQ(CreateFragmentProgram(*m_platform, cString("missing.hlsl"), cString("fpmain")), nullptr);

    // Four releases match four creations. The shared program is released twice, once for each
    // reference it handed out.
    first->Release();
    again->Release();
    other->Release();
    fragment->Release();
    EXPECT_EQ(m_platform->Registry().vertexPrograms.Count(), 0) << "destroyed programs leave the map";
    EXPECT_EQ(m_platform->Registry().fragmentPrograms.Count(), 0);
}

TEST_F(ProgramRegistryTest, IncludeHandlerServesSourcesAndFailsForMissingOrEmptyOnes)
{
    AddShader("common/render/shaders/lighting.hlsl", "float4 Light;");
    AddShader("common/render/shaders/empty.hlsl", "");
    AddShader("common/render/shaders/car.hlsl", "");
    cRIShaderManagerDX9& manager = *m_manager;
    cRIVertexProgram* program = CreateVertexProgram(*m_platform, cString("common/render/shaders/car.hlsl"), cString("vpmain"));
    manager.IncludeHandler().SetCurrentShader(program);
    const void* data = nullptr;
    UINT bytes = 0;
    // The path differs from the added name in letter case and slash direction and still resolves.
    // 0 reports success.
    EXPECT_EQ(manager.IncludeHandler().Open(0, "Common\\Render\\Shaders\\Lighting.hlsl", nullptr, &data, &bytes), 0);
    // 13 is the length of the stored source text, with no terminator counted.
    EXPECT_EQ(bytes, 13u);
    EXPECT_EQ(std::string(static_cast<const char*>(data), bytes), "float4 Light;");
    EXPECT_EQ(program->IncludeCount(), 1);
    // The test finds the include under a single space as its function name.
    cRIShader* lighting = program->FindIncludeRef(cString("Common\\Render\\Shaders\\Lighting.hlsl"), cString(" "));
    ASSERT_NE(lighting, nullptr) << "the included file's shaders enter the include map";
    EXPECT_EQ(program->IncludeRefCount(), 1);
    EXPECT_EQ(manager.IncludeHandler().Open(0, "Common\\Render\\Shaders\\Lighting.hlsl", nullptr, &data, &bytes), 0);
    EXPECT_EQ(program->IncludeCount(), 2) << "the list appends on every include";
    EXPECT_EQ(program->IncludeRefCount(), 1) << "the map keeps one entry per shader";
    // 1 is the failure code. An empty source fails just as an absent file does.
    EXPECT_EQ(manager.IncludeHandler().Open(0, "common/render/shaders/empty.hlsl", nullptr, &data, &bytes), 1);
    EXPECT_EQ(manager.IncludeHandler().Open(0, "common/render/shaders/none.hlsl", nullptr, &data, &bytes), 1);
    EXPECT_EQ(manager.IncludeHandler().Close(data), 0);
    program->Release();
}
