/*
 * Checks the diagnostic resources made by the platform fixture: the three error textures exist
 * with the expected kind, flags and size and are registered by name; "ErrorColor" stays within 0
 * to 127/255 with alpha 1 and is rewritten by Present; mip-visualisation textures are cached by
 * size, with each level one solid colour. Colours are read back from the shader constant server
 * made in SetUp.
 */
#include "engine/render/platform/diagnostic_resources.h"

#include "engine/render/platform/platform_test_fixture.h"
#include "engine/render/shaders/shader_const_server.h"

#include <cstring>

namespace {

class DiagnosticResourcesTest : public RenderPlatformWithDiagnosticsTest {
protected:
    void SetUp() override
    {
        RenderPlatformWithDiagnosticsTest::SetUp();
        // The colour checks read "ErrorColor" from this server, so they rely on it being the one
        // WriteErrorColor reaches through Current.
        m_constants = new cRIShaderConstServer();
        m_constants->AddRef();
        m_resources = cRIDiagnosticResources::Current();
        ASSERT_NE(m_resources, nullptr);
    }

    void TearDown() override
    {
        m_constants->Release();
        RenderPlatformWithDiagnosticsTest::TearDown();
    }

    void ErrorColor(float colour[4])
    {
        // Read into a 16-float buffer, of which only the first four values, the colour, are kept.
        float value[16];
        m_constants->GetConstantValue(m_constants->FindOrAddConstant(cString("ErrorColor"), 4, 1), value);
        std::memcpy(colour, value, 4 * sizeof(float));
    }

    cRIShaderConstServer* m_constants = nullptr;
    cRIDiagnosticResources* m_resources = nullptr;
};

}  // namespace

TEST_F(DiagnosticResourcesTest, ErrorTexturesAreMadeAndNamed)
{
    EXPECT_EQ(cRIDiagnosticResources::Current(), m_resources);
    const struct {
        const char* name;
        cRITexture* texture;
        int32_t kind;
        uint32_t flags;
    } cases[] = {{"ErrorTexture2D", m_resources->ErrorTexture2D(), 2, 9},
                 {"ErrorTextureCube", m_resources->ErrorTextureCube(), 4, 15},
                 {"ErrorTexture3D", m_resources->ErrorTexture3D(), 3, 15}};
    for (const auto& c : cases) {
        ASSERT_NE(c.texture, nullptr) << c.name;
        EXPECT_EQ(m_platform->FindNamedTexture(c.name), c.texture) << c.name;
        EXPECT_EQ(c.texture->Desc().kind, c.kind) << c.name;
        EXPECT_EQ(c.texture->Desc().flags, c.flags) << c.name;
        EXPECT_EQ(c.texture->Desc().width, 1) << c.name;
        EXPECT_NE(c.texture->DeviceTexture(), nullptr) << c.name;
    }
}

TEST_F(DiagnosticResourcesTest, ErrorColorPulsesBelowHalfIntensity)
{
    float colour[4];
    // Times spread across the sines' cycles, plus a large one; every channel must stay in range at
    // each.
    for (double t : {0.0, 392.7, 1000.0, 1570.8, 224.4, 314.16, 123456.0}) {
        cRIDiagnosticResources::WriteErrorColor(t);
        ErrorColor(colour);
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_GE(colour[channel], 0.0f) << t;
            EXPECT_LE(colour[channel], 127.0f / 255.0f) << t;
        }
        EXPECT_EQ(colour[3], 1.0f);
    }
    cRIDiagnosticResources::WriteErrorColor(392.7);   // sin(0.004 t) = 1: red at its top
    ErrorColor(colour);
    EXPECT_FLOAT_EQ(colour[0], 127.0f / 255.0f);
    cRIDiagnosticResources::WriteErrorColor(0);       // sin 0: (128 >> 1) & 0x7F = 64
    ErrorColor(colour);
    EXPECT_FLOAT_EQ(colour[1], 64.0f / 255.0f);

    // Present writes it again from the engine time.
    const float stale[4] = {9, 9, 9, 9};
    // A value above the range, so a reading within range after Present shows that Present wrote
    // the colour again.
    m_constants->SetGlobalValue(m_constants->FindOrAddConstant(cString("ErrorColor"), 4, 1), stale, 4);
    m_platform->Present();
    ErrorColor(colour);
    EXPECT_LE(colour[0], 127.0f / 255.0f);
}

TEST_F(DiagnosticResourcesTest, MipMapTexturesAreCachedBySizeWithSolidLevels)
{
    cRITexture* texture = m_resources->GetMipMapTexture(16, 16);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(m_resources->GetMipMapTexture(16, 16), texture);
    EXPECT_NE(m_resources->GetMipMapTexture(32, 16), texture);
    // A side of 15 or less gets no texture, whichever side it is.
    EXPECT_EQ(m_resources->GetMipMapTexture(15, 256), nullptr);
    EXPECT_EQ(m_resources->GetMipMapTexture(256, 15), nullptr);
    // 16 is the DXT1 format value these textures are made with.
    EXPECT_EQ(texture->Desc().format, 16);
    EXPECT_EQ(texture->Desc().levelCount, cRIDiagnosticResources::kMipLevels);
    D3DSURFACE_DESC last{};
    ASSERT_EQ(static_cast<IDirect3DTexture9*>(texture->DeviceTexture())->GetLevelDesc(4, &last), S_OK);
    EXPECT_EQ(last.Width, 1u) << "level 4 of 16 x 16 is one texel (one block)";
    EXPECT_EQ(last.Height, 1u);

    const uint16_t colours[5] = {0xF800, 0xF81F, 0xFD20, 0xFFE0, 0x07E0};
    for (int32_t level = 0; level < cRIDiagnosticResources::kMipLevels; ++level) {
        const cRILockedRect locked = texture->LockRect(level, nullptr, D3DLOCK_READONLY);
        ASSERT_NE(locked.data, nullptr) << level;
        // The first 8 bytes are the first block: two end colours, then index bits that must be 0.
        uint16_t block[4];
        std::memcpy(block, locked.data, sizeof(block));
        EXPECT_EQ(block[0], colours[level]) << level;
        EXPECT_EQ(block[1], colours[level]) << level;
        EXPECT_EQ(block[2], 0) << level;
        EXPECT_EQ(block[3], 0) << level;
        texture->Unlock(level);
    }
}
