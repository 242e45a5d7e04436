// A car's visual gadgets on the recording device, headless and single-threaded: an entity whose
// model is a body with a brake light, a toggle gadget that shows the light on "BrakeOn" and hides
// it on "BrakeOff", and an effect gadget that plays the sample metal sparks (data/effects/) on
// the body when the car hits something. The game's car messages stand here as message types of
// the test's own; the gadgets read nothing else of them. Each event is followed through the render
// queue's journal (the light node's switches) and the device's (the sparks' instanced draws).
// The sample car's skins come from their packages as the game builds them (tools/make_package):
// the descriptors of "cargfx" and the textures of "car_lightning_skins"; switching the car to
// "skin1" is followed to the render side's binding of its "Diffuse" samplers.

#include "tests/frame/effect_scene_frame.h"

#include "engine/core/app/app_control.h"
#include "engine/core/io/memory_stream.h"
#include "engine/core/reflection/array_operation.h"
#include "engine/core/reflection/property.h"
#include "engine/core/resources/package_descriptor.h"
#include "engine/effects/effect_resource.h"
#include "engine/effects/effect_server.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/render/commands/handle_cell.h"
#include "engine/render/meshes/ri_sub_mesh.h"
#include "engine/render/platform/ri_texture.h"
#include "engine/render/shaders/shader_cache_resource.h"
#include "engine/scene/texture/texture_resource.h"
#include "engine/scene/submesh/three_d_sub_mesh.h"
#include "engine/world/entity/entity.h"
#include "engine/world/entity/entity_base.h"
#include "engine/world/entity/world.h"
#include "engine/world/gadgets/vg_effect.h"
#include "engine/world/gadgets/vg_toggle_node.h"
#include "engine/world/gadgets/visual_gadgets_component.h"
#include "engine/world/game/game.h"
#include "engine/world/game/texture_changer_package_handler.h"
#include "engine/world/texture_changer/texture_changer_component.h"
#include "host/d3d9/d3d9_host.h"
#include "host/d3d9/d3d9_journal.h"
#include "host/d3d9/d3d9_strict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// The car's model: the body, drawn with the mesh material, and its child "light_brake".
class cBrakeLightModelResource : public cResource {
    BRISOLT_CLASS(cBrakeLightModelResource, cResource);

public:
    ~cBrakeLightModelResource() override
    {
        if (m_root != nullptr)
            m_root->Release();
    }
    cObject* GetContent() override { return m_root; }

    // The body shows `paint` through its "Diffuse" sampler when given.
    void Build(c3DEngine& engine, const cMeshScene& parts, c3DTexture* paint)
    {
        m_root = Node(engine, parts, "body", {0, 0, 0});
        if (paint != nullptr)
            m_root->SubMeshAt(0)->SetTexture(cString("Diffuse"), paint);
        c3DNode* light = Node(engine, parts, "light_brake", {0, 0.5f, -1});
        m_root->AddChild(light);
        light->Release();
    }

private:
    static c3DNode* Node(c3DEngine& engine, const cMeshScene& parts, const char* name, const float3& at)
    {
        c3DSubMeshDesc subMeshDesc;
        subMeshDesc.name = name;
        subMeshDesc.topology = 4;   // triangle list
        subMeshDesc.numVertices = 3;
        subMeshDesc.primitiveCount = 1;
        subMeshDesc.material = parts.material;
        subMeshDesc.indexBuffer = parts.indices;
        subMeshDesc.vertexBufferCount = 1;
        subMeshDesc.vertexBuffers[0] = parts.vertices;
        c3DSubMesh* subMesh = engine.CreateSubMesh(subMeshDesc);
        c3DNodeDesc nodeDesc;
        nodeDesc.name = name;
        Mat4x3SetColumn(nodeDesc.local, 3, at);
        nodeDesc.box = {{-1, -1, -1}, {1, 1, 1}};
        c3DNode* node = engine.CreateNode(nodeDesc);
        node->AddSubMesh(subMesh);
        subMesh->Release();
        return node;
    }

    c3DNode* m_root = nullptr;   // counted
};

BRISOLT_REGISTER_CLASS(cBrakeLightModelResource);

