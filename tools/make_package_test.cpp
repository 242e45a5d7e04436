// make_package run on the sample sources of data/packages/ and on broken sources: the packages
// it writes load through the resource manager, and the text table translates the game's keys.

#include "engine/core/localization/localization_resource.h"
#include "engine/core/localization/localization_server.h"
#include "engine/core/lua/lua_resource.h"
#include "engine/core/object/global_object.h"
#include "engine/core/resources/resource_test_env.h"
#include "engine/effects/camera_dirt.h"
#include "engine/effects/camera_shake.h"
#include "engine/effects/effect_server.h"
#include "engine/effects/particle/particle_display.h"
#include "engine/effects/particle/particle_pos.h"
#include "engine/effects/particle/slow_particle_base.h"
#include "engine/effects/sound_effect_item.h"
#include "engine/effects/trace_line.h"
#include "engine/render/programs/variation_key.h"
#include "engine/render/shaders/shader_resource.h"
#include "engine/scene/resources/font_resource.h"
#include "engine/scene/material_loader/material_loader.h"
#include "engine/scene/presets/material_resource.h"
#include "engine/scene/texture/texture_resource.h"
#include "engine/scene/texture/three_d_texture.h"
#include "engine/world/texture_changer/texture_changer_resource.h"
#include "host/d3d9/d3dx9.h"
#include "host/d3d9/shader_bytecode.h"
#include "tests/support/built_once.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Runs the make_package binary as a child process, either on the sample sources under the data
// directory or on source files the tests write into the working directory. It then registers the
// written package with the test environment's resource manager and checks what loads. BuildSample
// goes through a shared builder, so each sample is built once per program, while Run builds again
// on every call. Each test builds first, then calls AddPackage and LoadPackage before any lookup.
// Output always goes to exports/NAME_pc.exp, and NAME is the name later given to AddPackage.
class MakePackage : public ResourceTestEnv {
protected:
    // Runs the tool on the source; its exit code.
    static int Run(const std::string& source, const std::string& output)
    {
        // Both paths are single-quoted for the shell and stderr is discarded, so a failing source
        // only shows up as a nonzero status. The tests compare the raw std::system status only
        // with zero.
        return std::system((std::string(BRISOLT_MAKE_PACKAGE) + " '" + source + "' '" + output + "' 2>/dev/null").c_str());
    }
    // Puts the sample package of data/packages/NAME.txt at exports/NAME_pc.exp, built once per
    // program; the tool's exit status.
    static int BuildSample(const std::string& name)
    {
        // The output path follows the same exports/NAME_pc.exp pattern the Run-based tests use, so
        // AddPackage(NAME) finds it either way.
        return cBuiltOnce::Get().Place(BRISOLT_MAKE_PACKAGE, std::string(BRISOLT_DATA_DIR) + "/packages/" + name + ".txt",
                                       "exports/" + name + "_pc.exp");
    }
    // The temporary stream truncates any earlier file and closes at the end of the statement, so
    // the text is complete on disk before the tool runs; the broken-source loop relies on this
    // when it rewrites broken.txt.
    static void WriteSource(const char* name, const std::string& text) { std::ofstream(name) << text; }
};

TEST_F(MakePackage, TheCommonPackageCarriesTheTextTableOfTheGame)
{
    ASSERT_EQ(BuildSample("common"), 0);
    // Translate is called on this server directly once the package has loaded, so it must exist
    // before LoadPackage runs.
    cLocalizationServer localization;
    c3DMaterialLoader loader;   // the sample models' material
    loader.MarkMemberOwned();
    AddPackage("common", 0, kExportGame);
    ASSERT_TRUE(Manager().LoadPackage(cString("common"), 0));
    // The table is looked up by its backslashed, mixed-case game path through FindResourceByPath,
    // not by the lower-cased form FindResource is given elsewhere.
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
        // A failing case is reported by its key's length only, e.g. 10 for S_STANDARD.
        EXPECT_TRUE(text == cStringW(c.text)) << std::u16string(c.key).size();
    }
}

