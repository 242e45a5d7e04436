#include "engine/scene/renderer/renderer_interface.h"

#include "engine/scene/presets/material_preset.h"
#include "engine/scene/texture/three_d_texture.h"

#include <gtest/gtest.h>

namespace {

class Renderer : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
    void SetUp() override
    {
        renderer->AddRef();
        renderer->Init();
    }
    void TearDown() override { renderer->Release(); }

    c3DRendererResourceArgs Args(const char* name, int32_t width, int32_t height, uint32_t flags = 0)
    {
        c3DRendererResourceArgs args;
        args.name = name;
        args.baseName = "null";
        args.width = width;
        args.height = height;
        args.format = 1;
        args.flags = flags;
        return args;
    }

    c3DRendererImplCPP* renderer = new c3DRendererImplCPP();
};

}  // namespace

TEST_F(Renderer, InitialiseStartsTheDeclarePhaseWithTheDefaultLayer)
{
    EXPECT_EQ(renderer->Phase(), kRendererPhaseDeclare);
    EXPECT_TRUE(renderer->Mapper()->IsA(c3DRendererFunctionMapperDeclare::Class()));
    ASSERT_EQ(renderer->LayerFiles().size(), 1u);
    EXPECT_STREQ(renderer->LayerFiles()[0].CStr(), "default.layer");
    EXPECT_EQ(renderer->ViewCount(), 0);
    renderer->SetPhase(kRendererPhaseRun);
    EXPECT_TRUE(renderer->Mapper()->IsA(c3DRendererFunctionMapperRun::Class()));
}

TEST_F(Renderer, ANameDeclaredTwiceKeepsOneDeclarationWithTheSecondValues)
{
    renderer->Mapper()->Texture(Args("SceneTexture", 64, 64));
    renderer->Mapper()->Texture(Args("SceneTexture", 128, 32));
    EXPECT_EQ(renderer->Resources().Count(), 1);
    const c3DRendererResourceDecl* declaration = renderer->FindResource("SceneTexture");
    ASSERT_NE(declaration, nullptr);
    EXPECT_EQ(declaration->width, 128);
    EXPECT_EQ(declaration->height, 32);
    EXPECT_EQ(declaration->flags & 3u, 3u) << "bits 0 and 1 are always set";
    EXPECT_EQ(renderer->FindResource("scenetexture"), nullptr) << "names compare by bytes";
}

TEST_F(Renderer, AScreenRelativeDeclarationRecordsItsSizeAsDivisorsAndAllocatesFromTheOutput)
{
    renderer->Mapper()->Texture(Args("HalfTexture", 2, 2, kRendererResourceScreenRelative));
    c3DRendererResourceArgs view = Args("HalfRTView", 0, 0);
    view.baseName = "HalfTexture";
    view.extraWord = 7;
    renderer->Mapper()->RenderTargetView(view);
    const c3DRendererResourceDecl* declaration = renderer->FindResource("HalfTexture");
    EXPECT_EQ(declaration->widthDivisor, 2);
    EXPECT_EQ(declaration->heightDivisor, 2);
    EXPECT_EQ(declaration->extraWord, 7u) << "a view writes its extra word into its base texture";
    EXPECT_EQ(renderer->FindResource("HalfRTView")->kind, kRendererResourceRenderTargetView);

    renderer->SetPhase(kRendererPhaseAllocate);
    static_cast<c3DRendererFunctionMapperAllocate*>(renderer->Mapper())->SetOutputSize(1281, 720);
    renderer->Mapper()->RenderTargetView(view);
    auto* texture = static_cast<c3DTexture*>(renderer->FindResource("HalfTexture")->object);
    ASSERT_NE(texture, nullptr) << "the view's base texture is allocated first";
    EXPECT_EQ(texture->Desc().width, 641);
    EXPECT_EQ(texture->Desc().height, 360);
    EXPECT_EQ(texture->Desc().userWords[0], 7u);
    EXPECT_EQ(renderer->Names().Find("HalfTexture"), texture);
}

TEST_F(Renderer, TheInterfaceMapperAcceptsEveryCallWithoutEffect)
{
    c3DRendererFunctionMapperInterface empty(renderer);
    empty.Texture(Args("A", 1, 1));
    empty.RenderTargetView(Args("B", 1, 1));
    empty.DepthStencilView(Args("C", 1, 1));
    EXPECT_EQ(renderer->Resources().Count(), 0);
}

TEST_F(Renderer, TheSplitScreenLayoutReachesThePresets)
{
    renderer->SetSplitScreenLayout(3);
    EXPECT_EQ(SplitScreenLayout(), 3);
    renderer->SetSplitScreenLayout(0);
}
