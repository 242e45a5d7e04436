// The texture changer on a car whose model is a body node with the children "door" and "wheel":
// the body and the door show the body texture through their "Diffuse" samplers, the wheel its own
// texture. Skins are descriptors entered in the resource manager; each skin's package is an
// export file in the test folder holding one small texture.

#include "engine/core/io/memory_stream.h"
#include "engine/core/reflection/array_operation.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property.h"
#include "engine/core/resources/locale_codes.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/submesh/three_d_sub_mesh.h"
#include "engine/scene/texture/texture_resource.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/game/game_test_support.h"
#include "engine/world/game/texture_changer_package_handler.h"
#include "engine/world/texture_changer/texture_changer_component.h"
#include "engine/world/texture_changer/texture_changer_resource.h"
#include "tests/support/dds_writer.h"
#include "tests/support/package_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Texture names of the model: the body texture is the template's default diffuse texture, and the
// wheel texture never matches it.
const char* const kBody = "cars/body.dds";
const char* const kWheel = "cars/wheel.dds";

// A minimal DDS file: the default description and a payload of the size it needs, every byte the
// same.
std::vector<uint8_t> TinyDds()
{
    cDdsDescription description;
    return WriteDds(description, std::vector<uint8_t>(DdsPayloadSize(description), 0x80));
}

}  // namespace

// The car's model: the body node with a sub-mesh showing the body texture, and its children
// "door" (the body texture) and "wheel" (the wheel texture), all through "Diffuse".
class cSkinModelResource : public cResource {
    BRISOLT_CLASS(cSkinModelResource, cResource);

public:
    cSkinModelResource() = default;
    // Drops the reference Build took on the root node.
    ~cSkinModelResource() override
    {
        if (m_root != nullptr)
            m_root->Release();
    }
    void Build(c3DTexture* body, c3DTexture* wheel)
    {
        m_root = Node("body", body);
        m_root->AddRef();
        m_root->AddChild(Node("door", body));
        m_root->AddChild(Node("wheel", wheel));
    }
    cObject* GetContent() override { return m_root; }

private:
    // One node with one sub-mesh that shows the texture through "Diffuse", the sampler name
    // ReplaceTextureInTree is given for the diffuse kind.
    static c3DNode* Node(const char* name, c3DTexture* texture)
    {
        auto* node = static_cast<c3DNode*>(cClassRecord::CreateInstance(c3DNode::Class(), 0));
        node->SetName(cString(name));
        auto* subMesh = static_cast<c3DSubMesh*>(cClassRecord::CreateInstance(c3DSubMesh::Class(), 0));
        subMesh->SetTexture(cString("Diffuse"), texture);
        node->AddSubMesh(subMesh);
        return node;
    }

    c3DNode* m_root = nullptr;
};

// Registered so cClassRecord::CreateInstance can make it in SetUp.
BRISOLT_REGISTER_CLASS(cSkinModelResource);