TEST_F(MakePackage, EverySamplePackageLoads)
{
    c3DMaterialLoader loader;   // package "common" carries a material
    loader.MarkMemberOwned();
    // All five packages are added to the same manager in this order; a build failure stops the
    // test, while a failed load is reported and the loop goes on.
    for (const char* name : {"cargfx", "common", "uiplatformdependent", "sound", "car_lightning_skins"}) {
        ASSERT_EQ(BuildSample(name), 0) << name;
        AddPackage(name, 0, kExportGame);
        EXPECT_TRUE(Manager().LoadPackage(cString(name), 0)) << name;
    }
}

// The 2D bridge loads "vpmain" and "fpmain" of each gui file; the stand-in takes their byte code.
TEST_F(MakePackage, TheShadersPackageCarriesTheGuiProgramsOfThe2DBridge)
{
    // Shader packages are added with kExportStatic, unlike the game packages elsewhere, which use
    // kExportGame.
    ASSERT_EQ(BuildSample("shaders"), 0);
    AddPackage("shaders", 0, kExportStatic);
    ASSERT_TRUE(Manager().LoadPackage(cString("shaders"), 0));
    const struct {
        const char* file;
        const char* parameter;  // the first of the file's own pixel constants, at c69
    } files[] = {{"gui_sf_color", nullptr},           {"gui_sf_bitmap", nullptr},
                 {"gui_font", nullptr},               {"gui_texturedebug", "GridDivider"},
                 {"gui_property", "LightColor"},      {"gui_circlefader", "Center"},
                 {"gui_circlebitmapfader", "Center"}};
    for (const auto& f : files) {
        const std::string name = std::string("common/render/shaders/gui/nosf/") + f.file + ".hlsl";
        auto* shader = dynamic_cast<cShaderResource*>(Manager().FindResource(cString(name.c_str())));
        ASSERT_NE(shader, nullptr) << name;
        // Exactly two variations per gui file: one for vpmain and one for fpmain.
        ASSERT_EQ(shader->Variations().Count(), 2) << name;
        for (const char* entry : {"vpmain", "fpmain"}) {
            // Variation keys are the file name, entry and ".bin", e.g. gui_font_vpmain.bin.
            const std::string key = std::string(f.file) + "_" + entry + ".bin";
            const int32_t found = shader->FindVariation(cString(key.c_str()));
            ASSERT_GE(found, 0) << key;
            const auto& variation = shader->Variations()[found];
            cShaderByteCode code{};
            ASSERT_TRUE(ParseShaderByteCode(variation.byteCode, variation.size, &code)) << key;
            // The stage is taken from the entry's first letter, so "vpmain" is checked as a vertex
            // program and "fpmain" as a pixel program.
            const bool vertex = entry[0] == 'v';
            EXPECT_EQ(code.version, vertex ? kVertexShaderVersionToken : kPixelShaderVersionToken) << key;
            ASSERT_FALSE(code.constants.empty()) << key;
            // Every program's first constant is fixed by its stage: WorldMatrices for vertex,
            // ObjectColor for pixel.
            EXPECT_EQ(code.constants[0].name, vertex ? "WorldMatrices" : "ObjectColor") << key;
            // Only the pixel programs that list a parameter are checked further; for a null
            // parameter, the three files without one get only the ObjectColor check.
            if (!vertex && f.parameter != nullptr) {
                ASSERT_GE(code.constants.size(), 2u) << key;
                EXPECT_EQ(code.constants[1].name, f.parameter) << key;
                EXPECT_EQ(code.constants[1].registerIndex, 69u) << key;
            }
        }
    }
}

