/*
 * Tests c3DAtmosphere against a render queue whose journal records each command name and payload.
 * The fixture makes atmospheres as the engine does (constructed, set up, named, initialised) and
 * holds one reference to every object it creates, releasing them before the settings and the queue
 * at teardown. The device fixture adds a render platform with a recording device, so that draining
 * the queue runs the commands on the twins and device textures can be read back.
 */
#include "engine/scene/atmosphere/three_d_atmosphere.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/object/global_object_manager.h"
#include "engine/core/reflection/property.h"
#include "engine/core/resources/resource.h"
#include "engine/render/commands/atmosphere_commands.h"
#include "engine/render/platform/platform_test_fixture.h"
#include "engine/scene/atmosphere/atmosphere_settings.h"
#include "engine/scene/atmosphere/three_d_ocean.h"
#include "engine/scene/scene/three_d_scene.h"
#include "engine/scene/texture/texture_map.h"
#include "engine/scene/texture/three_d_texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A resource whose content is whatever the test gives it.
class cContentResource : public cResource {
public:
    // Holds a reference to its content for its whole life, so the content outlives the fixture's
    // own release of it.
    explicit cContentResource(cObject* content) : m_content(content) { m_content->AddRef(); }
    ~cContentResource() override { m_content->Release(); }
    cObject* GetContent() override { return m_content; }

private:
    cObject* m_content;
};

// An atmosphere over a single-threaded queue whose journal records commands and payloads.
class ThreeDAtmosphere : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        // Recording starts before any atmosphere is made, so the set-up commands appear in
        // Commands().
        queue->Journal().Start(true);
        settings->AddRef();
    }
    void TearDown() override
    {
        // Objects go first, while the settings they may refer to and the queue their twins were
        // queued on still exist.
        for (cObject* object : owned)
            object->Release();
        settings->Release();
        delete queue;
    }

    template <typename T>
    T* Own(T* object)
    {
        // The added reference keeps the object alive until TearDown, even after the atmosphere
        // drops it.
        object->AddRef();
        owned.push_back(object);
        return object;
    }
    // Made as the engine makes it: constructed from the settings, set up, named, initialised.
    c3DAtmosphere* Make()
    {
        auto* atmosphere = Own(new c3DAtmosphere(*settings));
        atmosphere->SetupProperties(0);
        atmosphere->SetName(cString("level sky"));
        atmosphere->Init();
        return atmosphere;
    }
    cGlobalObject* Resource(cObject* content) { return Own(new cContentResource(content)); }
    c3DTexture* Texture(const char* name, int32_t kind, int32_t width, int32_t height)
    {
        c3DTextureDesc desc;
        desc.name = name;
        desc.type = kind;
        desc.width = width;
        desc.height = height;
        auto* texture = Own(new c3DTexture(desc));
        texture->SetupProperties(0);
        return texture;
    }
    std::vector<std::string> Commands() const { return queue->Journal().Commands(); }
    cRIAtmosphereValues LastValues() const
    {
        const auto entries = queue->Journal().Entries();
        // Walks the journal from the end, so the latest values win, e.g. after a SubmitValues and
        // then an ApplySettings.
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
            if (entry->command == std::string("cRC3DToRI::ExecSetAtmosphere"))
                return entry->PayloadAs<cRIAtmosphereRecord>().values;
        }
        ADD_FAILURE() << "no values sent";
        return {};
    }

    cGlobalObjectManager globals;
    cMessageServer messages;
    cRC3DToRI* queue = new (5) cRC3DToRI();
    cAtmosphereSettings* settings = new cAtmosphereSettings();
    std::vector<cObject*> owned;
};

}  // namespace