namespace {

// Before each test: a car entity template named cars/car.base with the skin model, and a texture
// changer template whose default diffuse texture is the body texture.
class TextureChangerTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // A running locale is set for the tests and cleared again in TearDown.
        g_runningLocale = {1, 1};
        game.SetFlags(kObjectInitialised);
        model = Keep(static_cast<cSkinModelResource*>(cClassRecord::CreateInstance(cSkinModelResource::Class(), 0)));
        model->Build(LoadTexture(kBody), LoadTexture(kWheel));
        base = Keep(static_cast<cEntityBase*>(cClassRecord::CreateInstance(cEntityBase::Class(), 0)));
        base->SetName(cString("cars/car.base"));
        base->GetClass()->Properties().FindProperty("Model")->SetObject(base, -1, model);
        cObject* made = cClassRecord::CreateInstance(cTextureChangerComponentBase::Class(), 0);
        // The component template is inserted through the component array operation; a negative
        // result fails the setup.
        ASSERT_GE(base->AccessComponents(kArrayOpInsert, -1, &made), 0);
        changer = static_cast<cTextureChangerComponentBase*>(made);
        // With the body as default diffuse texture, the first SetTextureId fills the empty current
        // diffuse name with it, so skins replace exactly the samplers showing the body.
        changer->DefaultDiffuseTextureName = cString(kBody);
    }
    void TearDown() override
    {
        // Released newest first, the reverse of the order in which Keep took them.
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            (*it)->Release();
        GameTest::TearDown();
        g_runningLocale = {};
    }

    // Takes a reference that TearDown gives back.
    template <typename T>
    T* Keep(T* object)
    {
        object->AddRef();
        owned.push_back(object);
        return object;
    }

    // A texture resource of that name, entered in the resource manager; its texture.
    c3DTexture* LoadTexture(const char* name)
    {
        auto* resource = static_cast<cTextureResource*>(cClassRecord::CreateInstance(cTextureResource::Class(), 0));
        resource->SetName(cString(name));
        const std::vector<uint8_t> bytes = TinyDds();
        cFixMemoryStream stream(bytes.data(), bytes.size());
        EXPECT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        EXPECT_TRUE(resource->Load(stream));
        // Entered in the resource manager, so FindSkinTexture can find it by path.
        resources.AddResource(resource);
        return resource->Texture();
    }
    // A skin package: an export file in the test folder with one texture, and its descriptor.
    void WriteSkinPackage(const char* package, int32_t id)
    {
        // The marker texture, named skins/<package>.dds, goes into <package>_pc.exp. Once the
        // package is loaded the marker is a resource, which is how the tests see whether the
        // package stayed loaded.
        auto* marker = static_cast<cTextureResource*>(cClassRecord::CreateInstance(cTextureResource::Class(), 0));
        marker->SetName(cString((std::string("skins/") + package + ".dds").c_str()));
        folder.WriteExport((std::string(package) + "_pc.exp").c_str(), PackageBytes({{marker, TinyDds()}}));
        // Only its written bytes are needed; the object itself is destroyed.
        marker->Destroy();
        auto* descriptor = new cPackageDescriptor;
        descriptor->SetName(cString(package));
        descriptor->SetPackageID(id);
        descriptor->SetExportType(kExportGame);
        // Registered with the resource manager so FindPackage can find it by name.
        resources.GetPackageDescriptors().PushBack(descriptor);
    }
    bool PackageLoaded(const char* package)
    {
        const cPackageDescriptor* descriptor = resources.FindPackage(cString(package));
        return descriptor != nullptr && descriptor->IsLoaded();
    }
    // A skin of the car: the descriptor, its diffuse texture loaded unless the name is empty.
    cTextureChangerResource* AddSkin(const char* file, const char* id, const char* diffuse, const char* package = "",
                                     const char* base = "cars/car.base")
    {
        auto* skin = static_cast<cTextureChangerResource*>(
            cClassRecord::CreateInstance(cTextureChangerResource::Class(), 0));
        skin->SetName(cString(file));
        skin->BaseName = cString(base);
        skin->TextureID = cString(id);
        skin->PackageName = cString(package);
        skin->DiffuseTextureName = cString(diffuse);
        // A texture already entered, as in tests that load it first, is not loaded twice; an empty
        // name loads none and gives a skin without textures.
        if (*diffuse != '\0' && resources.FindResourceByPath(cString(diffuse)) == nullptr)
            LoadTexture(diffuse);
        // Only skins added before Entity() is called are gathered by the template.
        resources.AddResource(skin);
        return skin;
    }
    // The template started (gathering the skins loaded now), an entity made from it.
    cEntity* Entity()
    {
        // Runs the template's Start, which gathers the skins added so far; tests that need a
        // second entity instantiate it directly instead of calling this again.
        changer->Init();
        auto* entity = Keep(static_cast<cEntity*>(base->Instantiate(0)));
        entity->Init();
        return entity;
    }
    static cTextureChangerComponent& Component(cEntity* entity)
    {
        // The changer is the entity's only component, at index 0.
        return *static_cast<cTextureChangerComponent*>(entity->ComponentAt(0));
    }
    // The name of the texture the node's first sub-mesh shows through "Diffuse".
    static std::string Shown(cEntity* entity, const char* node)
    {
        // Looks the node up by name in this entity's own model tree, so it reads this entity's
        // sub-meshes.
        c3DNode* found = c3DNode::FindByName(entity->GetModelNode(), cString(node));
        const c3DTexture* texture = found != nullptr ? found->SubMeshAt(0)->FindTexture(cString("Diffuse")) : nullptr;
        return texture != nullptr ? GameText(texture->GetName()) : "none";
    }
    cTextureChangerPackageHandler& Packages() { return *game.TextureChangerPackages(); }

    cSkinModelResource* model = nullptr;
    cEntityBase* base = nullptr;
    cTextureChangerComponentBase* changer = nullptr;
    std::vector<cObject*> owned;
};