// The programs of the materials with a "Diffuse" sampler declare it on stage 0, so the renderer
// binds the material's texture there; the gui programs declare none.
TEST_F(MakePackage, TheTexturedProgramsDeclareTheirDiffuseSampler)
{
    ASSERT_EQ(BuildSample("shaders"), 0);
    AddPackage("shaders", 0, kExportStatic);
    ASSERT_TRUE(Manager().LoadPackage(cString("shaders"), 0));
    const struct {
        const char* file;
        bool diffuse;
    } programs[] = {{"common/render/shaders/effect/fx_sprite.hlsl", true},
                    {"common/render/shaders/effect/fx_tracer_skidmark.hlsl", true},
                    {"common/render/shaders/simple_diffuse.hlsl", true},
                    {"common/render/shaders/simple.hlsl", false},
                    {"common/render/shaders/gui/nosf/gui_sf_color.hlsl", false}};
    for (const auto& program : programs) {
        auto* shader = dynamic_cast<cShaderResource*>(Manager().FindResource(cString(program.file)));
        ASSERT_NE(shader, nullptr) << program.file;
        // The key is built the way the shader manager builds it; by the last shader test's example
        // this gives e.g. simple_diffuse_fpmain.bin.
        const std::string key = BuildVariationKey(cString(program.file), cString("fpmain"), nullptr, 0).CStr();
        const int32_t found = shader->FindVariation(cString(key.c_str()));
        ASSERT_GE(found, 0) << key;
        cShaderByteCode code{};
        ASSERT_TRUE(ParseShaderByteCode(shader->Variations()[found].byteCode, shader->Variations()[found].size, &code));
        // Takes the first constant that is a sampler of any kind, not one found by name, so a
        // sampler under a wrong name still counts as present and fails on the name check.
        const auto sampler = std::find_if(code.constants.begin(), code.constants.end(), [](const auto& constant) {
            return IsSamplerConstant(constant.parameterClass, constant.type);
        });
        // ASSERT, not EXPECT, so the iterator is dereferenced below only when a sampler was found.
        ASSERT_EQ(sampler != code.constants.end(), program.diffuse) << key;
        if (program.diffuse) {
            EXPECT_EQ(sampler->name, "Diffuse") << key;
            EXPECT_EQ(sampler->registerIndex, 0u) << key;
            EXPECT_EQ(sampler->type, D3DXPT_SAMPLER2D) << key;
        }
    }
}

// The interface font comes from Debian's fonts-dejavu-core, byte for byte.
TEST_F(MakePackage, TheCommonPackageCarriesTheInterfaceFont)
{
    c3DMaterialLoader loader;
    loader.MarkMemberOwned();
    ASSERT_EQ(BuildSample("common"), 0);
    AddPackage("common", 0, kExportGame);
    ASSERT_TRUE(Manager().LoadPackage(cString("common"), 0));
    auto* font = dynamic_cast<cFontResource*>(Manager().FindResourceByPath(cString("game/fonts/DejaVuSans.ttf")));
    ASSERT_NE(font, nullptr);
    // Read from the system font location; if that file is absent the vector is empty and the size
    // check fails unless the stored font is empty too.
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    ASSERT_EQ(font->Size(), bytes.size());
    ASSERT_NE(font->Data(), nullptr);
    // Compared only after the sizes match and the data pointer is non-null, so memcmp never reads
    // past either buffer.
    EXPECT_EQ(std::memcmp(font->Data(), bytes.data(), bytes.size()), 0);
}

