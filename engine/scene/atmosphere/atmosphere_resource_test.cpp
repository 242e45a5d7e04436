/*
 * Tests the atmosphere resource by loading text through a fixed memory stream. A valid file yields
 * an initialised settings object whose Resource() is the resource, and Unload empties it again.
 * Broken texts make Load return false but still leave a settings object that points back at the
 * resource.
 */
#include "engine/scene/atmosphere/atmosphere_resource.h"

#include "engine/core/io/memory_stream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The smallest file the loader accepts: a header that declares cAtmosphereSettings with no
// properties, and one empty object.
constexpr const char* kSettingsFile = R"(<?xml version="1.0" encoding="utf-8"?>
<file>
  <desc>
    <properties></properties>
    <classes><cAtmosphereSettings v="100"></cAtmosphereSettings></classes>
  </desc>
  <cAtmosphereSettings></cAtmosphereSettings>
</file>
)";

class AtmosphereResource : public testing::Test {
protected:
    // The class hierarchy is finalised once for the suite, before any resource loads.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override { resource.MarkMemberOwned(); }

    bool Load(const char* text)
    {
        cFixMemoryStream stream(text, std::strlen(text));
        EXPECT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        return resource.Load(stream);
    }

    cAtmosphereResource resource;
};

TEST_F(AtmosphereResource, LoadGivesFreshSettingsOwnedByTheResource)
{
    ASSERT_TRUE(Load(kSettingsFile));
    cAtmosphereSettings* first = resource.Settings();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(resource.GetContent(), first);
    EXPECT_EQ(first->Resource(), &resource);
    EXPECT_TRUE(first->HasFlags(kObjectInitialised));

    resource.Unload();
    EXPECT_EQ(resource.GetContent(), nullptr);
}

TEST_F(AtmosphereResource, AFileThatDoesNotReadKeepsFreshDefaults)
{
    // An empty text, unclosed tags and non-XML text, each loaded into the same resource in turn.
    const char* const broken[] = {"", "<file><desc>", "not xml at all"};
    for (const char* text : broken) {
        EXPECT_FALSE(Load(text)) << text;
        ASSERT_NE(resource.Settings(), nullptr) << "a settings resource always holds settings after Load";
        EXPECT_EQ(resource.Settings()->Resource(), &resource);
    }
}

}  // namespace