TEST_F(TextureChangerTest, TheTemplateGathersTheLoadedSkinsOfItsEntityTemplateInOrder)
{
    AddSkin("cars/red.txtchgdesc", "skin1", "cars/red.dds");
    // Same id and texture, but written for another entity template, so it is not gathered.
    AddSkin("trucks/red.txtchgdesc", "skin1", "cars/red.dds", "", "trucks/truck.base");
    AddSkin("cars/blue.txtchgdesc", "skin2", "cars/blue.dds");
    Entity();
    ASSERT_EQ(changer->SkinList().Count(), 2) << "only the descriptors written for cars/car.base";
    // The order follows the resource manager: red before blue.
    EXPECT_EQ(GameText(changer->Skin(0)->GetName()), "cars/red.txtchgdesc");
    EXPECT_EQ(GameText(changer->Skin(1)->GetName()), "cars/blue.txtchgdesc");
}

TEST_F(TextureChangerTest, ASkinReplacesTheSamplersThatShowTheCurrentTextureOnTheEntitysOwnSubMeshes)
{
    LoadTexture("cars/red.dds");
    // A path with upper case and a backslash still finds cars/red.dds, loaded just above.
    AddSkin("cars/red.txtchgdesc", "skin1", "Cars\\Red.DDS");
    cEntity* entity = Entity();
    // Instantiated directly, without a second template Start, so the skin list is not gathered
    // twice.
    cEntity* other = Keep(static_cast<cEntity*>(base->Instantiate(0)));
    other->Init();

    ASSERT_TRUE(Component(entity).SetTextureId(cString("skin1")));
    EXPECT_EQ(Shown(entity, "body"), "cars/red.dds");
    EXPECT_EQ(Shown(entity, "door"), "cars/red.dds") << "children too";
    EXPECT_EQ(Shown(entity, "wheel"), kWheel) << "a sampler showing another texture is left alone";
    EXPECT_EQ(Shown(other, "body"), kBody) << "the other car's sub-meshes are its own";
    EXPECT_EQ(GameText(Component(entity).CurrentDiffuseTextureName), "cars/red.dds");
    EXPECT_EQ(Component(entity).CurrentSkinIndex, 0);
    EXPECT_EQ(GameText(Component(entity).CurrentTextureId()), "skin1");
}

TEST_F(TextureChangerTest, UnknownIdsAndMissingTexturesChangeOnlyWhatThePartsSay)
{
    // A skin with an empty diffuse name: it matches its id but binds no texture.
    AddSkin("cars/ghost.txtchgdesc", "ghost", "");
    cTextureChangerResource* gone = AddSkin("cars/gone.txtchgdesc", "gone", "cars/gone.dds");
    cEntity* entity = Entity();
    cTextureChangerComponent& component = Component(entity);

    // No skin matches, but SetTextureId has already copied the template defaults into the empty
    // current names.
    EXPECT_FALSE(component.SetTextureId(cString("skin9"))) << "no skin has the id";
    EXPECT_EQ(GameText(component.CurrentDiffuseTextureName), kBody) << "the empty current names took the defaults";
    EXPECT_EQ(component.CurrentSkinIndex, -1);

    // The ghost skin's empty diffuse name differs from the current body name, so it applies, at
    // index 0 as the first skin gathered.
    EXPECT_TRUE(component.SetTextureId(cString("ghost"))) << "a skin without textures still applies";
    EXPECT_EQ(Shown(entity, "body"), kBody);
    EXPECT_EQ(component.CurrentSkinIndex, 0);

    gone->SetName(cString("cars/renamed.txtchgdesc"));   // its old global id no longer resolves
    EXPECT_FALSE(component.SetTextureId(cString("gone"))) << "a descriptor no longer loaded is skipped";
    EXPECT_EQ(component.CurrentSkinIndex, 0);
}

