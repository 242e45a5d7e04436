/*
 * Tests how shader resources read variation entries, what a failed read leaves behind, how the
 * shader map adds, re-points and removes pairs, and how a shader cache names its files and hands
 * its entries to resources already loaded. Entry writes one entry's bytes, LoadFrom feeds a byte
 * buffer to a resource's Load through a memory stream, and CodeOf returns a variation's byte code
 * as a string, or "missing" when the key is absent.
 */
#include "engine/core/io/memory_stream.h"
#include "engine/core/object/local_settings.h"
#include "engine/core/resources/resource_test_env.h"
#include "engine/render/shaders/shader_cache_resource.h"
#include "engine/render/shaders/shader_resource.h"
#include "tests/support/fixture_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One variation entry, byte by byte: key length, key, code size, code.
FixtureBytes& Entry(FixtureBytes& bytes, const char* key, std::initializer_list<uint8_t> code)
{
    bytes.String8(key).U32(uint32_t(code.size()));
    for (uint8_t byte : code)
        bytes.U8(byte);
    return bytes;
}

bool LoadFrom(cResource& resource, const FixtureBytes& bytes)
{
    cFixMemoryStream stream(bytes.Data(), bytes.Size());
    stream.MarkMemberOwned();
    EXPECT_TRUE(stream.Open(StreamRead | StreamNoHeader));
    return resource.Load(stream);
}

std::string CodeOf(const cShaderResource& resource, const char* key)
{
    const int32_t index = resource.FindVariation(cString(key));
    if (index < 0)
        return "missing";
    const cShaderVariation& record = resource.Variations()[index];
    // The size bounds the copy, so byte code that holds zeros or has no terminator is compared
    // whole.
    return std::string(reinterpret_cast<const char*>(record.byteCode), record.size);
}

}  // namespace

TEST(ShaderResource, ReadsVariationsAndKeepsTheFirstOfTwoEqualKeys)
{
    cShaderResource resource;
    resource.MarkMemberOwned();
    FixtureBytes bytes;
    // The count says 3 and the second entry repeats the first key. Its three bytes are skipped and
    // the third entry is still read, leaving 2 records.
    bytes.U32(3);
    Entry(bytes, "a_vpmain.bin", {'V', '1'});
    Entry(bytes, "a_vpmain.bin", {'X', 'X', 'X'});
    Entry(bytes, "a_fpmain.bin", {'F'});
    ASSERT_TRUE(LoadFrom(resource, bytes));
    EXPECT_EQ(resource.Variations().Count(), 2);
    EXPECT_EQ(CodeOf(resource, "a_vpmain.bin"), "V1") << "the first stays; the reading goes on after the duplicate";
    EXPECT_EQ(CodeOf(resource, "a_fpmain.bin"), "F");
    // A key one byte shorter is a different key: the lengths must match before the bytes are
    // compared.
    EXPECT_EQ(resource.FindVariation(cString("a_vpmain.bi")), -1);

    // The reload lists a_fpmain.bin again plus one new key, so 2 plus 1 gives 3 records and
    // a_fpmain.bin keeps F.
    FixtureBytes reload;
    reload.U32(2);
    Entry(reload, "a_fpmain.bin", {'Z'});
    Entry(reload, "a_new.bin", {'N'});
    ASSERT_TRUE(LoadFrom(resource, reload));
    EXPECT_EQ(resource.Variations().Count(), 3) << "a reload adds only new keys";
    EXPECT_EQ(CodeOf(resource, "a_fpmain.bin"), "F");

    FixtureBytes none;
    none.U32(0);
    // A count of 0 reads nothing and succeeds, adding no empty key.
    EXPECT_TRUE(LoadFrom(resource, none));
    EXPECT_EQ(resource.Variations().Count(), 3);
}