namespace {

constexpr cMessageType kBrakeOn = {7, 6};
constexpr cMessageType kBrakeOff = {7, 7};
constexpr cMessageType kHitCollision = {7, 8};
constexpr uint32_t kIndexedData = 0x40000000;
constexpr uint32_t kHiddenSwitch = k3DNodeHidden >> 10;   // in the switches the render side takes

struct alignas(16) cNodeFlagsRecord {
    cRIHandleCell* cell;
    uint32_t switches;
};

// The leading cell of a queued sub-mesh record.
struct alignas(16) cSubMeshRecord {
    cRIHandleCell* cell;
};

std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

class GadgetFrame : public EffectSceneFrame {
protected:
    void SetUp() override
    {
        EffectSceneFrame::SetUp();
        if (HasFatalFailure())
            return;
        for (cObject* object : std::initializer_list<cObject*>{&game, &world, &appControl})
            object->MarkMemberOwned();
        game.SetFlags(kObjectInitialised);
        appControl.Mode = kAppModeGame;
    }
    void TearDown() override
    {
        if (car != nullptr)
            car->Release();
        if (base != nullptr)
            base->Release();
        if (effects != nullptr)
            effects->Clear();
        if (sparks != nullptr)
            sparks->Release();
        if (model != nullptr)
            model->Release();
        EffectSceneFrame::TearDown();
    }

    // The sample sparks, from their text form.
    bool LoadSparks()
    {
        const std::vector<uint8_t> bytes = FileBytes(std::string(BRISOLT_DATA_DIR) + "/effects/metal_sparks.fxb");
        sparks = static_cast<cEffectResource*>(cClassRecord::CreateInstance(cEffectResource::Class(), 0));
        sparks->AddRef();
        sparks->SetName(cString("game/effects/metal_sparks.fxb"));
        cFixMemoryStream stream(bytes.data(), bytes.size());
        return !bytes.empty() && stream.Open(StreamRead | StreamNoHeader) && sparks->Load(stream) &&
               sparks->Template() != nullptr;
    }

    static void AddAction(cVisualGadgetBase& gadget, cMessageType type, int32_t action)
    {
        auto* made = static_cast<cVGEventAction*>(cClassRecord::CreateInstance(cVGEventAction::Class(), 0));
        made->EventType = type;
        made->Action = action;
        gadget.Actions.PushBack(made);
    }

    // The sample skin packages built from data/packages/ into the run's exports and entered as the
    // game enters its packages; "cargfx" (the descriptors) loaded.
    static bool BuildSkinPackages()
    {
        cResourceManager& resources = *cResourceManager::Instance();
        for (const char* package : {"cargfx", "car_lightning_skins"}) {
            const std::string command = std::string(BRISOLT_MAKE_PACKAGE) + " '" + BRISOLT_DATA_DIR + "/packages/" +
                                        package + ".txt' 'exports/" + package + "_pc.exp'";
            if (std::system(command.c_str()) != 0)
                return false;
            auto* descriptor = new cPackageDescriptor;
            descriptor->SetName(cString(package));
            resources.GetPackageDescriptors().PushBack(descriptor);
        }
        return resources.LoadPackage(cString("cargfx"), kPlatformPC);
    }

    static c3DTexture* SkinTexture(int skin)
    {
        const std::string name = "game/cars/lightning/skin" + std::to_string(skin) + ".dds";
        cResource* resource = cResourceManager::Instance()->FindResourceByPath(cString(name.c_str()));
        return resource != nullptr && resource->IsA(cTextureResource::Class())
                   ? static_cast<cTextureResource*>(resource)->Texture()
                   : nullptr;
    }

    // The render side's texture under the sub-mesh's "Diffuse" sampler.
    static const cRITexture* BoundDiffuse(const c3DSubMesh& subMesh)
    {
        const auto* twin = TwinOf<cRISubMesh>(subMesh.RenderCell());
        if (twin == nullptr)
            return nullptr;
        for (int32_t i = 0; i < twin->SamplerNames().Count() && i < twin->Textures().Count(); ++i) {
            if (twin->SamplerNames()[i] == cString("Diffuse"))
                return twin->Textures()[i];
        }
        return nullptr;
    }

