/*
 * Checks, through the d3d9 host's journal of calls, that the state cache sends a device call only
 * when a request differs from its mirror, and what it sends when a bound object is unbound or
 * destroyed. Each test counts calls by name, and ClearJournal restarts those counts so that later
 * expectations see only the calls made after it. Every object a test makes holds one reference
 * that the test adds and drops itself.
 */
#include "engine/render/platform/device_state_cache.h"

#include "engine/render/platform/platform_test_fixture.h"
#include "engine/render/platform/ri_viewport.h"

class DeviceStateCacheTest : public RenderPlatformTest {
protected:
    // A 4 x 4 A8R8G8B8 texture with its device texture; the caller holds the one reference added
    // here and must Release it.
    cRITexture* Texture()
    {
        cRITextureDesc desc;
        desc.width = desc.height = 4;
        desc.format = kFormatA8R8G8B8;
        auto* texture = new cRITexture(nullptr, desc);
        texture->AddRef();
        texture->CreateDeviceTexture();
        return texture;
    }

    cRIDeviceStateCache& Cache() { return m_platform->StateCache(); }
};

TEST_F(DeviceStateCacheTest, ABindingRepeatedSendsOneCallAndADestroyedObjectIsBoundAgain)
{
    cRITexture* texture = Texture();
    Cache().SetTexture(Device(), 2, texture, texture->DeviceTexture());
    Cache().SetTexture(Device(), 2, texture, texture->DeviceTexture());
    // The second identical bind finds the mirror already holding this texture, so only the first
    // reaches the device.
    EXPECT_EQ(d3d9_host::CallCount("SetTexture"), 1u);
    // Dropping the only reference destroys the texture; the next two expectations rely on its
    // destruction unbinding it from stage 2.
    texture->Release();
    EXPECT_EQ(Cache().Texture(2), nullptr) << "the weak binding reads null";
    EXPECT_EQ(d3d9_host::CallCount("SetTexture"), 2u) << "the destroyed texture's stage gets the default";
    // The new texture may take the old one's address, but the weak binding already reads null, so
    // its bind is sent.
    cRITexture* other = Texture();
    Cache().SetTexture(Device(), 2, other, other->DeviceTexture());
    EXPECT_EQ(d3d9_host::CallCount("SetTexture"), 3u) << "a new object is never taken for the old one";
    other->Release();
}

TEST_F(DeviceStateCacheTest, UnbindHooksPutTheDefaultsWhereTheObjectWasBound)
{
    cRITexture* texture = Texture();
    for (const int stage : {2, 5})
        Cache().SetTexture(Device(), stage, texture, texture->DeviceTexture());
    d3d9_host::ClearJournal();
    Cache().UnbindTexture(Device(), texture);
    EXPECT_EQ(d3d9_host::CallCount("SetTexture"), 2u) << "stages 2 and 5 get the default texture";
    // After the unbind, stage 5 is mirrored as default, so binding null there sends nothing.
    Cache().SetTexture(Device(), 5, nullptr, nullptr);
    EXPECT_EQ(d3d9_host::CallCount("SetTexture"), 2u) << "the default is mirrored";
    texture->Release();

    // Bindings are compared by engine object, so a plain cObject with a null device buffer is
    // bound here as vertex buffer, index buffer and declaration.
    cObject& buffer = *new cObject();
    buffer.AddRef();
    Cache().SetStreamSource(Device(), 3, &buffer, nullptr, nullptr, 0, 12, 1);
    d3d9_host::ClearJournal();
    Cache().UnbindVertexBuffer(Device(), &buffer);
    ASSERT_EQ(d3d9_host::JournalOf("SetStreamSource").size(), 1u);
    EXPECT_NE(d3d9_host::JournalOf("SetStreamSource")[0].arguments.find("0, 0"), std::string::npos)
        << "the default buffer, stride 0";
    EXPECT_EQ(Cache().StreamBuffer(3), nullptr);
    // Each bind followed by its unbind sends two calls, one for the object and one for the
    // default; the counts start at the ClearJournal above.
    Cache().SetIndices(Device(), &buffer, nullptr);
    Cache().UnbindIndexBuffer(Device(), &buffer);
    Cache().SetVertexDeclaration(Device(), &buffer, nullptr);
    Cache().UnbindVertexDeclaration(Device(), &buffer);
    EXPECT_EQ(d3d9_host::CallCount("SetIndices"), 2u);
    EXPECT_EQ(d3d9_host::CallCount("SetVertexDeclaration"), 2u);
    buffer.Release();
}

TEST_F(DeviceStateCacheTest, StreamsCompareFrequencyAndBindingApart)
{
    cObject& buffer = *new cObject();
    buffer.AddRef();
    Cache().SetStreamSource(Device(), 0, &buffer, nullptr, nullptr, 0, 12, 1);
    // Same buffer, offset and stride with only a different frequency value: frequency is compared
    // apart from the binding, so only SetStreamSourceFreq is sent.
    Cache().SetStreamSource(Device(), 0, &buffer, nullptr, nullptr, 0, 12, 0x40000002u);
    EXPECT_EQ(d3d9_host::CallCount("SetStreamSource"), 1u);
    EXPECT_EQ(d3d9_host::CallCount("SetStreamSourceFreq"), 1u) << "only the frequency changed";
    Cache().SetStreamSource(Device(), 0, &buffer, nullptr, nullptr, 16, 12, 0x40000002u);
    EXPECT_EQ(d3d9_host::CallCount("SetStreamSource"), 2u) << "a new offset";
    buffer.Release();
}

