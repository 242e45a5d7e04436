#pragma once
// Tests of the render platform: a fresh recording host and a platform whose device is made for
// a 1280 x 720 windowed description, without a window manager; at the end no device object of
// any kind is left. The device starts bare, so that tests count only the objects they make: the
// diagnostic resources made with it are dropped, unless the fixture keeps them.

#include "engine/render/platform/diagnostic_resources.h"
#include "engine/render/platform/platform.h"
#include "engine/render/platform/texture_formats.h"
#include "host/d3d9/d3d9_faults.h"
#include "host/d3d9/d3d9_host.h"
#include "host/d3d9/d3d9_journal.h"
#include "host/d3d9/d3d9_strict.h"

#include <gtest/gtest.h>

inline c3DContextDesc WindowContextDesc(const char* name, int32_t width = 1280, int32_t height = 720)
{
    c3DContextDesc desc = c3DContextDesc::ForWindow(width, height, nullptr);
    desc.name = name;
    return desc;
}

class RenderPlatformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        d3d9_host::ResetHost();
        m_platform = new cRIPlatformWDX9();
        ASSERT_NE(m_platform, nullptr);
        m_platform->SetFlags(kObjectInitialised);
        ASSERT_TRUE(m_platform->CreateDevice(WindowContextDesc("Main")));
        if (!m_keepDiagnostics)
            DropDiagnostics();
        d3d9_host::ClearJournal();
    }

    void TearDown() override
    {
        delete m_platform;
        for (int kind = 0; kind < int(eD3D9Kind::Count); ++kind)
            EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind(kind)), 0) << "objects of kind " << kind << " still live";
        EXPECT_TRUE(d3d9_host::Errors().empty()) << d3d9_host::Errors().front();
        d3d9_host::ResetHost();
    }

    IDirect3DDevice9* Device() const { return m_platform->Device(); }

    void DropDiagnostics()
    {
        if (cRIDiagnosticResources* diagnostics = cRIDiagnosticResources::Of(*m_platform)) {
            diagnostics->ReleaseTextures();
            diagnostics->Release();
        }
        cArray<cRINamedTexture>& named = m_platform->Registry().namedTextures;
        for (const cRINamedTexture& entry : named)
            entry.texture->Release();
        named.Clear();
    }

    cRIPlatformWDX9* m_platform = nullptr;
    bool m_keepDiagnostics = false;
};

// The platform as the device makes it, with its error textures registered by name.
class RenderPlatformWithDiagnosticsTest : public RenderPlatformTest {
protected:
    RenderPlatformWithDiagnosticsTest() { m_keepDiagnostics = true; }
};