    // The car's template (named as the sample chassis): the model, the three event filters, the
    // brake-light toggle and the sparks; with `paint`, the body shows it and the template carries
    // the sample chassis's texture changer.
    void MakeCar(c3DTexture* paint = nullptr)
    {
        model = static_cast<cBrakeLightModelResource*>(cClassRecord::CreateInstance(cBrakeLightModelResource::Class(), 0));
        model->AddRef();
        model->Build(*c3DEngine::Current(), *scene, paint);
        base = static_cast<cEntityBase*>(cClassRecord::CreateInstance(cEntityBase::Class(), 0));
        base->AddRef();
        base->SetName(cString("game/bases/car_lightning_chassis.base"));
        base->GetClass()->Properties().FindProperty("Model")->SetObject(base, -1, model);
        if (paint != nullptr) {
            cObject* made = cClassRecord::CreateInstance(cTextureChangerComponentBase::Class(), 0);
            ASSERT_GE(base->AccessComponents(kArrayOpInsert, -1, &made), 0);
            auto* changer = static_cast<cTextureChangerComponentBase*>(made);
            changer->DefaultDiffuseTextureName = cString("game/cars/lightning/skin0.dds");
            changer->DefaultTextureID = cString("skin0");
            changer->Init();
        }
        cObject* made = cClassRecord::CreateInstance(cVisualGadgetsComponentBase::Class(), 0);
        ASSERT_GE(base->AccessComponents(kArrayOpInsert, -1, &made), 0);
        auto* gadgets = static_cast<cVisualGadgetsComponentBase*>(made);
        for (cMessageType type : {kBrakeOn, kBrakeOff, kHitCollision}) {
            auto* filter = static_cast<cVGEventFilter*>(cClassRecord::CreateInstance(cVGEventFilter::Class(), 0));
            filter->EventType = type;
            filter->Enabled = true;
            gadgets->Events.PushBack(filter);
        }
        auto* light = static_cast<cVGToggleNodeBase*>(cClassRecord::CreateInstance(cVGToggleNodeBase::Class(), 0));
        light->NodeName = cString("light_brake");
        light->Enabled = true;
        AddAction(*light, kBrakeOn, cVGEventActionEnum::kPlayShow);
        AddAction(*light, kBrakeOff, cVGEventActionEnum::kStopHide);
        gadgets->Gadgets.PushBack(light);
        auto* spark = static_cast<cVGEffectBase*>(cClassRecord::CreateInstance(cVGEffectBase::Class(), 0));
        spark->Enabled = true;
        spark->EffectResource.object = sparks;
        AddAction(*spark, kHitCollision, cVGEventActionEnum::kPlayShow);
        gadgets->Gadgets.PushBack(spark);
        gadgets->Init();

        car = static_cast<cEntity*>(base->Instantiate(0));
        car->AddRef();
        mat4x3 at = kMat4x3Identity;
        Mat4x3SetColumn(at, 3, float3{0.0f, 0.0f, kFrameMeshDistance});
        car->SetLocalMatrix(at);
        car->Init();
        ASSERT_NE(car->GetModelNode(), nullptr);
        if (car->GetModelNode()->Scene() == nullptr)
            car->GetModelNode()->SetScene(scene->scene);
        lightNode = c3DNode::FindByName(car->GetModelNode(), cString("light_brake"));
        ASSERT_NE(lightNode, nullptr);
    }

    void Send(cMessageType type) { car->GetEntityBase()->DispatchMessage(car, car, type, nullptr); }

    cTextureChangerComponent* Skins() const
    {
        for (int32_t i = 0; i < car->ComponentCount(); ++i) {
            if (car->ComponentAt(i)->IsA(cTextureChangerComponent::Class()))
                return static_cast<cTextureChangerComponent*>(car->ComponentAt(i));
        }
        return nullptr;
    }

    // One frame: the effect server's passes and the frame protocol; the light's switches that
    // the frame queued (none: empty), the sub-meshes whose textures it queued, and the instanced
    // draws the device made. The queue's journal records from the frame's start unless it
    // records already.
    struct cShown {
        std::vector<uint32_t> lightSwitches;
        std::vector<cRIHandleCell*> texturedSubMeshes;
        size_t instancedDraws = 0;
    };
    cShown Frame()
    {
        cShown shown;
        if (!queue->Journal().IsRecording())
            queue->Journal().Start(true);
        d3d9_host::ClearJournal();
        EXPECT_TRUE(run->RunMainLoopPass());
        effects->UpdateVisible();
        effects->FinishFrame();
        c3DEngine::Current()->FlushDirtyNodes();
        RunFrame(*queue, *window, *static_cast<const c3DContext*>(window->Context()));
        queue->Journal().Stop();
        for (const cRIQueueJournal::Entry& entry : queue->Journal().Entries()) {
            const cNodeFlagsRecord flags = entry.PayloadAs<cNodeFlagsRecord>();
            if (entry.command == "cRC3DToRI::ExecSetNodeFlags" && flags.cell == lightNode->RenderCell())
                shown.lightSwitches.push_back(flags.switches);
            if (entry.command == "cRC3DToRI::ExecSetSubMeshTextures")
                shown.texturedSubMeshes.push_back(entry.PayloadAs<cSubMeshRecord>().cell);
        }
        for (size_t draw = 0; draw < d3d9_host::DrawCount(); ++draw)
            shown.instancedDraws += (d3d9_host::DrawSnapshot(draw).streams[0].frequency & kIndexedData) != 0 ? 1 : 0;
        return shown;
    }