TEST_F(ThreeDAtmosphere, SetUpCreatesTheTwinAndSendsTheValuesWhichLaterSettingsReplace)
{
    settings->SunColor = {0.5f, 0.25f, 1, 1};
    settings->SetHdrWhite(3);
    settings->SetHdrMin(0.1f);
    settings->SetHdrMax(0.9f);
    c3DAtmosphere* atmosphere = Make();
    // The constructor's ApplySettings queues nothing for the atmosphere; set-up queues the
    // creation, then the values.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"cRC3DToRI::ExecCreateAtmosphere", "cRC3DToRI::ExecSetAtmosphere"}));
    cRIAtmosphereValues sent = LastValues();
    EXPECT_FLOAT_EQ(sent.sunColor.y, 0.25f);
    EXPECT_FLOAT_EQ(sent.hdrWhite, 3);
    // 0.4 is kDefaultHdrDivisor; the settings carry no divisor.
    EXPECT_FLOAT_EQ(sent.hdrDivisor, 0.4f);
    EXPECT_FLOAT_EQ(atmosphere->HdrMin(), 0.1f) << "kept for the exposure adaptation, never sent";
    EXPECT_FLOAT_EQ(atmosphere->HdrMax(), 0.9f);

    atmosphere->SetHdrDivisor(0.3f);
    atmosphere->SubmitValues();
    EXPECT_FLOAT_EQ(LastValues().hdrDivisor, 0.3f);
    settings->SetFogBounds({10, 20});
    // ApplySettings on an initialised atmosphere submits again, and CopyValues puts the divisor
    // back to 0.4 over the 0.3 just set.
    atmosphere->ApplySettings(*settings);
    sent = LastValues();
    EXPECT_FLOAT_EQ(sent.fogBounds.y, 20);
    EXPECT_FLOAT_EQ(sent.hdrDivisor, 0.4f) << "every application resets the divisor";

    // Ending the batch and draining runs the queued commands, so the twin exists to be looked at.
    queue->EnqueueEndOfBatch();
    queue->Drain();
    const cRIAtmosphere* twin = TwinOf<cRIAtmosphere>(atmosphere->RenderCell());
    ASSERT_NE(twin, nullptr);
    EXPECT_STREQ(twin->GetName().CStr(), "") << "made at set-up, before the atmosphere is named";
    EXPECT_STREQ(atmosphere->GetName().CStr(), "level sky");
}

TEST_F(ThreeDAtmosphere, EveryApplicationReplacesTheSkyModelByAFreshCopyAndNoModelRemovesIt)
{
    auto* source = Own(new c3DNode());
    source->SetName("sky_dome");
    // The model is a resource whose content is this node, which ContentOf and the node check in
    // ApplySkyModel accept.
    settings->SetModel(Resource(source));
    c3DAtmosphere* atmosphere = Make();
    c3DNode* first = atmosphere->SkyModel();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, source) << "a deep copy";
    EXPECT_STREQ(first->GetName().CStr(), "Skybox");
    // 0x400 is the node's valid-box bit, which the preparation clears.
    EXPECT_FALSE(first->HasState(0x400)) << "the sky is never culled by its box";
    EXPECT_TRUE(first->HasState(k3DNodeFlagsChanged));
    // Keeps the first copy alive, so the next comparisons are against a live object and not a
    // reused address.
    first->AddRef();

    atmosphere->ApplySettings(*settings);
    EXPECT_NE(atmosphere->SkyModel(), first);
    EXPECT_NE(atmosphere->SkyModel(), source);
    first->Release();

    // A null model removes the sky model without a replacement.
    settings->SetModel(nullptr);
    atmosphere->ApplySettings(*settings);
    EXPECT_EQ(atmosphere->SkyModel(), nullptr);
}

TEST_F(ThreeDAtmosphere, AColorizeStripBecomesAVolumeOnlyWhenItsHeightIsItsWidthSquared)
{
    // 16 wide and 256 high: 256 is 16 squared, so the strip can be cut into 16 slices of 16 rows.
    c3DTexture* strip = Texture("fx/colorize.dds", 2, 16, 256);
    settings->SetColorizeTexture(Resource(strip));
    c3DAtmosphere* atmosphere = Make();
    EXPECT_EQ(strip->Desc().type, 3);
    EXPECT_EQ(strip->Desc().width, 16);
    EXPECT_EQ(strip->Desc().height, 16);
    EXPECT_EQ(strip->Desc().depth, 16);
    // Reshaping the strip queues a refresh of its texture.
    const auto commands = Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "cRC3DToRI::ExecRefreshTexture"), commands.end())
        << "refreshed on the render side";
    c3DTexture* published = FindTexture(cString("ColorizeTexture"));
    ASSERT_NE(published, nullptr);
    EXPECT_EQ(atmosphere->ColorizeTexture(), published);
    EXPECT_EQ(published->Desc().depth, 16) << "it shows the volume";

    // 100 is not 16 squared, so no volume is made from this strip.
    c3DTexture* odd = Texture("fx/odd.dds", 2, 16, 100);
    settings->SetColorizeTexture(Resource(odd));
    atmosphere->ApplySettings(*settings);
    EXPECT_EQ(odd->Desc().type, 2) << "stays 2D";
    EXPECT_EQ(odd->Desc().height, 100);
    EXPECT_EQ(atmosphere->ColorizeTexture(), published) << "the published volume stays";
    EXPECT_EQ(published->Desc().depth, 16);
    // A failed conversion still lets CopyValues and SubmitValues run, so the values are sent last.
    EXPECT_EQ(Commands().back(), "cRC3DToRI::ExecSetAtmosphere") << "the values still go out";
}

