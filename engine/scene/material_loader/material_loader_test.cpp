/*
 * Tests the Lua material loader through a fixture that registers an error material resource and
 * takes the loader from a c3DMaterialLoader's implementation. Each test writes a script into a
 * memory stream, passes it to LoadMaterial, and then checks three things: the filled description,
 * the loader's listed-object count, and the globals left in the shared Lua state. The tests cover
 * a successful load, the failures that fall back to the error material, reuse of Create across
 * scripts, object lifetime after copy-out, a missing error material, loading through a material
 * resource, and require of script resources.
 */
#include "engine/scene/material_loader/material_loader.h"

#include "engine/core/lua/lua_resource.h"
#include "engine/core/lua/lua_script_test_support.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/scene/material_loader/material_loader_lua.h"
#include "engine/scene/presets/material_resource.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reference script: it builds a vertex program, a rasterizer state with cull mode 1, and a pass
// with one bucket, then a material with that pass, one 2D sampler, one float constant and a
// conditional survey bucket; the success test checks each of these in the description.
constexpr const char* kMaterialScript = R"(
function Create(loader, name)
    local vp = LoadVertexProgram("mesh.vp", "main")
    local rs = CreateRS("solid")
    rs:SetCullMode(1)
    local pass = CreatePass("Opaque")
    pass:SetVertexProgram(vp)
    pass:SetRasterizerState(rs)
    pass:AddBucket("Opaque")
    local material = CreateMaterial(name)
    material:AddPass(pass)
    material:AddSampler2D("Diffuse", CreateSS("linear"), 0, false)
    material:AddConstantFloat1("Gloss", 0.5)
    material:SetConditionalSurveyBucket("Survey")
    return material
end
)";

// Material scripts loaded by one Lua material loader, with an error material resource whose
// description carries a name and one parameter.
class MaterialLoader : public ::testing::Test {
protected:
    // The class hierarchy is finalised once for the suite, before any reflected object is created;
    // if that fails, the assertion stops the suite.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        // The error material is registered under kErrorMaterialName with a name, one pass and one
        // parameter, so failure tests can tell its description from an empty one and check that
        // its own parameter list survives.
        errorMaterial = new cMaterialResource;
        errorMaterial->SetName(cString(kErrorMaterialName));
        errorMaterial->Desc().name = "ErrorMaterial";
        errorMaterial->Desc().passCount = 1;
        errorMaterial->Desc().passes[0].name = "ErrorPass";
        c3DMaterialParamDesc parameter;
        parameter.name = "ErrorColour";
        errorMaterial->Desc().parameters.PushBack(parameter);
        resources.AddResource(errorMaterial);
        // The static_cast takes the owner's implementation to be the Lua loader; the first test
        // asserts that the result is not null.
        loader = static_cast<c3DMaterialLoaderLua*>(owner.Implementation());
    }

    // Each call gets a fresh stream, but the loader and its Lua state carry over between calls in
    // one test, which the Create-reuse test depends on.
    bool Load(const std::string& script, const char* name, c3DMaterialDesc& desc)
    {
        cMemoryStream stream;
        FillStream(stream, script);
        return loader->LoadMaterial(cString(name), stream, desc);
    }

    cResourceManager resources;
    cMaterialResource* errorMaterial = nullptr;
    c3DMaterialLoader owner;
    c3DMaterialLoaderLua* loader = nullptr;
};

TEST_F(MaterialLoader, TheStateIsKindSevenWithTheGlobalsBoundToTheLoader)
{
    ASSERT_NE(loader, nullptr);
    // The registry slot kLuaReportChannelKey holds the state's kind, and 7 matches
    // kMaterialLoaderLuaKind; GlobalText reads a global as text, so GetPlatform's 1 reads "1".
    lua_State* L = loader->Lua().GetLuaState();
    lua_rawgeti(L, LUA_REGISTRYINDEX, kLuaReportChannelKey);
    EXPECT_EQ(lua_tonumber(L, -1), 7.0);
    lua_pop(L, 1);
    EXPECT_EQ(loader->Lua().GetOwner(), loader);
    ASSERT_TRUE(RunScript(loader->Lua(), "platform = GetPlatform()"));
    EXPECT_EQ(GlobalText(loader->Lua(), "platform"), "1");
}