TEST_F(TextureChangerTest, SkinPackagesAreHeldWhileInUseAndASharedOneStaysLoaded)
{
    // Two packages: skins_a serves skins 1 and 2, and skins_b serves skin 3.
    WriteSkinPackage("skins_a", 21);
    WriteSkinPackage("skins_b", 22);
    AddSkin("cars/red.txtchgdesc", "skin1", "cars/red.dds", "skins_a");
    AddSkin("cars/blue.txtchgdesc", "skin2", "cars/blue.dds", "skins_a");
    AddSkin("cars/green.txtchgdesc", "skin3", "cars/green.dds", "skins_b");
    cEntity* entity = Entity();
    cTextureChangerComponent& component = Component(entity);

    ASSERT_TRUE(component.SetTextureId(cString("skin1")));
    // The second call returns at the id check, before acquiring.
    ASSERT_TRUE(component.SetTextureId(cString("skin1")));
    ASSERT_NE(Packages().FindItem(cString("skins_a")), nullptr);
    EXPECT_EQ(Packages().FindItem(cString("skins_a"))->ReferenceCounter, 1) << "the same id twice acquires once";
    EXPECT_TRUE(PackageLoaded("skins_a"));
    cResource* marker = resources.FindResourceByPath(cString("skins/skins_a.dds"));
    ASSERT_NE(marker, nullptr);

    // skins_a is acquired for skin 2 (count 2) and then released for skin 1 (count 1), so it is
    // never unloaded; the unchanged marker resource shows this.
    ASSERT_TRUE(component.SetTextureId(cString("skin2")));
    EXPECT_EQ(Packages().FindItem(cString("skins_a"))->ReferenceCounter, 1) << "held by skin 2, let go by skin 1";
    EXPECT_EQ(resources.FindResourceByPath(cString("skins/skins_a.dds")), marker) << "never unloaded in between";
    EXPECT_EQ(Shown(entity, "body"), "cars/blue.dds");

    // skins_b is acquired, then skins_a drops to 0, is removed from the handler and is unloaded.
    ASSERT_TRUE(component.SetTextureId(cString("skin3")));
    EXPECT_EQ(Packages().FindItem(cString("skins_a")), nullptr);
    EXPECT_FALSE(PackageLoaded("skins_a"));
    EXPECT_TRUE(PackageLoaded("skins_b"));
    EXPECT_EQ(component.OldSkinIndex, -1);

    // Unloading the world and releasing all items lets go of skins_b, which skin 3 still held.
    game.UnloadWorld();
    Packages().ReleaseAll();
    EXPECT_EQ(Packages().Packages.Count(), 0);
    EXPECT_FALSE(PackageLoaded("skins_b")) << "released with the world";
}

TEST_F(TextureChangerTest, ReleasingAMiddlePackageMovesTheLastIntoItsPlace)
{
    // p1, p2 and p3 are acquired once each.
    for (const char* package : {"p1", "p2", "p3"})
        Packages().AcquirePackage(cString(package));
    // An empty package name makes no item.
    Packages().AcquirePackage(cString(""));
    // p2 now counts 2.
    Packages().AcquirePackage(cString("p2"));
    ASSERT_EQ(Packages().Packages.Count(), 3) << "no item for the empty name";
    Packages().ReleasePackage(cString("p2"));
    EXPECT_EQ(Packages().Packages.Count(), 3) << "p2 still counts 1";
    Packages().ReleasePackage(cString("p2"));
    // Releasing an unknown name changes nothing.
    Packages().ReleasePackage(cString("unknown"));
    ASSERT_EQ(Packages().Packages.Count(), 2);
    // p3, the last item, now sits where p2 was.
    EXPECT_EQ(GameText(Packages().Packages[0]->PackageName), "p1");
    EXPECT_EQ(GameText(Packages().Packages[1]->PackageName), "p3");
}

TEST_F(TextureChangerTest, TheDefaultSkinAppliesAtStartUnlessOneWasSetAndStoppingShowsTheDefaults)
{
    AddSkin("cars/red.txtchgdesc", "skin1", "cars/red.dds");
    AddSkin("cars/blue.txtchgdesc", "skin2", "cars/blue.dds");
    // The default skin id is read when each entity starts running.
    changer->DefaultTextureID = cString("skin1");
    cEntity* first = Entity();
    // Called directly; no texture id is set yet, so skin1 applies through SetTextureId.
    Component(first).OnStartRunning();
    EXPECT_EQ(Shown(first, "body"), "cars/red.dds");

    cEntity* second = Keep(static_cast<cEntity*>(base->Instantiate(0)));
    second->Init();
    // Set before start, so OnStartRunning shows skin2 again instead of applying the default skin1.
    ASSERT_TRUE(Component(second).SetTextureId(cString("skin2")));
    Component(second).OnStartRunning();
    EXPECT_EQ(Shown(second, "body"), "cars/blue.dds") << "a texture id set before the start stays";

    // Stopping binds the defaults over the samplers showing blue and updates the current names,
    // but leaves CurrentTextureId and the skin index.
    Component(second).OnStopRunning();
    EXPECT_EQ(Shown(second, "body"), kBody);
    EXPECT_EQ(GameText(Component(second).CurrentTextureId()), "skin2") << "the skin state stays";
}