TEST_F(ThreeDAtmosphere, OnlyCubeTexturesArePublishedAsReflectionMaps)
{
    // Kind 2 is not a cube, so nothing is published and the map stays null.
    settings->SetReflectionMap(Resource(Texture("env/flat.dds", 2, 8, 8)));
    c3DAtmosphere* atmosphere = Make();
    EXPECT_EQ(atmosphere->ReflectionMap(), nullptr);

    settings->SetReflectionMap(Resource(Texture("env/cube.dds", 4, 8, 8)));
    // Both maps are cubes and neither is a published texture, so each is published under its own
    // fixed name with the source's size copied in.
    settings->SetPlaneReflectionMap(Resource(Texture("env/plane.dds", 4, 4, 4)));
    atmosphere->ApplySettings(*settings);
    ASSERT_NE(atmosphere->ReflectionMap(), nullptr);
    EXPECT_EQ(atmosphere->ReflectionMap(), FindTexture(cString("ReflectionMap")));
    EXPECT_EQ(atmosphere->ReflectionMap()->Desc().width, 8);
    ASSERT_NE(atmosphere->PlaneReflectionMap(), nullptr);
    EXPECT_EQ(atmosphere->PlaneReflectionMap()->Desc().width, 4);
}

TEST_F(ThreeDAtmosphere, AnEnabledOceanIsMadeSentItsColoursAndLinkedAfterTheValues)
{
    // Enabling the ocean makes ApplyOcean create it during construction, before set-up.
    settings->OceanEnabled = true;
    settings->OceanDeepColor = {0.1f, 0.2f, 0.3f, 1};
    c3DTexture* normals = Texture("water/normals.dds", 2, 8, 8);
    settings->SetOceanNormal1(Resource(normals));
    c3DAtmosphere* atmosphere = Make();
    std::vector<std::string> own;
    // Only the commands naming the ocean or the atmosphere are kept, dropping node and texture
    // commands from the list.
    for (const std::string& command : Commands()) {
        if (command.find("Ocean") != std::string::npos || command.find("Atmosphere") != std::string::npos)
            own.push_back(command);
    }
    EXPECT_EQ(own, (std::vector<std::string>{"cRC3DToRI::ExecCreateOcean", "cRC3DToRI::ExecSetOceanNode",
                                             "cRC3DToRI::ExecSetOceanTintColor", "cRC3DToRI::ExecSetOceanDeepColor",
                                             "cRC3DToRI::ExecCreateAtmosphere", "cRC3DToRI::ExecSetAtmosphere",
                                             "cRC3DToRI::ExecSetAtmosphereOcean"}))
        << "the ocean's commands while the settings apply, the atmosphere's at set-up";
    const std::vector<std::string> all = Commands();
    const auto firstOcean = std::find(all.begin(), all.end(), "cRC3DToRI::ExecCreateOcean");
    // The ocean node's creation is looked for among the commands before ExecCreateOcean.
    EXPECT_NE(std::find(all.begin(), firstOcean, "cRC3DToRI::ExecCreateNode"), firstOcean)
        << "the ocean node's own commands come first";
    c3DOcean* ocean = atmosphere->Ocean();
    ASSERT_NE(ocean, nullptr);
    EXPECT_STREQ(ocean->Node()->GetName().CStr(), "OceanNode");
    c3DSubMesh* water = ocean->Node()->SubMeshAt(0);
    EXPECT_STREQ(water->GetName().CStr(), "OceanSubMesh");
    // The water submesh shows the settings' first normal map under NormalMap1.
    EXPECT_EQ(water->FindTexture(cString("NormalMap1")), normals);

    queue->EnqueueEndOfBatch();
    queue->Drain();
    cRIAtmosphere* twin = TwinOf<cRIAtmosphere>(atmosphere->RenderCell());
    ASSERT_NE(twin, nullptr);
    // The link queued last by SubmitValues ties the atmosphere twin to the ocean twin.
    EXPECT_EQ(twin->Ocean(), TwinOf<cRIOcean>(ocean->RenderCell()));
    EXPECT_FLOAT_EQ(twin->Ocean()->DeepColor().y, 0.2f);

    settings->OceanEnabled = false;
    atmosphere->ApplySettings(*settings);
    // Disabling the ocean drops it on the next application.
    EXPECT_EQ(atmosphere->Ocean(), nullptr);
}