// The material scripts run through a material loader as the 3D engine's would.
TEST_F(MakePackage, TheEffectsPackageCarriesTheScreenSpaceTexturesAndMaterials)
{
    c3DMaterialLoader loader;
    loader.MarkMemberOwned();
    ASSERT_EQ(BuildSample("effects"), 0);
    AddPackage("effects", 0, kExportGame);
    ASSERT_TRUE(Manager().LoadPackage(cString("effects"), 0));
    // Each effect material is expected to keep its lookup path as its name and to have one pass
    // and one sampler named Diffuse.
    for (const char* name : {"common/render/materials/effect/fx_screenspace.mat",
                             "common/render/materials/effect/fx_waterdrop.mat",
                             "common/render/materials/effect/fx_sprite.mat",
                             "common/render/materials/effect/fx_tracer.mat",
                             "common/render/materials/effect/fx_tracer_skidmark.mat"}) {
        auto* material = dynamic_cast<cMaterialResource*>(Manager().FindResource(cString(name)));
        ASSERT_NE(material, nullptr) << name;
        const c3DMaterialDesc& desc = material->Desc();
        EXPECT_EQ(desc.name, cString(name));
        EXPECT_EQ(desc.passCount, 1) << name;
        ASSERT_EQ(desc.samplerCount, 1) << name;
        EXPECT_EQ(desc.samplers[0].name, cString("Diffuse")) << name;
    }
    // The expected texture sizes are square: width and height are both checked against the one
    // number.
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
    ASSERT_EQ(BuildSample("effects"), 0);
    AddPackage("effects", 0, kExportGame);
    ASSERT_TRUE(Manager().LoadPackage(cString("effects"), 0));
    // The particle items of every effect draw a texture with a shader, but for model particles,
    // which draw their model.
    for (const char* name : {"Game\\Effects\\Exploding_Barrel.fxb", "game/effects/water_barrel.fxb",
                             "game/effects/oil_barrel.fxb", "game/effects/metal_sparks.fxb",
                             "game/effects/stone_sparks.fxb", "game/effects/gum_sparks.fxb",
                             "game/effects/wheel_dirt.fxb", "game/effects/wheel_sand.fxb",
                             "game/effects/wheel_water.fxb"}) {
        cEffectBase* effect = cEffectServer::FindTemplate(cString(name));
        ASSERT_NE(effect, nullptr) << name;
        ASSERT_GE(effect->Items().Count(), 1) << name;
        // Every listed effect must start with a particle item before its other items are checked.
        ASSERT_TRUE(effect->Items()[0]->IsA(cSlowParticleBase::Class())) << name;
        for (int32_t i = 0; i < effect->Items().Count(); ++i) {
            const cEffectItemBase* item = effect->Items()[i];
            // Items of other kinds, and particles that display a model, are skipped; only the rest
            // must have both a shader and a texture.
            if (!item->IsA(cSlowParticleBase::Class()) ||
                static_cast<const cSlowParticleBase*>(item)->ParticleDisplayType == kParticleDisplayModel)
                continue;
            EXPECT_NE(item->DisplayWrapper.Shader.object, nullptr) << name;
            EXPECT_NE(item->DisplayWrapper.Texture.object, nullptr) << name;
        }
    }
    // Every other item kind is played by some event: the blast shakes the camera and sounds, wheels
    // on sand or in water put dirt or drops on the screen (and on sand scrub along), a bursting
    // water barrel throws drops of a physical fluid.
    const struct {
        const char* effect;
        int32_t item;
        cClassRecord* kind;
    } kinds[] = {
        {"game/effects/exploding_barrel.fxb", 2, cCameraShakeBase::Class()},
        {"game/effects/exploding_barrel.fxb", 3, cSoundEffectItemBase::Class()},
        {"game/effects/wheel_sand.fxb", 1, cCameraDirtBase::Class()},
        {"game/effects/wheel_sand.fxb", 2, cSoundEffectItemBase::Class()},
        {"game/effects/wheel_water.fxb", 1, cWaterDropBase::Class()},
    };
    for (const auto& k : kinds) {
        const cEffectBase* effect = cEffectServer::FindTemplate(cString(k.effect));
        ASSERT_NE(effect, nullptr) << k.effect;
        // Asserting the count first keeps the index below in range.
        ASSERT_GT(effect->Items().Count(), k.item) << k.effect;
        EXPECT_TRUE(effect->Items()[k.item]->IsA(k.kind)) << k.effect << " item " << k.item;
    }
    // Item 3 was checked above to be a sound item, which is what this cast relies on.
    const auto* blast = static_cast<const cSoundEffectItemBase*>(
        cEffectServer::FindTemplate(cString("game/effects/exploding_barrel.fxb"))->Items()[3]);
    // The sound name points at a bank from the separate sound package, not into this one.
    EXPECT_EQ(blast->GetSoundName(), cString("sound/sfx/impact.bankdesc")) << "the sound package's impact bank";
    // The blast's shards: clones of the package's model, each carried by a physics object.
    const auto* debris = static_cast<const cSlowParticleBase*>(
        cEffectServer::FindTemplate(cString("game/effects/exploding_barrel.fxb"))->Items()[4]);
    // Both pointers are checked together before either is dereferenced.
    ASSERT_TRUE(debris->ParticleDisplay != nullptr && debris->ParticlePos != nullptr);
    EXPECT_EQ(debris->ParticleDisplayType, kParticleDisplayModel);
    const cGlobalObject* shard = debris->ParticleDisplay->Model.object;
    ASSERT_NE(shard, nullptr);
    EXPECT_EQ(shard->GetName(), cString("game/effects/barrel_debris.mds"));
    EXPECT_EQ(debris->ParticlePos->Type, kParticlePosPhysicalObject);
    // The water barrel's first particle is positioned by a physical fluid rather than a physical
    // object.
    const auto* splash = static_cast<const cSlowParticleBase*>(
        cEffectServer::FindTemplate(cString("game/effects/water_barrel.fxb"))->Items()[0]);
    ASSERT_NE(splash->ParticlePos, nullptr);
    EXPECT_EQ(splash->ParticlePos->Type, kParticlePosPhysicalFluid);
    // skid_mark is not in the list above; it holds a single trace line item drawn horizontally
    // with a texture.
    const cEffectBase* skid = cEffectServer::FindTemplate(cString("game/effects/skid_mark.fxb"));
    ASSERT_NE(skid, nullptr);
    ASSERT_EQ(skid->Items().Count(), 1);
    ASSERT_TRUE(skid->Items()[0]->IsA(cTraceLineBase::Class()));
    EXPECT_TRUE(static_cast<const cTraceLineBase*>(skid->Items()[0])->Horizontal);
    EXPECT_NE(skid->Items()[0]->DisplayWrapper.Texture.object, nullptr);
    const cEffectBase* dust = cEffectServer::FindTemplate(cString("game/effects/wheel_dirt.fxb"));
    // The wheel dust's first particle must keep emitting without end.
    EXPECT_TRUE(static_cast<const cSlowParticleBase*>(dust->Items()[0])->IsEndlessEmission()) << "a loop";
}

