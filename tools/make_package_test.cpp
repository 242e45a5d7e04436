// make_package run on the sample sources of data/packages/ and on broken sources: the packages
// it writes load through the resource manager, and the text table translates the game's keys.

#include "engine/core/localization/localization_resource.h"
#include "engine/core/localization/localization_server.h"
#include "engine/core/lua/lua_resource.h"
#include "engine/core/resources/resource_test_env.h"
#include "engine/effects/effect_server.h"
#include "engine/effects/particle/slow_particle_base.h"
#include "engine/scene/material_loader/material_loader.h"
#include "engine/scene/presets/material_resource.h"
#include "engine/scene/texture/texture_resource.h"
#include "engine/scene/texture/three_d_texture.h"

#include <filesystem>
#include <fstream>

namespace {

class MakePackage : public ResourceTestEnv {
protected:
    // Runs the tool on the source; its exit code.
    static int Run(const std::string& source, const std::string& output)
    {
        return std::system((std::string(BRISOLT_MAKE_PACKAGE) + " '" + source + "' '" + output + "' 2>/dev/null").c_str());
    }
    static std::string Sample(const char* name) { return std::string(BRISOLT_DATA_DIR) + "/packages/" + name + ".txt"; }
    static void WriteSource(const char* name, const std::string& text) { std::ofstream(name) << text; }
};

TEST_F(MakePackage, TheCommonPackageCarriesTheTextTableOfTheGame)
{
    ASSERT_EQ(Run(Sample("common"), "exports/common_pc.exp"), 0);
    cLocalizationServer localization;
    AddPackage("common", 0, kExportGame);
    ASSERT_TRUE(Manager().LoadPackage(cString("common"), 0));
    cResource* table = Manager().FindResourceByPath(cString("Game\\Localization\\ZNT_Texts.loc"));
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->IsA(cLocalizationResource::Class()));
    struct Case {
        const char16_t* key;
        const char16_t* text;
    } cases[] = {
        {u"S_STANDARD", u"Standard"},
        {u"S_ELIMINATION", u"Elimination"},
        {u"S_TIMETRIAL", u"Time Trial"},
        {u"S_QUIT_SURE", u"Are you sure you want to quit?"},
        {u"S_KEEP_SETTINGS|# 14|", u"Keep these display settings? They revert in 14"},
    };
    for (const Case& c : cases) {
        cStringW text;
        localization.Translate(text, c.key);
        EXPECT_TRUE(text == cStringW(c.text)) << std::u16string(c.key).size();
    }
}

TEST_F(MakePackage, EverySamplePackageLoads)
{
    for (const char* name : {"cargfx", "common", "uiplatformdependent", "sound"}) {
        ASSERT_EQ(Run(Sample(name), std::string("exports/") + name + "_pc.exp"), 0) << name;
        AddPackage(name, 0, kExportGame);
        EXPECT_TRUE(Manager().LoadPackage(cString(name), 0)) << name;
    }
}

// The material scripts run through a material loader as the 3D engine's would.
TEST_F(MakePackage, TheEffectsPackageCarriesTheScreenSpaceTexturesAndMaterials)
{
    c3DMaterialLoader loader;
    loader.MarkMemberOwned();
    ASSERT_EQ(Run(Sample("effects"), "exports/effects_pc.exp"), 0);
    AddPackage("effects", 0, kExportGame);
    ASSERT_TRUE(Manager().LoadPackage(cString("effects"), 0));
    for (const char* name : {"common/render/materials/effect/fx_screenspace.mat",
                             "common/render/materials/effect/fx_waterdrop.mat",
                             "common/render/materials/effect/fx_sprite.mat"}) {
        auto* material = dynamic_cast<cMaterialResource*>(Manager().FindResource(cString(name)));
        ASSERT_NE(material, nullptr) << name;
        const c3DMaterialDesc& desc = material->Desc();
        EXPECT_EQ(desc.name, cString(name));
        EXPECT_EQ(desc.passCount, 1) << name;
        ASSERT_EQ(desc.samplerCount, 1) << name;
        EXPECT_EQ(desc.samplers[0].name, cString("Diffuse")) << name;
    }
    const struct {
        const char* name;
        uint32_t size;
    } textures[] = {{"common/render/textures/effect/dirt_brownpatch.dds", 32},
                    {"common/render/textures/effect/waterdrop.dds", 16},
                    {"common/render/textures/effect/spark.dds", 8}};
    for (const auto& t : textures) {
        auto* texture = dynamic_cast<cTextureResource*>(Manager().FindResource(cString(t.name)));
        ASSERT_NE(texture, nullptr) << t.name;
        ASSERT_NE(texture->Texture(), nullptr) << t.name;
        EXPECT_EQ(texture->Texture()->Desc().width, t.size) << t.name;
        EXPECT_EQ(texture->Texture()->Desc().height, t.size) << t.name;
    }
}