TEST_F(MaterialLoader, AMaterialReturnedByCreateFillsTheDescription)
{
    c3DMaterialDesc desc;
    // The stale parameter proves that a successful load replaces the target's parameters instead
    // of appending: afterwards only "Gloss" is left.
    c3DMaterialParamDesc stale;
    stale.name = "Stale";
    desc.parameters.PushBack(stale);
    ASSERT_TRUE(Load(kMaterialScript, "cars/body.mat", desc));
    EXPECT_STREQ(desc.name.CStr(), "cars/body.mat");
    ASSERT_EQ(desc.passCount, 1);
    EXPECT_STREQ(desc.passes[0].name.CStr(), "Opaque");
    EXPECT_STREQ(desc.passes[0].vertexProgram.name.CStr(), "mesh.vp");
    EXPECT_EQ(desc.passes[0].rasterizer.cullMode, 1u);
    ASSERT_EQ(desc.passes[0].bucketCount, 1);
    ASSERT_EQ(desc.samplerCount, 1);
    EXPECT_STREQ(desc.samplers[0].state.name.CStr(), "linear");
    ASSERT_EQ(desc.parameters.Count(), 1) << "the previous parameters are replaced";
    EXPECT_STREQ(desc.parameters[0].name.CStr(), "Gloss");
    EXPECT_STREQ(desc.conditionalSurveyBucket.CStr(), "Survey");
    // A count of zero after the load shows that all eight lists were emptied once the material was
    // copied out.
    EXPECT_EQ(loader->ListedObjectCount(), 0);
}

TEST_F(MaterialLoader, AFailedCreateTakesTheErrorMaterial)
{
    struct Case {
        const char* script;
        const char* why;
    };
    // Every case must answer false, take the error material's description, leave the error
    // resource with its own single parameter and empty the lists. The last three cases run into
    // kMaterialScriptInstructionLimit; the pcall case shows that catching the limit inside Lua
    // still fails the load.
    const Case cases[] = {
        {"function Create(loader, name) end", "returns nothing"},
        {"function Create(loader, name) return nil end", "returns nil"},
        {"function Create(loader, name) return CreatePass(name) end", "returns another script object"},
        {"function Create(loader, name) return loader end", "returns the loader"},
        {"function Create(loader, name) return 7 end", "returns a number"},
        {"function Create(loader, name) CreateMaterial(name) error('broken') end", "raises"},
        {"function Create(loader, name) return CreateMaterial(3, 4, {}) end", "a wrong argument type"},
        {"function Create(loader, name) local m = CreateMaterial(name) m:AddPass(m) return m.Missing() end",
         "calls a missing method"},
        {"Create = 5", "Create is no function"},
        {"while true do end", "the chunk loops for good"},
        {"function Create(loader, name) local m = CreateMaterial(name) while true do end end", "Create loops for good"},
        {"function Create(loader, name) local m = CreateMaterial(name) "
         "while true do pcall(function() while true do end end) end end",
         "Create loops around a pcall that catches the limit"},
    };
    for (const Case& c : cases) {
        c3DMaterialDesc desc;
        EXPECT_FALSE(Load(c.script, "broken.mat", desc)) << c.why;
        EXPECT_STREQ(desc.name.CStr(), "ErrorMaterial") << c.why;
        ASSERT_EQ(desc.passCount, 1) << c.why;
        EXPECT_STREQ(desc.passes[0].name.CStr(), "ErrorPass") << c.why;
        ASSERT_EQ(desc.parameters.Count(), 1) << c.why;
        EXPECT_STREQ(desc.parameters[0].name.CStr(), "ErrorColour") << c.why;
        EXPECT_EQ(errorMaterial->Desc().parameters.Count(), 1) << c.why << ": the error material keeps its own";
        EXPECT_EQ(loader->ListedObjectCount(), 0) << c.why;
    }
}

