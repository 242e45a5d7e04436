#include "engine/render/programs/program_registry.h"

#include "engine/core/resources/resource_test_env.h"
#include "engine/render/platform/platform_test_fixture.h"
#include "engine/render/programs/ri_shader.h"
#include "engine/render/programs/shader_manager.h"
#include "engine/render/shaders/shader_resource.h"

class ProgramRegistryTest : public ResourceTestEnv {
protected:
    void SetUp() override
    {
        ResourceTestEnv::SetUp();
        d3d9_host::ResetHost();
        m_platform = new cRIPlatformWDX9();
        ASSERT_TRUE(m_platform->CreateDevice(WindowContextDesc("Main")));
    }

    void TearDown() override
    {
        delete m_platform;
        ResourceTestEnv::TearDown();
    }

    cShaderResource* AddShader(const char* name, const char* source)
    {
        auto* resource = new cShaderResource();
        resource->SetName(cString(name));
        resource->SourceText = source;
        Manager().AddResource(resource);
        return resource;
    }

    cRIPlatformWDX9* m_platform = nullptr;
};

TEST_F(ProgramRegistryTest, OneProgramPerFileAndFunctionWhileItLives)
{
    AddShader("common/render/shaders/car.hlsl", "");
    const cString file("common/render/shaders/car.hlsl");
    cRIVertexProgram* first = CreateVertexProgram(*m_platform, file, cString("vpmain"));
    ASSERT_NE(first, nullptr);
    cRIVertexProgram* again = CreateVertexProgram(*m_platform, file, cString("vpmain"));
    EXPECT_EQ(again, first);
    cRIVertexProgram* other = CreateVertexProgram(*m_platform, file, cString("vpother"));
    EXPECT_NE(other, first);
    cRIFragmentProgram* fragment = CreateFragmentProgram(*m_platform, file, cString("vpmain"));
    ASSERT_NE(fragment, nullptr) << "the fragment map is its own";
    EXPECT_EQ(m_platform->Registry().vertexPrograms.Count(), 2);
    EXPECT_EQ(CreateFragmentProgram(*m_platform, cString("missing.hlsl"), cString("fpmain")), nullptr);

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
    cRIShaderManagerDX9 manager;
    cRIVertexProgram* program = CreateVertexProgram(*m_platform, cString("common/render/shaders/car.hlsl"), cString("vpmain"));
    manager.IncludeHandler().SetCurrentShader(program);
    const void* data = nullptr;
    UINT bytes = 0;
    EXPECT_EQ(manager.IncludeHandler().Open(0, "Common\\Render\\Shaders\\Lighting.hlsl", nullptr, &data, &bytes), 0);
    EXPECT_EQ(bytes, 13u);
    EXPECT_EQ(std::string(static_cast<const char*>(data), bytes), "float4 Light;");
    EXPECT_EQ(program->IncludeCount(), 1);
    EXPECT_EQ(manager.IncludeHandler().Open(0, "common/render/shaders/empty.hlsl", nullptr, &data, &bytes), 1);
    EXPECT_EQ(manager.IncludeHandler().Open(0, "common/render/shaders/none.hlsl", nullptr, &data, &bytes), 1);
    EXPECT_EQ(manager.IncludeHandler().Close(data), 0);
    program->Release();
}