TEST_F(DeviceStateCacheTest, ScissorFollowsOnlyASetViewportAndClampsIntoIt)
{
    Cache().SetScissorRect(Device(), 0, 0, 10, 10);
    EXPECT_EQ(d3d9_host::CallCount("SetScissorRect"), 0u) << "no viewport yet";
    auto* viewport = new cRIViewport();
    viewport->AddRef();
    viewport->x = 100;
    viewport->y = 50;
    viewport->width = 200;
    viewport->height = 100;
    Cache().SetViewport(Device(), viewport);
    Cache().SetViewport(Device(), viewport);
    EXPECT_EQ(d3d9_host::CallCount("SetViewport"), 1u);
    // Worked clamp: the right edge 0 + 1000 is cut to the viewport's 100 + 200 = 300, giving width
    // 300 - 100 = 200; the bottom 0 + 120 stays under 50 + 100 = 150, giving height 120 - 50 = 70;
    // the origin moves to (100, 50).
    Cache().SetScissorRect(Device(), 0, 0, 1000, 120);
    Cache().ClampScissorToViewport();
    const uint32_t expected[4] = {100, 50, 200, 70};
    EXPECT_TRUE(std::equal(expected, expected + 4, Cache().ScissorRect()));
    EXPECT_EQ(d3d9_host::CallCount("SetScissorRect"), 1u) << "the clamp changes the mirror only";
    viewport->Release();
}

TEST_F(DeviceStateCacheTest, AResetReadsTheDeviceAndForgetsTheBindings)
{
    cRITexture* texture = Texture();
    Cache().SetTexture(Device(), 0, texture, texture->DeviceTexture());
    // Set straight on the device, past the mirror, so only the reset's read can bring the value 1
    // into it.
    Device()->SetRenderState(D3DRS_CULLMODE, 1);
    Cache().ResetDeviceState(Device());
    EXPECT_EQ(Cache().RenderState(D3DRS_CULLMODE), 1u) << "read from the device";
    EXPECT_EQ(Cache().RenderState(185), 1u) << "two-sided stencil on";
    EXPECT_EQ(Cache().RenderState(206), 1u) << "separate alpha blend on";
    d3d9_host::ClearJournal();
    Cache().SetRenderState(Device(), D3DRS_CULLMODE, 1);
    EXPECT_EQ(d3d9_host::CallCount("SetRenderState"), 0u);
    Cache().SetTexture(Device(), 0, texture, texture->DeviceTexture());
    EXPECT_EQ(d3d9_host::CallCount("SetTexture"), 1u) << "bindings are sent again after a reset";
    texture->Release();
}

TEST_F(DeviceStateCacheTest, ShadersAndVertexSamplersAreMirroredByTheirObjects)
{
    cObject& variation = *new cObject();
    variation.AddRef();
    cRITexture* texture = Texture();
    for (int pass = 0; pass < 2; ++pass) {
        Cache().SetVertexShader(Device(), &variation, nullptr);
        Cache().SetPixelShader(Device(), &variation, nullptr);
        Cache().SetTexture(Device(), int32_t(D3DVERTEXTEXTURESAMPLER0) + 3, texture, texture->DeviceTexture());
    }
    EXPECT_EQ(d3d9_host::CallCount("SetVertexShader"), 1u);
    EXPECT_EQ(d3d9_host::CallCount("SetPixelShader"), 1u);
    EXPECT_EQ(d3d9_host::CallCount("SetTexture"), 1u);
    EXPECT_EQ(Cache().Texture(int32_t(D3DVERTEXTEXTURESAMPLER0) + 3), texture);
    // One past the last vertex texture sampler has no mirror slot, and no call is made for it.
    Cache().SetTexture(Device(), int32_t(D3DVERTEXTEXTURESAMPLER0) + 4, texture, texture->DeviceTexture());
    EXPECT_EQ(d3d9_host::CallCount("SetTexture"), 1u) << "no such sampler";

    d3d9_host::ClearJournal();
    // Both shader stages hold this variation's shaders, so each gets one call for no shader after
    // the ClearJournal above.
    Cache().UnbindShaderVariation(Device(), &variation);
    EXPECT_EQ(d3d9_host::CallCount("SetVertexShader"), 1u);
    EXPECT_EQ(d3d9_host::CallCount("SetPixelShader"), 1u);
    Cache().SetVertexShader(Device(), nullptr, nullptr);
    EXPECT_EQ(d3d9_host::CallCount("SetVertexShader"), 1u) << "no shader is mirrored";
    Cache().UnbindTexture(Device(), texture);
    EXPECT_EQ(d3d9_host::CallCount("SetTexture"), 1u) << "the vertex sampler gets the default";
    texture->Release();
    variation.Release();
}
