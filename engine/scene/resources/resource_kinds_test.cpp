/*
 * Loads each resource kind from bytes in memory and checks what it holds afterwards. It covers the
 * atlas's texture references, the font's size limit on two kinds of stream, the layer's length
 * prefix, and the include's whole payload.
 */
#include "engine/scene/resources/atlas_resource.h"

#include "engine/core/io/memory_stream.h"
#include "engine/scene/resources/font_resource.h"
#include "engine/scene/resources/include_resource.h"
#include "engine/scene/resources/layer_resource.h"
#include "engine/scene/texture/texture_resource.h"
#include "tests/support/dds_writer.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/unsized_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

template <typename Resource>
bool LoadBytes(Resource& resource, const std::vector<uint8_t>& bytes)
{
    // Opened for reading with StreamNoHeader. A failed open is reported, but the load still runs.
    cFixMemoryStream stream(bytes.data(), bytes.size());
    EXPECT_TRUE(stream.Open(StreamRead | StreamNoHeader));
    return resource.Load(stream);
}

std::string Text(const cMemoryStream& stream)
{
    const cByteArray& bytes = stream.GetBytes();
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetLength());
}

class ResourceKinds : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
};

}  // namespace

TEST_F(ResourceKinds, AnAtlasKeepsOneTextureReferenceAndLosesItsElementsOnUnload)
{
    cDdsDescription dds;
    dds.width = 4;
    dds.height = 4;
    auto* textureResource = new cTextureResource();
    textureResource->AddRef();
    textureResource->SetName("atlas.dds");
    // A 4x4 DDS of zero bytes gives the texture resource a texture to hand over.
    ASSERT_TRUE(LoadBytes(*textureResource, WriteDds(dds, std::vector<uint8_t>(DdsPayloadSize(dds), 0))));
    c3DTexture* texture = textureResource->Texture();
    // The counts below are taken relative to this value.
    const int32_t before = texture->RefCount();

    auto* atlas = new cAtlasResource();
    atlas->AddRef();
    atlas->SetAtlasTextureResource(textureResource);
    // The element's constructor takes one reference; the atlas array holds the element without an
    // AddRef here.
    auto* element = new c3DAtlasElement("button", texture, {0, 0, 0.5f, 0.5f});
    atlas->AddElement(element);
    const std::vector<uint8_t> nothing;
    ASSERT_TRUE(LoadBytes(*atlas, nothing));
    // Loading twice checks that Load takes one reference in total, not one per run.
    ASSERT_TRUE(LoadBytes(*atlas, nothing));
    EXPECT_EQ(atlas->Texture(), texture);
    EXPECT_EQ(texture->RefCount(), before + 2) << "the atlas and its element: one reference each";

    atlas->Unload();
    EXPECT_EQ(atlas->ElementCount(), 0);
    EXPECT_EQ(atlas->Texture(), nullptr);
    // After Unload the element is gone along with its reference; reloading restores only the
    // atlas's reference, so the count is before + 1.
    ASSERT_TRUE(LoadBytes(*atlas, nothing));
    EXPECT_EQ(atlas->ElementCount(), 0) << "elements come only with the descriptor";
    EXPECT_EQ(texture->RefCount(), before + 1);
    atlas->Release();
    textureResource->Release();
}

TEST_F(ResourceKinds, AFontReadsExactlyItsSizeAndRefusesAShortPayload)
{
    struct Case {
        uint32_t size;
        size_t payload;
        bool loads;
        const char* why;
    };
    const Case cases[] = {
        {0, 0, true, "size 0 holds an empty block"},
        {4, 6, true, "exactly size bytes are taken"},
        {8, 7, false, "one byte short"},
        {0xFFFFFFFF, 16, false, "a size far beyond the payload"},
    };
    // Every case runs twice over the same bytes: once through LoadBytes and once through a
    // cUnsizedStream.
    for (const Case& c : cases) {
        for (bool sized : {true, false}) {
            cFontResource font;
            font.SetSize(c.size);
            std::vector<uint8_t> bytes(c.payload);
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<uint8_t>(i + 1);
            bool loaded;
            if (sized) {
                loaded = LoadBytes(font, bytes);
            } else {
                cUnsizedStream stream(bytes);
                loaded = font.Load(stream);
            }
            EXPECT_EQ(loaded, c.loads) << c.why;
            // A failed load must leave Data null, while Size 0 still loads a non-null block.
            EXPECT_EQ(font.Data() != nullptr, c.loads) << c.why << ": a failed load holds nothing";
            if (c.loads && c.size > 0) {
                EXPECT_EQ(font.Data()[c.size - 1], c.size) << c.why;
            }
        }
    }
}

TEST_F(ResourceKinds, ALayerHoldsItsTextAndRefusesALengthBeyondThePayload)
{
    struct Case {
        FixtureBytes bytes;
        bool loads;
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {FixtureBytes().U32(0), true, "", "length 0: an empty stream"},
        {FixtureBytes().U32(5).Chars("solid").Chars("tail"), true, "solid", "the length bounds the text"},
        {FixtureBytes().U32(6).Chars("solid"), false, "", "one byte short"},
        {FixtureBytes().U32(0xFFFFFFFF).Chars("x"), false, "", "a huge length"},
        {FixtureBytes().U16(0), false, "", "the length is cut"},
    };
    for (const Case& c : cases) {
        cLayerResource layer;
        // The text is compared even after a failed load, which checks that nothing is left in the
        // stream.
        EXPECT_EQ(LoadBytes(layer, c.bytes.Bytes()), c.loads) << c.why;
        EXPECT_EQ(Text(layer.Stream()), c.text) << c.why;
    }
}

TEST_F(ResourceKinds, AnIncludeHoldsItsWholePayload)
{
    cIncludeResource include;
    const std::vector<uint8_t> bytes = FixtureBytes().Chars("#define A 1\n").Bytes();
    ASSERT_TRUE(LoadBytes(include, bytes));
    EXPECT_EQ(Text(include.Stream()), "#define A 1\n");
    include.Unload();
    EXPECT_EQ(Text(include.Stream()), "");
}