TEST_F(ThreeDAtmosphere, TheSkyModelAndTheOceanFollowTheAtmosphereIntoItsSceneAndLeaveItWhenDropped)
{
    settings->SetModel(Resource(Own(new c3DNode())));
    settings->OceanEnabled = true;
    c3DAtmosphere* atmosphere = Make();
    ASSERT_NE(atmosphere->SkyModel(), nullptr);
    ASSERT_NE(atmosphere->Ocean(), nullptr);
    auto* scene = Own(new c3DScene());
    // Setting the atmosphere on the scene puts its sky model and ocean node into that scene.
    scene->SetAtmosphere(atmosphere);
    // Extra references keep both nodes alive after ApplySettings drops them, so their scene can
    // still be checked.
    c3DNode* sky = Own(atmosphere->SkyModel());
    c3DNode* water = Own(atmosphere->Ocean()->Node());
    EXPECT_EQ(sky->Scene(), scene);
    EXPECT_EQ(water->Scene(), scene);

    settings->SetModel(nullptr);
    settings->OceanEnabled = false;
    atmosphere->ApplySettings(*settings);
    // Dropped nodes are taken out of their scene before they are released.
    EXPECT_EQ(sky->Scene(), nullptr);
    EXPECT_EQ(water->Scene(), nullptr);
    EXPECT_FALSE(scene->Nodes().Contains(sky));
    EXPECT_FALSE(scene->Nodes().Contains(water));
    // Clears the scene's atmosphere before teardown releases the scene and the atmosphere.
    scene->SetAtmosphere(nullptr);
}

TEST_F(ThreeDAtmosphere, ThePropertiesAreTheSkyModelAndTheLightingValuesInOrder)
{
    std::vector<std::string> names;
    // Declared() gives the properties the class declares itself, in declaration order.
    for (const cProperty* property : c3DAtmosphere::Class()->Properties().Declared())
        names.emplace_back(property->Name().CStr());
    EXPECT_EQ(names, (std::vector<std::string>{"SkyModel", "SunColor", "GroundColor", "SkyColor",
                                               "AmbientLight_Occlusion", "DiffuseLight_Occlusion", "WaterShadowPower",
                                               "FogColor", "FogBounds", "SunPosition", "FoliAmbient", "FoliBackLight",
                                               "FoliDiffuse"}));
}

namespace {

// The atmosphere over a render platform with the recording device: the queue's commands run
// on the twins, so that the device textures can be looked at.
class ThreeDAtmosphereOnDevice : public ThreeDAtmosphere {
protected:
    void SetUp() override
    {
        // Resets the recording device host, so each test starts from a clean host.
        d3d9_host::ResetHost();
        platform = new cRIPlatformWDX9();
        platform->SetFlags(kObjectInitialised);
        ASSERT_TRUE(platform->CreateDevice(WindowContextDesc("Main")));
        // The base set-up runs after the device exists, so the journal starts with the device in
        // place.
        ThreeDAtmosphere::SetUp();
    }
    void TearDown() override
    {
        // The base teardown releases the objects while the platform still exists; the platform is
        // deleted after.
        ThreeDAtmosphere::TearDown();
        delete platform;
        d3d9_host::ResetHost();
    }

    // A texture of 32-bit pixels, made on the device once the queue runs.
    c3DTexture* DeviceTexture(const char* name, int32_t kind, int32_t width, int32_t height)
    {
        c3DTextureDesc desc;
        desc.name = name;
        desc.type = kind;
        // A known 32-bit format lets the test write pixel bytes directly.
        desc.format = kFormatA8R8G8B8;
        desc.width = width;
        desc.height = height;
        auto* texture = Own(new c3DTexture(desc));
        texture->SetupProperties(0);
        return texture;
    }
    void Run()
    {
        queue->EnqueueEndOfBatch();
        queue->Drain();
    }
    static const cRITexture* TwinTexture(const c3DTexture* texture)
    {
        return texture != nullptr ? TwinOf<cRITexture>(texture->RenderCell()) : nullptr;
    }