// A package's payload stream opens in binary mode: the skin descriptors, written in text form,
// are stored in the binary form and read back whole.
TEST_F(MakePackage, SkinDescriptorsAreStoredInTheBinaryForm)
{
    // Package cargfx is loaded alone, yet the descriptors name the car_lightning_skins package,
    // which is built separately.
    ASSERT_EQ(BuildSample("cargfx"), 0);
    AddPackage("cargfx", 0, kExportGame);
    ASSERT_TRUE(Manager().LoadPackage(cString("cargfx"), 0));
    for (const char* id : {"skin0", "skin1"}) {
        // Looked up by the backslashed path with mixed case, while the fields read back hold
        // lower-case forward-slash names.
        const std::string name = std::string("Game\\Cars\\Lightning_") + id + ".txtchgdesc";
        auto* skin = dynamic_cast<cTextureChangerResource*>(Manager().FindResourceByPath(cString(name.c_str())));
        ASSERT_NE(skin, nullptr) << name;
        EXPECT_EQ(skin->BaseName, cString("game/bases/car_lightning_chassis.base"));
        EXPECT_EQ(skin->TextureID, cString(id));
        EXPECT_EQ(skin->PackageName, cString("car_lightning_skins"));
        // The diffuse texture name is derived from the skin id, e.g. skin0 gives
        // game/cars/lightning/skin0.dds.
        EXPECT_EQ(skin->DiffuseTextureName, cString((std::string("game/cars/lightning/") + id + ".dds").c_str()));
    }
}

TEST_F(MakePackage, ScriptsKeepTheirBytesUnderLowerCasedNames)
{
    std::filesystem::create_directories("src/menu");
    // Six bytes: "x = 1" plus the newline, the length checked at the end.
    std::ofstream("src/menu/Page.lua") << "x = 1\n";
    // The source has a comment line, a blank line, then "lua", the stored name and the file path;
    // that path is relative to the source's own directory, since the script was written to
    // src/menu/Page.lua.
    WriteSource("src/pack.txt", "# a script\n\nlua Game\\Script\\Menu\\Page.lua menu/Page.lua\n");
    ASSERT_EQ(Run("src/pack.txt", "exports/pack_pc.exp"), 0);
    AddPackage("pack", 0, kExportGame);
    ASSERT_TRUE(Manager().LoadPackage(cString("pack"), 0));
    // Found under the stored name with backslashes turned into slashes and every letter
    // lower-cased.
    cResource* script = Manager().FindResource(cString("game/script/menu/page.lua"));
    ASSERT_NE(script, nullptr);
    ASSERT_TRUE(script->IsA(cLuaResource::Class()));
    // Length 6 shows the script is stored byte for byte, with no terminator added and the newline
    // not converted.
    EXPECT_EQ(static_cast<cLuaResource*>(script)->GetStream().GetBytes().GetLength(), 6);
}