TEST_F(MaterialLoader, AScriptWithoutCreateRunsThePreviousScriptsCreate)
{
    c3DMaterialDesc desc;
    // Order matters here. This load runs before any Create exists, so it fails. Then first.mat
    // defines Create, and second.mat reuses it while its chunk raises the global `shared` from 1
    // to 2.
    EXPECT_FALSE(Load("shared = 1", "orphan.mat", desc)) << "no script has defined Create yet";
    EXPECT_STREQ(desc.name.CStr(), "ErrorMaterial");

    ASSERT_TRUE(Load(kMaterialScript, "first.mat", desc));
    c3DMaterialDesc reused;
    EXPECT_TRUE(Load("shared = shared + 1", "second.mat", reused));
    EXPECT_STREQ(reused.name.CStr(), "second.mat");
    EXPECT_EQ(reused.passCount, 1);
    EXPECT_EQ(GlobalText(loader->Lua(), "shared"), "2") << "one state serves every script";

    c3DMaterialDesc afterSyntaxError;
    // A chunk that does not compile still loads true, because the Create left by first.mat runs
    // for third.mat.
    EXPECT_TRUE(Load("this is no lua", "third.mat", afterSyntaxError)) << "a chunk that does not load changes nothing";
    EXPECT_STREQ(afterSyntaxError.name.CStr(), "third.mat");
}

TEST_F(MaterialLoader, ScriptObjectsLiveOnlyUntilTheMaterialIsCopiedOut)
{
    // The global `kept` outlives the load. Once the material is copied out, the object it names is
    // released, reads " (nil) ", and calling a method on it fails the script.
    const std::string script = R"(
        function Create(loader, name)
            kept = CreatePass("kept")
            return CreateMaterial(name)
        end)";
    c3DMaterialDesc desc;
    ASSERT_TRUE(Load(script, "kept.mat", desc));
    EXPECT_EQ(loader->ListedObjectCount(), 0);
    EXPECT_EQ(GlobalText(loader->Lua(), "kept"), " (nil) ") << "a released object reads as dead, not dangling";
    ASSERT_FALSE(RunScript(loader->Lua(), "kept:AddBucket('Opaque')"));
    // An empty script defines no Create, so the Create stored by the earlier script runs again and
    // makes new objects.
    EXPECT_TRUE(Load("", "again.mat", desc)) << "Create still runs, making fresh objects";
}

TEST_F(MaterialLoader, WithoutAnErrorMaterialTheDescriptionStaysEmpty)
{
    // After the rename no resource is named kErrorMaterialName, so a failed load leaves the
    // description with no name, no passes and no parameters.
    errorMaterial->SetName(cString("common/render/materials/system/other.mat"));
    c3DMaterialDesc desc;
    EXPECT_FALSE(Load("function Create() end", "broken.mat", desc));
    EXPECT_TRUE(desc.name.IsEmpty());
    EXPECT_EQ(desc.passCount, 0);
    EXPECT_EQ(desc.parameters.Count(), 0);
}

TEST_F(MaterialLoader, MaterialResourcesLoadThroughTheLoaderUnderTheirLowerCasedName)
{
    // The resource name has upper case and a backslash; the description's name comes out
    // lower-cased with the backslash kept.
    auto* resource = new cMaterialResource;
    resource->SetName(cString("Cars\\Body.MAT"));
    resources.AddResource(resource);
    cMemoryStream stream;
    FillStream(stream, kMaterialScript);
    ASSERT_TRUE(resource->Load(stream));
    EXPECT_STREQ(resource->Desc().name.CStr(), "cars\\body.mat");
    EXPECT_EQ(resource->Desc().passCount, 1);
}


TEST_F(MaterialLoader, MaterialScriptsIncludeScriptResourcesByPath)
{
    // The script requires a mixed-case, backslash-separated path without extension, and the loaded
    // material gets one parameter, "Gloss", whose value comes from the table this resource
    // returns.
    auto* shared = new cLuaResource;
    shared->SetName(cString("common/render/materials/shared.lua"));
    cMemoryStream source;
    FillStream(source, "return { Gloss = 0.25 }");
    ASSERT_TRUE(shared->Load(source));
    resources.AddResource(shared);
    const std::string script = R"(
        local shared = require("Common\\Render\\Materials\\shared")
        function Create(loader, name)
            local material = CreateMaterial(name)
            material:AddConstantFloat1("Gloss", shared.Gloss)
            return material
        end)";
    c3DMaterialDesc desc;
    ASSERT_TRUE(Load(script, "included.mat", desc));
    ASSERT_EQ(desc.parameters.Count(), 1);
    EXPECT_STREQ(desc.parameters[0].name.CStr(), "Gloss");
}

}  // namespace
