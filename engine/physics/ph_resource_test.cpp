/*
 * Tests the two physics resource kinds against the fixture's platform scene. An "nxb" payload, in
 * text or binary collection form, loads a template whose bodies are made in that scene, or one
 * with no bodies when the server has no SDK. Bad payloads fail and leave the earlier template
 * untouched, and a reload or unload releases the old actors. A "phb" payload's bytes are kept as
 * they are. The scene's actor count shows which actors each load and unload left behind.
 */
#include "engine/physics/ph_test_support.h"

#include <bit>
#include <cstring>

namespace {

// Two actors in the stand-in's collection form, written out by hand.
const char kCrateAndPost[] =
    "<collection>"
    "<material index='1' dynamicFriction='0.5' staticFriction='0.5' restitution='0.25'/>"
    "<actor name='Crate_px01' density='1'><body/><box dimensions='0.5 0.5 0.5' material='1'/></actor>"
    "<actor name='Post'><capsule radius='0.25' height='2'/></actor>"
    "</collection>";

using PhysicsResource = PhysicsLayerTest;

TEST_F(PhysicsResource, NxbPayloadLoadsATemplateWithOneBodyPerActor)
{
    // The byte count is the text's length without its terminating null (sizeof minus 1), so it
    // covers exactly the bytes that follow.
    const FixtureBytes payload = FixtureBytes().U32(sizeof kCrateAndPost - 1).Raw(kCrateAndPost, sizeof kCrateAndPost - 1);
    cPHResource resource;
    resource.MarkMemberOwned();
    ASSERT_TRUE(LoadPayload(resource, payload));

    cPHActor* object = resource.Template();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(resource.GetContent(), object);
    EXPECT_EQ(object->Scene(), nullptr) << "a template belongs to no scene";
    ASSERT_EQ(object->Bodies().Count(), 2);
    // Names come back lower-cased and in the collection's order: 'Crate_px01' becomes 'crate_px01'
    // and 'Post' becomes 'post'.
    const char* names[] = {"crate_px01", "post"};
    for (int32_t i = 0; i < 2; ++i) {
        cPHBody* body = object->Bodies()[i];
        EXPECT_TRUE(body->GetName().EqualsCStr(names[i])) << "lower-cased actor name " << names[i];
        EXPECT_EQ(body->PhysicsObject(), object);
        ASSERT_NE(body->Actor(), nullptr);
        EXPECT_EQ(body->Actor()->userData, body);
        EXPECT_EQ(&body->Actor()->getScene(), platform.scene) << "made in the server's default scene";
    }
    // Only the crate's actor has a body element, so it is the one expected to be dynamic.
    EXPECT_TRUE(object->Bodies()[0]->Actor()->isDynamic());

    resource.Unload();
    EXPECT_EQ(resource.GetContent(), nullptr);
    // The scene count dropping from 2 to 0 shows that unloading released both bodies' platform
    // actors, not just the template.
    EXPECT_EQ(platform.scene->getNbActors(), 0u) << "unloading releases the template's actors";
}

TEST_F(PhysicsResource, ABinaryCollectionLoadsLikeItsXmlForm)
{
    FixtureBytes collection;
    // Builds a one-actor binary collection by hand. Each value is a 32-bit word, floats go in as
    // their bit pattern, and the name 'Crate_px' follows its length, 8.
    collection.Chars("NXUSTREAM2").U32(0).U32(1).U32(8).Chars("Crate_px");
    auto floats = [&](std::initializer_list<float> values) {
        for (float value : values) {
            collection.U32(std::bit_cast<uint32_t>(value));
        }
    };
    floats({1.0f});
    collection.U32(0);
    floats({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 4, 0});
    collection.U32(0).U32(1).U32(1);
    floats({0.5f, 0.5f, 0.5f, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    collection.U32(0).U32(0).U32(kNxDefaultShapeFlags).U32(0);
    const FixtureBytes payload = FixtureBytes().U32(uint32_t(collection.Size())).Raw(collection.Data(), collection.Size());

    auto* resource = Keep(new cPHResource);
    ASSERT_TRUE(LoadPayload(*resource, payload));
    cPHActor* object = resource->Template();
    ASSERT_EQ(object->Bodies().Count(), 1);
    EXPECT_TRUE(object->Bodies()[0]->GetName().EqualsCStr("crate_px"));
    // The pose written above must survive the binary form unchanged, at height 4.
    EXPECT_EQ(object->Bodies()[0]->Actor()->getGlobalPosition(), NxVec3(0.0f, 4.0f, 0.0f));
}

TEST_F(PhysicsResource, WithoutAnSdkTheTemplateHasNoParts)
{
    // With no SDK the load still succeeds and yields a template. No platform actors can be made,
    // so it has no bodies and the scene stays empty.
    server->SetSDK(nullptr, nullptr);
    cPHActor* object = LoadTemplate(kCrateAndPost);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Bodies().Count(), 0);
    EXPECT_EQ(platform.scene->getNbActors(), 0u);
}

TEST_F(PhysicsResource, HostilePayloadsFailAndKeepTheOldTemplate)
{
    const uint32_t length = sizeof kCrateAndPost - 1;
    const std::string binary = "NXUSTREAM2 and then some binary bytes";
    struct Case {
        FixtureBytes payload;
        const char* why;
    };
    // Every case must fail. A count needs 4 bytes, so 0 or 2 bytes are too few, and a count of 0
    // gives no collection. Counts past the payload (length + 1 or 0xFFFFFFFF) and a payload 10
    // bytes short of its count are short reads. The rest are bytes that do not form a collection.
    const Case cases[] = {
        {FixtureBytes(), "no byte count"},
        {FixtureBytes{0x00, 0x00}, "byte count cut short"},
        {FixtureBytes().U32(0), "empty collection"},
        {FixtureBytes().U32(length + 1).Raw(kCrateAndPost, length), "count one beyond the payload"},
        {FixtureBytes().U32(0xFFFFFFFFu).Raw(kCrateAndPost, length), "count far beyond the payload"},
        {FixtureBytes().U32(length).Raw(kCrateAndPost, length - 10), "collection truncated"},
        {NxbPayload("<collection><actor name='a'><box dimensions='1 1'/></actor></collection>"), "not a whole collection"},
        {NxbPayload("hello, world"), "not a collection at all"},
        {NxbPayload(binary), "a broken binary collection"},
    };
    auto* resource = Keep(new cPHResource);
    // A good load comes first, so each failing case has an old template that must stay.
    ASSERT_TRUE(LoadPayload(*resource, NxbPayload(kCrateAndPost)));
    cPHActor* loaded = resource->Template();
    for (const Case& c : cases) {
        EXPECT_FALSE(LoadPayload(*resource, c.payload)) << c.why;
        EXPECT_EQ(resource->Template(), loaded) << c.why;
        EXPECT_EQ(loaded->Bodies().Count(), 2) << c.why;
        // Two actors remain after every case, so a failed load neither removes the old template's
        // actors nor leaves actors of its own.
        EXPECT_EQ(platform.scene->getNbActors(), 2u) << c.why;
    }
}

TEST_F(PhysicsResource, ReloadingReleasesTheOldTemplatesActors)
{
    auto* resource = Keep(new cPHResource);
    ASSERT_TRUE(LoadPayload(*resource, NxbPayload(kCrateAndPost)));
    // Reloads with a one-actor collection; the old template's two actors must go, leaving exactly
    // one.
    ASSERT_TRUE(LoadPayload(*resource, NxbPayload(WriteNxuCollection({}, {FixtureActor("barrel", true)}))));
    ASSERT_EQ(resource->Template()->Bodies().Count(), 1);
    EXPECT_EQ(platform.scene->getNbActors(), 1u) << "the old bodies' actors are gone, not left pointing at freed parts";
    EXPECT_EQ(platform.scene->getActors()[0]->userData, resource->Template()->Bodies()[0]);
}

TEST_F(PhysicsResource, PhbKeepsThePayloadBytesAsTheyAre)
{
    cPHBResource resource;
    resource.MarkMemberOwned();
    const FixtureBytes payload{0x00, 0x01, 0xFE, 0xFF, 0x7F};
    ASSERT_TRUE(LoadPayload(resource, payload));
    ASSERT_EQ(resource.ByteCount(), payload.Size());
    EXPECT_EQ(std::memcmp(resource.Bytes(), payload.Data(), payload.Size()), 0);
    EXPECT_EQ(resource.GetContent(), nullptr);

    // An empty payload still loads, replacing the five bytes with none.
    ASSERT_TRUE(LoadPayload(resource, FixtureBytes()));
    EXPECT_EQ(resource.ByteCount(), 0u) << "an empty file holds no bytes";

    ASSERT_TRUE(LoadPayload(resource, payload));
    resource.Unload();
    EXPECT_EQ(resource.ByteCount(), 0u);
}

}  // namespace
