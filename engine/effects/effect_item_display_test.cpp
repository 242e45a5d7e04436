/*
 * Tests the display settings of an item template against a local resource manager. That manager
 * holds material resources named by the paths BuildMaterial looks up. The tests cover the choice
 * of file and preset from the flags, the blending exclusions and the alpha byte. They also cover
 * fade defaults taken from a live server and what Validate reports for a drawn item.
 */
#include "engine/effects/effect_item_display.h"

#include "engine/core/resources/resource_manager.h"
#include "engine/effects/effect_server.h"
#include "engine/effects/effect_test_support.h"
#include "engine/scene/presets/material_resource.h"

#include <gtest/gtest.h>

namespace {

class EffectItemDisplay : public testing::Test {
protected:
    // The class hierarchy is finalized once, before any case in the suite runs.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        resources.MarkMemberOwned();
        display.MarkMemberOwned();
    }
    // The resource's name is the full path that BuildMaterial passes to FindResourceByPath.
    cMaterialResource* AddMaterial(const char* name)
    {
        auto* material = static_cast<cMaterialResource*>(cClassRecord::CreateInstance(cMaterialResource::Class(), 0));
        material->SetName(cString(name));
        resources.AddResource(material);
        return material;
    }

    cResourceManager resources;
    cEffectItemBaseDisplayWrapper display;
};

TEST_F(EffectItemDisplay, BuildMaterialChoosesTheFileAndPresetFromTheFlags)
{
    // Only these three files exist, so the plain sprite case below finds no fx_sprite.mat and
    // expects a null shader. Its preset is still "DefaultPreset".
    cMaterialResource* spanOffScreen = AddMaterial("common/render/materials/effect/fx_span_offscreen.mat");
    cMaterialResource* ortho = AddMaterial("common/render/materials/effect/fx_ortho.mat");
    cMaterialResource* spriteDistort = AddMaterial("common/render/materials/effect/fx_sprite_distort.mat");
    struct Case {
        int32_t kind;
        bool offScreen, additive, luminance, soft, distort, zEnabled, lerpAnim;
        cMaterialResource* material;
        const char* preset;
    };
    // One display object is reused for every case. Each field and blending flag a case depends on
    // is set anew before each build. Ortho with Distort and kDisplayNone both expect an emptied
    // shader and an empty preset.
    const Case cases[] = {
        {kDisplaySpanCentred, true, true, false, false, false, false, false, spanOffScreen, "AdditiveSoftCenterPreset"},
        {kDisplayOrtho, true, false, false, false, false, false, false, ortho, "SoftPreset"},
        {kDisplayOrtho, false, false, true, true, false, false, true, ortho, "LuminanceSoftLerpanimPreset"},
        {kDisplaySprite, false, false, false, false, true, true, false, spriteDistort, "ZEnabledPreset"},
        {kDisplaySprite, false, false, false, false, false, false, false, nullptr, "DefaultPreset"},
        {kDisplayOrtho, false, false, false, false, true, false, false, nullptr, ""},
        {kDisplayNone, false, false, false, false, false, false, false, nullptr, ""},
    };
    for (const Case& c : cases) {
        display.SpriteSpanHack = c.kind;
        display.OffScreen = c.offScreen;
        display.SetAdditive(c.additive);
        display.SetLuminance(c.luminance);
        display.Soft = c.soft;
        display.Distort = c.distort;
        display.ZEnabled = c.zEnabled;
        display.LerpAnim = c.lerpAnim;
        display.BuildMaterial();
        EXPECT_EQ(display.ShaderResource(), c.material) << c.preset;
        // A null material must also leave the id at 0.
        EXPECT_EQ(display.ShaderId(), c.material != nullptr ? c.material->GetGlobalID() : 0u) << c.preset;
        EXPECT_STREQ(display.PresetName().CStr(), c.preset);
    }
}

TEST_F(EffectItemDisplay, BlendingFlagsExcludeEachOtherAndAlphaIsTheFourthColourByte)
{
    // Normal, set last, clears additive and luminance. Luminance set afterwards clears normal, and
    // clearing luminance again does not restore normal.
    display.SetAdditive(true);
    display.SetLuminance(true);
    display.SetNormal(true);
    EXPECT_FALSE(display.GetAdditive());
    EXPECT_FALSE(display.GetLuminance());
    display.SetLuminance(true);
    EXPECT_FALSE(display.GetNormal());
    display.SetLuminance(false);
    EXPECT_FALSE(display.GetNormal()) << "clearing clears nothing";

    display.SetAlpha(128);
    EXPECT_EQ(display.GetColor().channel[3], 128);
    // The colour's own fourth byte, 7, is replaced by the alpha already set.
    display.SetColor(cColor{{1, 2, 3, 7}});
    EXPECT_EQ(display.GetColor().channel[3], 128);
    EXPECT_EQ(display.GetColor().channel[0], 1);
}

TEST_F(EffectItemDisplay, FadeDefaultsComeFromTheServerAndValidateNamesWhatIsMissing)
{
    // The fade wrapper's constructor is expected to find this server through
    // cEffectServer::Instance while it lives.
    cEffectServer server;
    server.MarkMemberOwned();
    server.FarFadeRange = {10.0f, 20.0f};
    cEffectItemBaseFadeWrapper fade;
    fade.MarkMemberOwned();
    EXPECT_FLOAT_EQ(fade.FarFadeRange.y, 20.0f);

    // The only override turns on UsesDisplay, so Validate checks the display. With no material
    // built it stops at the shader and never mentions the texture.
    struct cDrawnItemBase : cCountingItemBase {
        bool UsesDisplay() const override { return true; }
    } drawn;
    drawn.MarkMemberOwned();
    cString problems;
    EXPECT_FALSE(drawn.Validate(problems));
    EXPECT_STREQ(problems.CStr(), "no shader set. ");
    cCountingItemBase plain;
    plain.MarkMemberOwned();
    // The same problems string is reused; the non-drawing item is expected to pass.
    EXPECT_TRUE(plain.Validate(problems));
}

}  // namespace
