/*
 * Two gtest fixtures for shader program tests. ProgramsTest extends the render platform fixture
 * with a constant server, a shader manager and one held shader resource. Tests fill that
 * resource's variation table with generated byte code by key, and MakeProgram builds programs over
 * it. ProgramResourcesTest instead starts a resource environment, resets the D3D9 host and creates
 * a platform with a device, so programs come from the registry over resources added to the
 * resource manager. Each TearDown deletes what SetUp made in reverse order before calling its
 * base.
 */
#pragma once
// Tests of shader programs: the platform fixture with a constant server, a shader manager and a
// shader resource that tests fill with byte code under their keys.

#include "engine/core/resources/resource_test_env.h"
#include "engine/render/materials/ri_material.h"
#include "engine/render/platform/platform_test_fixture.h"
#include "engine/render/programs/ri_shader.h"
#include "engine/render/programs/shader_manager.h"
#include "engine/render/shaders/shader_const_server.h"
#include "engine/render/shaders/shader_resource.h"
#include "tests/support/shader_bytecode_writer.h"

#include <string>
#include <vector>

class ProgramsTest : public RenderPlatformTest {
protected:
    void SetUp() override
    {
        RenderPlatformTest::SetUp();
        m_server = new cRIShaderConstServer();
        m_manager = new cRIShaderManagerDX9();
        m_resource = new cShaderResource();
        // Programs keep only a weak pointer to their resource, so this fixture reference is what
        // holds the resource for the test.
        m_resource->AddRef();
    }

    void TearDown() override
    {
        m_resource->Release();
        delete m_manager;
        delete m_server;
        RenderPlatformTest::TearDown();
    }

    // Byte code with these constants stored under `key`.
    void Store(const std::string& key, eShaderKind kind, const std::vector<cShaderConstantSpec>& constants)
    {
        std::vector<uint8_t> code;
        std::string error;
        // A failed ASSERT inside this void helper returns only from Store. The calling test goes
        // on unless it checks for a fatal failure.
        ASSERT_TRUE(WriteShaderByteCode(kind, constants, &code, &error)) << error;
        StoreBytes(key, code);
    }

    void StoreBytes(const std::string& key, const std::vector<uint8_t>& bytes)
    {
        // The raw bytes go into the variation table under the key. The test fails here when Add
        // reports false.
        ASSERT_TRUE(m_resource->MutableVariations().Add(cString(key.c_str()), bytes.data(), uint32_t(bytes.size())));
    }

    template <typename Program>
    Program* MakeProgram(const char* function)
    {
        // Every program made here shares one file name, so programs differ only by function. The
        // caller owns the single reference added.
        auto* program = new Program(cString("common/render/shaders/test.hlsl"), cString(function), m_resource);
        program->AddRef();
        return program;
    }

    cRIShaderConstServer* m_server = nullptr;
    cRIShaderManagerDX9* m_manager = nullptr;
    cShaderResource* m_resource = nullptr;
};

// Programs over loaded shader files: a resource manager, the platform, a constant server and a
// shader manager.
class ProgramResourcesTest : public ResourceTestEnv {
protected:
    void SetUp() override
    {
        ResourceTestEnv::SetUp();
        // The host state is reset before the device is created, so each test starts from a fresh
        // host.
        d3d9_host::ResetHost();
        m_platform = new cRIPlatformWDX9();
        // A failed device creation stops the test in SetUp, before any program can be created
        // through the platform registry.
        ASSERT_TRUE(m_platform->CreateDevice(WindowContextDesc("Main")));
        m_server = new cRIShaderConstServer();
        m_manager = new cRIShaderManagerDX9();
    }

    void TearDown() override
    {
        delete m_manager;
        delete m_server;
        delete m_platform;
        ResourceTestEnv::TearDown();
    }

    cShaderResource* AddShader(const char* name, const char* source = "")
    {
        auto* resource = new cShaderResource();
        resource->SetName(cString(name));
        resource->SourceText = source;
        // Registering by name lets the registry's FindResourceByName and the include handler find
        // the resource.
        Manager().AddResource(resource);
        return resource;
    }

    cRIPlatformWDX9* m_platform = nullptr;
    cRIShaderConstServer* m_server = nullptr;
    cRIShaderManagerDX9* m_manager = nullptr;
};