TEST(ShaderResource, AHostileTableFailsCleanlyKeepingItsEarlierRecordsAndOneEmptyKey)
{
    struct Case {
        const char* what;
        FixtureBytes bytes;
        int32_t records;   // the empty key included
    };
    FixtureBytes good;
    Entry(good, "ok.bin", {1, 2, 3});
    // Each case fails at a different step. A count of 0xFFFFFFFF stops at the first head that
    // finds no bytes left, after zero or one good entry. A code size of 0xFFFFFFF0 or 8 is more
    // than the 2 or 3 bytes after it, so the head check refuses it before any allocation. A 16-bit
    // size or count is too short to read. The second entry's key length of 1000 has only 2 bytes
    // behind it.
    Case cases[] = {
        {"huge count, no entries", FixtureBytes().U32(0xFFFFFFFF), 1},
        {"huge count, one entry", FixtureBytes().U32(0xFFFFFFFF).Raw(good.Data(), good.Size()), 2},
        {"key length beyond the data", FixtureBytes().U32(1).U32(0x7FFFFFF0).Chars("abc"), 1},
        {"code size beyond the data", FixtureBytes().U32(1).String8("k.bin").U32(0xFFFFFFF0).Raw("ab", 2), 1},
        {"code cut short", FixtureBytes().U32(1).String8("k.bin").U32(8).Raw("abc", 3), 1},
        {"size cut short", FixtureBytes().U32(1).String8("k.bin").U16(0), 1},
        {"no count", FixtureBytes().U16(1), 0},
        {"second entry damaged", FixtureBytes().U32(2).Raw(good.Data(), good.Size()).U32(1000).Chars("xy"), 2},
    };
    for (Case& c : cases) {
        cShaderResource resource;
        resource.MarkMemberOwned();
        EXPECT_FALSE(LoadFrom(resource, c.bytes)) << c.what;
        ASSERT_EQ(resource.Variations().Count(), c.records) << c.what;
        if (c.records == 2) {
            EXPECT_EQ(CodeOf(resource, "ok.bin"), std::string("\x01\x02\x03", 3)) << c.what << ": kept";
        }
        if (c.records > 0) {
            const cShaderVariation& last = resource.Variations()[c.records - 1];
            EXPECT_TRUE(last.key.IsEmpty()) << c.what;
            EXPECT_EQ(last.byteCode, nullptr) << c.what;
            EXPECT_EQ(last.size, 0u) << c.what;
        }
    }

    cShaderResource resource;
    resource.MarkMemberOwned();
    // This load leaves only the empty key. The next load has a good head, but its 3-byte code is 1
    // byte short, so the head check fails. The empty key already listed keeps the count at 1, and
    // ok.bin is never added.
    EXPECT_FALSE(LoadFrom(resource, FixtureBytes().U32(3)));
    EXPECT_FALSE(LoadFrom(resource, FixtureBytes().U32(1).Raw(good.Data(), good.Size() - 1)));
    EXPECT_EQ(resource.Variations().Count(), 1) << "one empty key at most, across loads too";
}

TEST(ShaderResource, TheShaderMapFindsReplacesAndRemovesByNamePair)
{
    cShaderResource resource;
    resource.MarkMemberOwned();
    cShaderResource shaderA;
    cShaderResource shaderB;
    shaderA.MarkMemberOwned();
    shaderB.MarkMemberOwned();
    const cString name("vertexcolor");
    resource.AddShaderRef(&shaderA, name, cString("vpmain"));
    resource.AddShaderRef(&shaderB, name, cString("fpmain"));
    EXPECT_EQ(resource.FindShaderRef(name, cString("vpmain")), &shaderA);
    resource.AddShaderRef(&shaderB, name, cString("vpmain"));
    EXPECT_EQ(resource.FindShaderRef(name, cString("vpmain")), &shaderB) << "re-pointed, not added";
    // Only one entry holds that pair, because the earlier Add re-pointed it.
    EXPECT_EQ(resource.RemoveShaderRef(name, cString("vpmain")), 1);
    EXPECT_EQ(resource.FindShaderRef(name, cString("vpmain")), nullptr);
    // For "ab" that is 97 * 31 + 98, which is 3105.
    EXPECT_EQ(cShaderResource::HashOf(cString("ab")), uint32_t('a') * 31 + 'b');
    resource.Unload();
    // The fpmain pair was never removed; Unload emptied the whole map.
    EXPECT_EQ(resource.FindShaderRef(name, cString("fpmain")), nullptr);
}