// The shader manager looks a program up by its file's base name and its entry, lower-cased.
TEST_F(MakePackage, AProgramIsStoredUnderTheKeyTheShaderManagerLooksUp)
{
    std::filesystem::create_directories("src");
    // A shader line gives the stored file name, the entry and the stage.
    WriteSource("src/pack.txt", "shader Shaders\\Tinted.hlsl FPMain pixel\n");
    ASSERT_EQ(Run("src/pack.txt", "exports/pack_pc.exp"), 0);
    AddPackage("pack", 0, kExportGame);
    ASSERT_TRUE(Manager().LoadPackage(cString("pack"), 0));
    auto* shader = dynamic_cast<cShaderResource*>(Manager().FindResource(cString("shaders/tinted.hlsl")));
    ASSERT_NE(shader, nullptr);
    ASSERT_EQ(shader->Variations().Count(), 1);
    // Built from the stored, lower-cased name and the entry as written in the source, so the entry
    // is lower-cased by the key builder: tinted plus fpmain gives tinted_fpmain.bin.
    const cString key = BuildVariationKey(shader->GetName(), cString("FPMain"), nullptr, 0);
    EXPECT_STREQ(key.CStr(), "tinted_fpmain.bin");
    EXPECT_GE(shader->FindVariation(key), 0);
}

TEST_F(MakePackage, ABrokenSourceWritesNothing)
{
    // Each source is expected to be rejected. Several differ from an accepted line in one field:
    // seven hex digits instead of eight, a zero width, a stage other than vertex or pixel, or a
    // sampler line whose register is missing or whose class word is misspelled. Two pairs name the
    // same program twice, differing only in letter case, which clash once names are lower-cased.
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
        "txtchgdesc a.txtchgdesc missing.txtchgdesc\n",
        "txtchgdesc a.txtchgdesc broken.txt\n",
        "sound sound/a.ogg\n",
        "sound sound/smpdesc.smpdesc Volume = 1\n",
        "sound sound/smpdesc.smpdesc Streaming\n",
        "sound sound/hits.grpdesc Items = sound/a.wav\n",
        "font a.ttf missing.ttf\n",
        "font a.ttf empty.ttf\n",
        "shader a.hlsl vpmain geometry\n",
        "shader a.hlsl vpmain vertex Tint 70\n",
        "shader a.hlsl fpmain pixel Tint 224 1\n",
        "shader a.hlsl vpmain vertex\nshader A.hlsl vpmain pixel\n",
        "shader a.hlsl fpmain pixel\nshader a.hlsl FPMain pixel\n",
        "shader a.hlsl fpmain pixel Diffuse sampler\n",
        "shader a.hlsl fpmain pixel Diffuse sampler 16\n",
        "shader a.hlsl fpmain pixel Diffuse sample 0\n",
    };
    // An empty font file, so "font a.ttf empty.ttf" names a file that exists but has no bytes.
    WriteSource("empty.ttf", "");
    for (const char* source : sources) {
        WriteSource("broken.txt", source);
        EXPECT_NE(Run("broken.txt", "exports/broken_pc.exp"), 0) << source;
        // A rejected source must leave neither the package nor its .tmp file behind.
        EXPECT_FALSE(std::filesystem::exists("exports/broken_pc.exp")) << source;
        EXPECT_FALSE(std::filesystem::exists("exports/broken_pc.exp.tmp")) << source;
    }
    // Here the loc line itself is well formed; the failure comes from a line inside the referenced
    // text file.
    WriteSource("texts.txt", "title Not a text line\n");
    WriteSource("broken.txt", "loc texts.loc texts.txt\n");
    EXPECT_NE(Run("broken.txt", "exports/broken_pc.exp"), 0);
    EXPECT_FALSE(std::filesystem::exists("exports/broken_pc.exp"));
}

}  // namespace