    cRIPlatformWDX9* platform = nullptr;
};

}  // namespace

TEST_F(ThreeDAtmosphereOnDevice, TheColorizeStripIsAVolumeOnTheDeviceWithItsSlicesAndThePublishedTextureShowsIt)
{
    // 4 wide and 16 high: 16 is 4 squared, so the strip becomes 4 slices of 4 rows.
    c3DTexture* strip = DeviceTexture("fx/colorize.dds", 2, 4, 16);
    Run();
    const cRITexture* stripTwin = TwinTexture(strip);
    ASSERT_NE(stripTwin, nullptr);
    ASSERT_NE(stripTwin->DeviceTexture(), nullptr);
    auto* flat = static_cast<IDirect3DTexture9*>(stripTwin->DeviceTexture());
    D3DLOCKED_RECT rows{};
    ASSERT_EQ(flat->LockRect(0, &rows, nullptr, 0), S_OK);
    // The first 16 bytes of each row (4 pixels of 4 bytes) are set to the row number, so any byte
    // tells which strip row it came from.
    for (int row = 0; row < 16; ++row)
        std::memset(static_cast<uint8_t*>(rows.pBits) + row * rows.Pitch, row, 16);
    flat->UnlockRect(0);

    settings->SetColorizeTexture(Resource(strip));
    c3DAtmosphere* atmosphere = Make();
    // Running the queue after Make applies the refresh that turns the strip's device texture into
    // a volume.
    Run();
    IDirect3DBaseTexture9* device = stripTwin->DeviceTexture();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetType(), D3DRTYPE_VOLUMETEXTURE);
    EXPECT_EQ(stripTwin->Desc().kind, 3);
    EXPECT_EQ(stripTwin->Desc().depth, 4);
    auto* volume = static_cast<IDirect3DVolumeTexture9*>(device);
    D3DLOCKED_BOX box{};
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, 0), S_OK);
    const auto* bytes = static_cast<const uint8_t*>(box.pBits);
    // Slice s, row r comes from strip row s × 4 + r: slice 2, row 3 reads 2 × 4 + 3 = 11.
    EXPECT_EQ(bytes[2 * box.SlicePitch + 3 * box.RowPitch], 2 * 4 + 3) << "slice 2, row 3 is strip row 11";
    volume->UnlockBox(0);

    const cRITexture* publishedTwin = TwinTexture(atmosphere->ColorizeTexture());
    ASSERT_NE(publishedTwin, nullptr);
    EXPECT_EQ(publishedTwin->DeviceTexture(), device) << "the published texture shows the volume";
}

TEST_F(ThreeDAtmosphereOnDevice, ReflectionMapsReachTheTwinsThatMaterialsHeldBeforeThePublication)
{
    // Materials made at start-up took the placeholders of the published names.
    c3DTexture* placeholder = Own(new c3DTexture([] {
        // A cube texture with the published reflection map's name and no size, standing for one
        // that a material took at start-up.
        c3DTextureDesc desc;
        desc.name = "ReflectionMap";
        desc.type = 4;
        return desc;
    }()));
    placeholder->SetupProperties(0);
    Run();
    const cRITexture* held = TwinTexture(placeholder);
    ASSERT_NE(held, nullptr);
    // With no size, the placeholder's twin has no device texture yet.
    EXPECT_EQ(held->DeviceTexture(), nullptr);

    c3DTexture* cube = DeviceTexture("env/cube.dds", 4, 8, 8);
    settings->SetReflectionMap(Resource(cube));
    c3DAtmosphere* atmosphere = Make();
    Run();
    // PublishedTexture finds the placeholder by its name, so the published map is the placeholder
    // itself and not a new texture.
    EXPECT_EQ(atmosphere->ReflectionMap(), placeholder);
    EXPECT_EQ(TwinTexture(placeholder), held) << "the same twin, changed in place";
    ASSERT_NE(held->DeviceTexture(), nullptr);
    // AssignFrom copied the cube into the placeholder, so the twin that materials already hold now
    // shows the cube's device texture.
    EXPECT_EQ(held->DeviceTexture(), TwinTexture(cube)->DeviceTexture());
    EXPECT_EQ(held->Desc().kind, 4);
}