TEST(ShaderCacheResource, FileNamesAndBaseNames)
{
    cShaderCacheResource cache;
    cache.MarkMemberOwned();
    cache.SetName(cString("Shaders/All.Cache"));
    // The name is lowercased and its extension replaced by the platform suffix and .sbin.
    EXPECT_EQ(cache.GetFileName(kPlatformPC), cString("shaders/all_pc.sbin"));
    EXPECT_EQ(cache.GetFileName(kPlatformXbox360), cString("shaders/all_x360.sbin"));
    EXPECT_EQ(cache.GetFileName(3), cString("shaders/all_ps3.sbin"));

    struct Case {
        const char* name;
        const char* base;
    };
    const Case cases[] = {
        {"x/a.hlsl", "a"}, {"common/render/shaders/vertexcolor.hlsl", "vertexcolor"}, {"b.hl", ""}, {"ab.hlsl", "ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cShaderCacheResource::BaseNameOf(cString(c.name)), cString(c.base)) << c.name;
}

class ShaderCacheLoad : public ResourceTestEnv {
protected:
    cShaderResource* AddShader(const char* name)
    {
        auto* resource = new cShaderResource();
        resource->SetName(cString(name));
        Manager().AddResource(resource);
        return resource;
    }
};

TEST_F(ShaderCacheLoad, EntriesGoToTheLoadedResourcesWhoseBaseNameTheKeyHolds)
{
    cShaderResource* vertexColor = AddShader("common/render/shaders/vertexcolor.hlsl");
    cShaderResource* sky = AddShader("common/render/shaders/sky.hlsl");
    cShaderResource* any = AddShader("s/b.hl");
    FixtureBytes vertexColorPayload;
    Entry(vertexColorPayload.U32(1), "vertexcolor_fpmain.bin", {'R'});
    ASSERT_TRUE(LoadFrom(*vertexColor, vertexColorPayload));

    // The cache payload has no count: its entries follow one another to the end of the data.
    FixtureBytes file;
    Entry(file, "vertexcolor_fpmain.bin", {'C'});
    Entry(file, "vertexcolor_vpmain.bin", {'V'});
    Entry(file, "sky_fpmain.bin", {'S', 'K'});
    cShaderCacheResource cache;
    cache.MarkMemberOwned();
    ASSERT_TRUE(LoadFrom(cache, file));
    EXPECT_TRUE(cache.IsLoaded());
    // vertexcolor's own fpmain entry, loaded first, wins over the cache's C, while vpmain is new
    // to it. sky_fpmain.bin goes only to resources whose base name the key holds.
    EXPECT_EQ(CodeOf(*vertexColor, "vertexcolor_fpmain.bin"), "R") << "the resource's own entry stays";
    EXPECT_EQ(CodeOf(*vertexColor, "vertexcolor_vpmain.bin"), "V");
    EXPECT_EQ(CodeOf(*vertexColor, "sky_fpmain.bin"), "missing");
    EXPECT_EQ(sky->Variations().Count(), 1);
    EXPECT_EQ(CodeOf(*sky, "sky_fpmain.bin"), "SK");
    EXPECT_EQ(any->Variations().Count(), 3) << "an empty base name claims every entry";

    cShaderResource* late = AddShader("common/render/shaders/late.hlsl");
    EXPECT_EQ(late->Variations().Count(), 0) << "resources loaded after the cache get nothing";
}

TEST_F(ShaderCacheLoad, WithBuildShaderCacheOnNothingIsTakenIn)
{
    cLocalSettings settings;
    settings.MarkMemberOwned();
    // With BuildShaderCache set, Load succeeds without marking the cache loaded or handing out any
    // entry.
    settings.BuildShaderCache = true;
    cShaderResource* sky = AddShader("sky.hlsl");
    FixtureBytes file;
    Entry(file, "sky_fpmain.bin", {'S'});
    cShaderCacheResource cache;
    cache.MarkMemberOwned();
    EXPECT_TRUE(LoadFrom(cache, file));
    EXPECT_FALSE(cache.IsLoaded());
    EXPECT_EQ(sky->Variations().Count(), 0);
}

TEST_F(ShaderCacheLoad, ADamagedCacheStopsAtTheFirstBadEntry)
{
    cShaderResource* sky = AddShader("sky.hlsl");
    struct Case {
        const char* what;
        FixtureBytes tail;
    };
    Case cases[] = {
        {"key length beyond the data", FixtureBytes().U32(0xFFFFFFFF)},
        {"code size beyond the data", FixtureBytes().String8("sky_b.bin").U32(0x40000000)},
        {"size cut short", FixtureBytes().String8("sky_b.bin").U8(0)},
    };
    // The same sky resource serves every case. sky_a.bin is added by the first load and kept by
    // later ones, and each damaged tail ends its load before sky_b.bin is listed.
    for (Case& c : cases) {
        FixtureBytes file;
        Entry(file, "sky_a.bin", {'A'});
        file.Raw(c.tail.Data(), c.tail.Size());
        cShaderCacheResource cache;
        cache.MarkMemberOwned();
        EXPECT_FALSE(LoadFrom(cache, file)) << c.what;
        EXPECT_EQ(CodeOf(*sky, "sky_a.bin"), "A") << c.what << ": entries before the damage were handed out";
        EXPECT_EQ(sky->Variations().Count(), 1) << c.what;
    }
}