TEST_F(TextureChangerTest, AStartAfterAStopShowsTheSkinAgainWithoutHoldingItsPackageTwice)
{
    WriteSkinPackage("skins_a", 21);
    AddSkin("cars/red.txtchgdesc", "skin1", "cars/red.dds", "skins_a");
    changer->DefaultTextureID = cString("skin1");
    cEntity* entity = Entity();
    cTextureChangerComponent& component = Component(entity);
    // The first start applies skin1 and acquires skins_a once.
    component.OnStartRunning();
    component.OnStartRunning();   // the world may start a running entity again
    // The second start found a texture id set, showed the skin again without acquiring, and left
    // skins_a at count 1.
    EXPECT_EQ(Shown(entity, "body"), "cars/red.dds");

    for (int restart = 0; restart < 2; ++restart) {
        // Each stop swaps the body texture back where red shows; each start swaps red back where
        // the body shows, so the wheel is never touched.
        component.OnStopRunning();
        ASSERT_EQ(Shown(entity, "body"), kBody) << restart;
        component.OnStartRunning();
        EXPECT_EQ(Shown(entity, "body"), "cars/red.dds") << restart;
        EXPECT_EQ(Shown(entity, "door"), "cars/red.dds") << restart;
        EXPECT_EQ(Shown(entity, "wheel"), kWheel) << restart;
        EXPECT_EQ(GameText(component.CurrentDiffuseTextureName), "cars/red.dds") << restart;
        EXPECT_EQ(component.CurrentSkinIndex, 0) << restart;
        ASSERT_NE(Packages().FindItem(cString("skins_a")), nullptr) << restart;
        // Showing the skin again never acquires, and OldSkinIndex is -1 so nothing is released
        // either; the count stays 1 on every round.
        EXPECT_EQ(Packages().FindItem(cString("skins_a"))->ReferenceCounter, 1) << restart;
    }
}

TEST_F(TextureChangerTest, ADescriptorFileInTextFormReadsIntoTheResource)
{
    // The text form of an object file: a description of the classes and properties used, then the
    // root descriptor with its values.
    static const char* const kDescriptor = R"(<?xml version="1.0" encoding="utf-8"?>
<file>
  <desc>
    <properties><String v="1"/></properties>
    <classes><cTextureChangerResource v="100"><BaseName v="1"/><TextureID v="1"/><PackageName v="1"/>
      <DiffuseTextureName v="1"/></cTextureChangerResource></classes>
  </desc>
  <cTextureChangerResource><BaseName v="cars/car.base"/><TextureID v="skin1"/><PackageName v="skins_a"/>
    <DiffuseTextureName v="cars/red.dds"/></cTextureChangerResource>
</file>
)";
    auto* skin = Keep(static_cast<cTextureChangerResource*>(
        cClassRecord::CreateInstance(cTextureChangerResource::Class(), 0)));
    cFixMemoryStream text(kDescriptor, std::strlen(kDescriptor));
    ASSERT_TRUE(text.Open(StreamRead | StreamNoHeader));
    // Load succeeds because the root is a cTextureChangerResource and is read into skin itself.
    ASSERT_TRUE(skin->Load(text));
    EXPECT_EQ(GameText(skin->BaseName), "cars/car.base");
    EXPECT_EQ(GameText(skin->TextureID), "skin1");
    EXPECT_EQ(GameText(skin->PackageName), "skins_a");
    EXPECT_EQ(GameText(skin->DiffuseTextureName), "cars/red.dds");

    // Cut off after the root's opening tag, so the loader reports an error and Load gives false.
    const char broken[] = "<file><cTextureChangerResource>";
    cFixMemoryStream damaged(broken, sizeof broken - 1);
    ASSERT_TRUE(damaged.Open(StreamRead | StreamNoHeader));
    EXPECT_FALSE(skin->Load(damaged));
}

}  // namespace