// The effects that the game's events play, found by the names the game gives them, with the
// textures they name and the sprite material their display settings choose (its material is
// made only where a 3D engine runs).
TEST_F(MakePackage, TheEffectsPackageCarriesTheGamesEffects)
{
    c3DMaterialLoader loader;
    loader.MarkMemberOwned();
    ASSERT_EQ(Run(Sample("effects"), "exports/effects_pc.exp"), 0);
    AddPackage("effects", 0, kExportGame);
    ASSERT_TRUE(Manager().LoadPackage(cString("effects"), 0));
    for (const char* name : {"Game\\Effects\\Exploding_Barrel.fxb", "game/effects/water_barrel.fxb",
                             "game/effects/oil_barrel.fxb", "game/effects/metal_sparks.fxb",
                             "game/effects/stone_sparks.fxb", "game/effects/gum_sparks.fxb",
                             "game/effects/wheel_dirt.fxb"}) {
        cEffectBase* effect = cEffectServer::FindTemplate(cString(name));
        ASSERT_NE(effect, nullptr) << name;
        ASSERT_GE(effect->Items().Count(), 1) << name;
        for (int32_t i = 0; i < effect->Items().Count(); ++i) {
            const cEffectItemBase* item = effect->Items()[i];
            EXPECT_NE(item->DisplayWrapper.Shader.object, nullptr) << name;
            ASSERT_TRUE(item->IsA(cSlowParticleBase::Class())) << name;
            EXPECT_NE(item->DisplayWrapper.Texture.object, nullptr) << name;
        }
    }
    const cEffectBase* dust = cEffectServer::FindTemplate(cString("game/effects/wheel_dirt.fxb"));
    EXPECT_TRUE(static_cast<const cSlowParticleBase*>(dust->Items()[0])->IsEndlessEmission()) << "a loop";
}

TEST_F(MakePackage, ScriptsKeepTheirBytesUnderLowerCasedNames)
{
    std::filesystem::create_directories("src/menu");
    std::ofstream("src/menu/Page.lua") << "x = 1\n";
    WriteSource("src/pack.txt", "# a script\n\nlua Game\\Script\\Menu\\Page.lua menu/Page.lua\n");
    ASSERT_EQ(Run("src/pack.txt", "exports/pack_pc.exp"), 0);
    AddPackage("pack", 0, kExportGame);
    ASSERT_TRUE(Manager().LoadPackage(cString("pack"), 0));
    cResource* script = Manager().FindResource(cString("game/script/menu/page.lua"));
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(script->IsA(cLuaResource::Class()));
    EXPECT_EQ(static_cast<cLuaResource*>(script)->GetStream().GetBytes().GetLength(), 6);
}

TEST_F(MakePackage, ABrokenSourceWritesNothing)
{
    const char* sources[] = {
        "lua a.lua missing.lua\n",
        "texture white.dds 8 8 fffffff\n",
        "texture white.dds 0 8 ffffffff\n",
        "loc texts.loc missing.txt\n",
        "sprite a.dds\n",
        "lua onlyaname.lua\n",
        "material a.mat missing.mat\n",
        "texture spot.dds 8 8 ffffffff square\n",
        "effect a.fxb missing.fxb\n",
        "effect a.fxb broken.txt\n",
        "sound sound/a.ogg\n",
        "sound sound/smpdesc.smpdesc Volume = 1\n",
        "sound sound/smpdesc.smpdesc Streaming\n",
        "sound sound/hits.grpdesc Items = sound/a.wav\n",
    };
    for (const char* source : sources) {
        WriteSource("broken.txt", source);
        EXPECT_NE(Run("broken.txt", "exports/broken_pc.exp"), 0) << source;
        EXPECT_FALSE(std::filesystem::exists("exports/broken_pc.exp")) << source;
        EXPECT_FALSE(std::filesystem::exists("exports/broken_pc.exp.tmp")) << source;
    }
    WriteSource("texts.txt", "title Not a text line\n");
    WriteSource("broken.txt", "loc texts.loc texts.txt\n");
    EXPECT_NE(Run("broken.txt", "exports/broken_pc.exp"), 0);
    EXPECT_FALSE(std::filesystem::exists("exports/broken_pc.exp"));
}

}  // namespace