    cGame game;
    cWorld world;
    cAppControl appControl;
    cEffectResource* sparks = nullptr;
    cBrakeLightModelResource* model = nullptr;
    cEntityBase* base = nullptr;
    cEntity* car = nullptr;
    c3DNode* lightNode = nullptr;
};

TEST_F(GadgetFrame, TheBrakeLightFollowsTheBrakeEventsAndACollisionDrawsSparks)
{
    ASSERT_TRUE(LoadSparks());
    ASSERT_NO_FATAL_FAILURE(MakeCar());
    Frame();

    Send(kBrakeOff);
    const cShown off = Frame();
    ASSERT_EQ(off.lightSwitches.size(), 1u) << "the light's switches queued once";
    EXPECT_NE(off.lightSwitches[0] & kHiddenSwitch, 0u) << "\"BrakeOff\" hides the light";
    EXPECT_TRUE(Frame().lightSwitches.empty()) << "nothing more without an event";
    Send(kBrakeOn);
    const cShown on = Frame();
    ASSERT_EQ(on.lightSwitches.size(), 1u);
    EXPECT_EQ(on.lightSwitches[0] & kHiddenSwitch, 0u) << "\"BrakeOn\" shows it";
    EXPECT_EQ(on.instancedDraws, 0u) << "no sparks before a collision";

    Send(kHitCollision);
    size_t sparkFrames = 0;
    for (int frame = 0; frame < 40; ++frame)
        sparkFrames += Frame().instancedDraws > 0 ? 1 : 0;
    EXPECT_GE(sparkFrames, 15u) << "the sparks live 0.35 s, give or take a quarter";
    EXPECT_LE(sparkFrames, 30u);
    EXPECT_EQ(Frame().instancedDraws, 0u) << "and are gone";
    EXPECT_EQ(d3d9_host::Errors(), std::vector<std::string>{}) << "strict mode";
}

// The car shows skin 0 from its model; switched to "skin1", its skin package is held and the
// body's own sub-mesh binds the skin's texture under "Diffuse", while the model's stays.
TEST_F(GadgetFrame, TheSampleCarSwitchedToSkin1BindsTheSkinsTextureToItsDiffuseSampler)
{
    ASSERT_TRUE(BuildSkinPackages());
    ASSERT_TRUE(cResourceManager::Instance()->LoadPackage(cString("car_lightning_skins"), kPlatformPC))
        << "the model's own textures";
    c3DTexture* skin0 = SkinTexture(0);
    c3DTexture* skin1 = SkinTexture(1);
    ASSERT_TRUE(skin0 != nullptr && skin1 != nullptr);
    ASSERT_NO_FATAL_FAILURE(MakeCar(skin0));
    cTextureChangerComponent* skins = Skins();
    ASSERT_NE(skins, nullptr);
    ASSERT_EQ(skins->Template().SkinList().Count(), 2) << "the two descriptors of \"cargfx\" name this template";
    Frame();
    const c3DSubMesh& body = *car->GetModelNode()->SubMeshAt(0);
    const c3DSubMesh& modelBody = *static_cast<c3DNode*>(model->GetContent())->SubMeshAt(0);
    ASSERT_NE(&body, &modelBody) << "the car's sub-meshes are its own";
    EXPECT_EQ(BoundDiffuse(body), TwinOf<cRITexture>(skin0->RenderCell()));

    queue->Journal().Start(true);   // the switch queues the new bindings at once
    ASSERT_TRUE(skins->SetTextureId(cString("skin1")));
    const cShown shown = Frame();
    const auto queued = [&](const c3DSubMesh& subMesh) {
        return std::count(shown.texturedSubMeshes.begin(), shown.texturedSubMeshes.end(), subMesh.RenderCell());
    };
    EXPECT_EQ(queued(body), 1) << "the body's textures queued once";
    EXPECT_EQ(queued(*c3DNode::FindByName(car->GetModelNode(), cString("light_brake"))->SubMeshAt(0)), 0)
        << "the light shows no skin";
    ASSERT_NE(BoundDiffuse(body), nullptr);
    EXPECT_EQ(BoundDiffuse(body), TwinOf<cRITexture>(skin1->RenderCell()));
    EXPECT_EQ(BoundDiffuse(modelBody), TwinOf<cRITexture>(skin0->RenderCell())) << "the model keeps skin 0";
    const cTextureChangerPackageItem* held = game.TextureChangerPackages()->FindItem(cString("car_lightning_skins"));
    ASSERT_NE(held, nullptr) << "the skin's package is held while the car shows it";
    EXPECT_EQ(held->ReferenceCounter, 1);
    EXPECT_EQ(d3d9_host::Errors(), std::vector<std::string>{}) << "strict mode";
}

}  // namespace
