/*
 * Exercises c3DEngine through its factories, registries and changed-node list, checking both the
 * game-side objects and the render-side twins. Each test's fixture builds a command queue whose
 * journal records every queued command, a storage type server, and an engine that is then
 * initialised. TakeCommands reads and restarts the journal, so a test can see exactly what one
 * call queued. Drain ends the batch and executes it, after which TwinOf can inspect render twins.
 * Material resources are registered with the resource manager so the engine's name lookups can
 * reach them.
 */
#include "engine/scene/engine/three_d_engine.h"

#include "engine/core/io/memory_stream.h"
#include "engine/render/commands/atmosphere_commands.h"
#include "engine/render/culling/lod_preset.h"
#include "engine/render/materials/ri_material.h"
#include "engine/render/programs/programs_test_fixture.h"
#include "engine/scene/atmosphere/atmosphere_settings.h"
#include "engine/scene/atmosphere/three_d_atmosphere.h"
#include "engine/scene/atmosphere/three_d_ocean.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/geometry/vertex_declaration.h"
#include "engine/scene/light/three_d_light.h"
#include "engine/scene/material/object/three_d_material.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/presets/material_resource.h"
#include "engine/scene/primitives/three_d_primitives.h"
#include "engine/scene/query/three_d_query.h"
#include "engine/scene/scene/three_d_render_target.h"
#include "engine/scene/scene/three_d_scene.h"
#include "engine/scene/scene/three_d_viewport.h"
#include "engine/scene/storage/node/three_d_storage.h"
#include "engine/scene/submesh/three_d_sub_mesh.h"
#include "engine/scene/texture/texture_resource.h"
#include "engine/scene/texture/three_d_texture.h"

#include <algorithm>
#include <functional>

class ThreeDEngineTest : public ProgramResourcesTest {
protected:
    // The queue and the type server must exist before the engine, and the journal must be started
    // before it, because the constructor and Init already queue commands; the first test looks for
    // the error material's commands among them.
    void SetUp() override
    {
        ProgramResourcesTest::SetUp();
        m_queue = new cRC3DToRI();
        m_types = new cB3DStorageTypeServer();
        m_queue->Journal().Start();
        m_engine = new c3DEngine();
        m_engine->Init();
    }

    void TearDown() override
    {
        // The engine goes first because its destructor flushes changed nodes and lets go of what
        // it holds. Draining afterwards executes whatever that queued while the queue still
        // exists. Only then are the server and the queue deleted.
        delete m_engine;
        Drain();
        delete m_types;
        delete m_queue;
        // Clears the materials registered during the test, so the next test starts with an empty
        // material registry.
        m_platform->Registry().ClearMaterials();
        ProgramResourcesTest::TearDown();
    }

    void Drain()
    {
        // The batch is closed before draining so that every command queued so far is executed, not
        // just complete earlier batches.
        m_queue->EnqueueEndOfBatch();
        m_queue->Drain();
    }

    std::vector<std::string> TakeCommands()
    {
        // Returns the commands recorded since the last Start and restarts the journal. Each call
        // therefore yields only what happened in between; a call whose result is ignored discards
        // earlier commands.
        std::vector<std::string> commands = m_queue->Journal().Commands();
        m_queue->Journal().Start();
        return commands;
    }

    // A loaded material resource whose description holds the samplers given.
    cMaterialResource* AddMaterialResource(const char* file, const char* name,
                                           std::initializer_list<std::pair<uint32_t, const char*>> samplers = {})
    {
        auto* resource = new cMaterialResource();
        resource->SetName(cString(file));
        resource->Desc().name = name;
        for (const auto& [dimension, texture] : samplers) {
            // samplerCount grows by one per pair, so samplers sit in list order. Every sampler is
            // named "Map"; only its dimension and default texture vary.
            c3DMaterialSamplerDesc& sampler = resource->Desc().samplers[resource->Desc().samplerCount++];
            sampler.name = "Map";
            sampler.dimension = dimension;
            sampler.defaultTexture = texture;
        }
        // The resource is found by its file name, while Desc().name becomes the name of the
        // material made from it.
        Manager().AddResource(resource);
        return resource;
    }

    cRC3DToRI* m_queue = nullptr;
    cB3DStorageTypeServer* m_types = nullptr;
    c3DEngine* m_engine = nullptr;
};

TEST_F(ThreeDEngineTest, StartsWithTheMainSceneThePrimitivesAndTheErrorMaterial)
{
    EXPECT_EQ(c3DEngine::Current(), m_engine);
    ASSERT_NE(m_engine->MainScene(), nullptr);
    EXPECT_STREQ(m_engine->MainScene()->GetName().CStr(), "Engine created MainScene");
    ASSERT_EQ(m_engine->Scenes().Count(), 1);
    EXPECT_EQ(m_engine->Scenes()[0], m_engine->MainScene());
    ASSERT_NE(m_engine->Primitives(), nullptr);
    EXPECT_EQ(m_engine->Primitives()->GetClass(), c3DPrimitives::Class());
    ASSERT_NE(m_engine->ErrorMaterial(), nullptr);
    EXPECT_STREQ(m_engine->ErrorMaterial()->GetName().CStr(), "ErrorMaterial");
    // The journal was started before the engine was made, so these commands include those queued
    // by construction and Init.
    const std::vector<std::string> commands = TakeCommands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "cRC3DToRI::ExecCreateMaterial"), commands.end());
    EXPECT_NE(std::find(commands.begin(), commands.end(), "cRC3DToRI::ExecSetMaterialName"), commands.end());
    // The twin exists only once the queued creation has been executed.
    Drain();
    auto* twin = TwinOf<cRIMaterial>(m_engine->ErrorMaterial()->RenderCell());
    ASSERT_NE(twin, nullptr);
    EXPECT_STREQ(twin->GetName().CStr(), "ErrorMaterial");
    EXPECT_TRUE(twin->Samplers().IsEmpty()) << "an empty description has no samplers";
}

TEST_F(ThreeDEngineTest, MaterialsComeFromTheMapTheirResourceOrTheErrorMaterial)
{
    c3DMaterial* unknown = m_engine->GetMaterial(cString("nowhere.mat"));
    EXPECT_EQ(unknown, m_engine->ErrorMaterial()) << "no resource: the error material";
    // The error material is released here like any found material, so GetMaterial hands out a
    // reference even on the fallback.
    unknown->Release();

    AddMaterialResource("cars/body.mat", "Cars\\Body.mat");
    // "Cars\\Body.mat" lower-cased is "cars\\body.mat", and with the backslash turned it is
    // "cars/body.mat", the resource's file name. The material itself takes the description's name,
    // so GetName keeps the caller's spelling.
    c3DMaterial* body = m_engine->GetMaterial(cString("Cars\\Body.mat"));
    ASSERT_NE(body, nullptr);
    EXPECT_NE(body, m_engine->ErrorMaterial()) << "found lower-cased with slashes";
    EXPECT_STREQ(body->GetName().CStr(), "Cars\\Body.mat");
    // The first lookup entered the material under "Cars\\Body.mat", so this lookup and
    // FindMaterial both return the same object.
    c3DMaterial* again = m_engine->GetMaterial(cString("Cars\\Body.mat"));
    EXPECT_EQ(again, body) << "the second lookup comes from the map";
    EXPECT_EQ(m_engine->FindMaterial(cString("Cars\\Body.mat")), body);
    again->Release();
    body->Release();
}

TEST_F(ThreeDEngineTest, MaterialScriptsLoadThroughTheEnginesLoaderAndItsMaterialsComeFromTheEngine)
{
    auto* resource = new cMaterialResource();
    resource->SetName(cString("cars/paint.mat"));
    Manager().AddResource(resource);
    // sizeof includes the terminating zero, which the minus one keeps out of the stream.
    const char script[] = "function Create(loader, name) return CreateMaterial(name) end";
    cFixMemoryStream stream(script, sizeof script - 1);
    ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
    // Load runs the script through the current engine's material loader. Afterwards the
    // description carries the resource's name, the name the script's Create received.
    ASSERT_TRUE(resource->Load(stream)) << "the engine's loader runs the script";
    EXPECT_STREQ(resource->Desc().name.CStr(), "cars/paint.mat");

    // The resource asks the current engine for its material, which registers it under the
    // description's name. The reference the test received is given back below.
    cObject* material = resource->GetMaterial();
    ASSERT_NE(material, nullptr) << "made through the current engine";
    EXPECT_EQ(material, m_engine->FindMaterial(cString("cars/paint.mat")));
    material->Release();
}

TEST_F(ThreeDEngineTest, ASecondMaterialOfTheSameNameReplacesTheFirstInTheMap)
{
    // Both materials come from the same description and so share a name. After both are set up,
    // the map holds the later one.
    cMaterialResource* resource = AddMaterialResource("twice.mat", "twice.mat");
    auto* first = new c3DMaterial(resource->Desc());
    first->AddRef();
    first->SetupProperties(0);
    auto* second = new c3DMaterial(resource->Desc());
    second->AddRef();
    second->SetupProperties(0);
    EXPECT_EQ(m_engine->FindMaterial(cString("twice.mat")), second);
    first->Release();
    second->Release();
}

TEST_F(ThreeDEngineTest, SamplerTexturesAreNoneSharedOrPlaceholders)
{
    // A texture the engine already knows by name, for the second sampler to share.
    c3DTextureDesc existing;
    existing.name = "RenderTargetColour";
    existing.type = 2;
    c3DTexture* target = m_engine->CreateTexture(existing);
    // The five samplers cover, in order: no texture name, an existing engine texture, a missing 2D
    // map (dimension 1), a missing cube (dimension 3) and dimension 9.
    AddMaterialResource("samplers.mat", "samplers.mat",
                        {{1, ""}, {1, "RenderTargetColour"}, {1, "MissingMap"}, {3, "MissingCube"}, {9, "Odd"}});
    // Discards the commands so far, so the counts below cover only the material's creation.
    TakeCommands();
    c3DMaterial* material = m_engine->GetMaterial(cString("samplers.mat"));
    ASSERT_EQ(material->Samplers().Count(), 5);
    EXPECT_EQ(material->Samplers()[0].texture, nullptr) << "no default texture name";
    EXPECT_EQ(material->Samplers()[1].texture, target) << "an engine texture of that name is shared";
    // A missing name gives a placeholder texture with zero width and the placeholder format and
    // flags. The placeholder is registered under the sampler's name, as the GetTexture check
    // shows.
    c3DTexture* placeholder = material->Samplers()[2].texture;
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->Desc().type, 2) << "a 2D sampler's placeholder is two-dimensional";
    EXPECT_EQ(placeholder->Desc().format, kPlaceholderTextureFormat);
    EXPECT_EQ(placeholder->Desc().flags, kPlaceholderTextureFlags);
    EXPECT_EQ(placeholder->Desc().width, 0);
    EXPECT_EQ(m_engine->GetTexture(cString("MissingMap")), placeholder) << "the placeholder is an engine texture";
    // Dimension 3 yields texture type 4 and dimension 9 yields type 0, next to the type 2 of a
    // dimension 1 sampler.
    EXPECT_EQ(material->Samplers()[3].texture->Desc().type, 4) << "cube";
    EXPECT_EQ(material->Samplers()[4].texture->Desc().type, 0) << "a dimension beyond cube";
    // The same value, 7, is expected both here on the game side and on the twin's sampler after
    // draining.
    EXPECT_EQ(material->Samplers()[2].argument, 7);
    const std::vector<std::string> commands = TakeCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "cRC3DToRI::ExecCreateMaterial"), 1);
    const auto samplersSent = std::find(commands.begin(), commands.end(), "cRC3DToRI::ExecSetMaterialSamplers");
    ASSERT_NE(samplersSent, commands.end()) << "a material with samplers sends them after its creation";
    // The sampler command's position in the journal must come after the creation's position.
    EXPECT_GT(samplersSent - commands.begin(),
              std::find(commands.begin(), commands.end(), "cRC3DToRI::ExecCreateMaterial") - commands.begin());
    Drain();
    auto* twin = TwinOf<cRIMaterial>(material->RenderCell());
    ASSERT_NE(twin, nullptr);
    ASSERT_EQ(twin->Samplers().Count(), 5);
    // On the render side, a sampler refers to the texture's twin rather than to the game-side
    // texture.
    EXPECT_EQ(twin->Samplers()[1].texture, TwinOf<cRITexture>(target->RenderCell()))
        << "a sampler binds its texture's twin";
    EXPECT_EQ(twin->Samplers()[2].value, 7u);
    material->Release();
    target->Release();
}

TEST_F(ThreeDEngineTest, TexturesAreFoundByNameOrByTheirResource)
{
    // A name without a '.' never reaches the resource lookup. "absent.dds" does reach it, but no
    // resource has that name.
    EXPECT_EQ(m_engine->GetTexture(cString("NoExtension")), nullptr);
    EXPECT_EQ(m_engine->GetTexture(cString("absent.dds")), nullptr) << "no resource";
    auto* pending = new cTextureResource();
    pending->SetName(cString("maps/pending.dds"));
    Manager().AddResource(pending);
    // "Maps\\Pending.dds" normalises to "maps/pending.dds" and finds the resource. It has no
    // texture yet, so the result is null and the resource is flagged.
    EXPECT_EQ(m_engine->GetTexture(cString("Maps\\Pending.dds")), nullptr) << "the resource has no texture yet";
    EXPECT_TRUE(pending->HasFlags(0x2000)) << "marked as wanted";
}

TEST_F(ThreeDEngineTest, FactoriesSetUpWhatTheyMake)
{
    const int32_t colour[] = {1};
    const int32_t beyond[] = {1, 10};
    // Both calls are refused: the first has no indices, and the second because the server has no
    // slot for index 10. A storage over index 1 alone has 16-byte blocks.
    EXPECT_EQ(m_engine->CreateStorage(nullptr, 0), nullptr) << "an empty list";
    EXPECT_EQ(m_engine->CreateStorage(beyond, 2), nullptr) << "index 10 has no slot";
    c3DStorage* storage = m_engine->CreateStorage(colour, 1);
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(storage->Type()->BlockSize(), 16u);
    storage->Release();

    c3DViewport* viewport = m_engine->CreateViewport(10, 20, 640, 360);
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport->Width, 640);
    EXPECT_EQ(viewport->MaxDepth, 1.0f);
    EXPECT_NE(viewport->RenderCell(), nullptr) << "set up";
    // CreateViewport gives the caller no reference. The test takes one and drops it, leaving the
    // count as creation left it.
    viewport->AddRef();
    viewport->Release();

    c3DScene* scene = m_engine->CreateScene();
    // The main scene plus the new one.
    EXPECT_EQ(m_engine->Scenes().Count(), 2);
    scene->Release();

    c3DVertexFormatDesc position;
    position.AddElement(3, 1);
    c3DVertexFormat* format = m_engine->GetVertexFormat(position);
    // Equal element lists return the same format, and each call hands out a reference. That is why
    // both format and same are released.
    c3DVertexFormat* same = m_engine->GetVertexFormat(position);
    EXPECT_EQ(format, same) << "equal elements share one format";
    c3DVertexBufferDesc desc;
    desc.count = 3;
    desc.SetFormat(format);
    c3DVertexBuffer* buffer = m_engine->CreateVertexBuffer(desc);
    ASSERT_NE(buffer, nullptr);
    EXPECT_NE(buffer->RenderCell(), nullptr);
    EXPECT_TRUE(buffer->HasCpuCopy());
    c3DIndexBuffer* indices = m_engine->CreateIndexBuffer({15, 6, 1});
    ASSERT_NE(indices, nullptr);
    EXPECT_TRUE(indices->HasCpuCopy());
    indices->Release();
    buffer->Release();
    format->Release();
    same->Release();
}

// Nodes, cameras and storages are set up only (a node also takes its description); sub-meshes,
// render targets, textures and oceans are set up and initialised. Each comes with one reference
// for the caller.
TEST_F(ThreeDEngineTest, CreatorsInitialiseWhatTheirKindAsks)
{
    const int32_t colour[] = {1};
    c3DNodeDesc node;
    node.name = "Made";
    c3DCameraDesc camera;
    camera.name = "Made";
    c3DTextureDesc texture;
    texture.name = "Made";
    c3DSubMeshDesc subMesh;
    subMesh.name = "Made";
    c3DRenderTargetDesc target;
    target.name = "Made";
    struct Case {
        const char* what;
        std::function<cObject*()> make;
        const char* created;       // the twin's creation, or null for none
        const char* initialised;   // what only the initialisation queues, or null
        bool init;
    };
    // Each row names the command the set-up queues and the command only initialisation queues. For
    // an uninitialised kind, the latter must be absent; a node, for example, must not queue
    // ExecInitializeNode until its caller calls Init.
    const Case cases[] = {
        {"node", [&] { return m_engine->CreateNode(node); }, "ExecCreateNode", "ExecInitializeNode", false},
        {"camera", [&] { return m_engine->CreateCamera(camera); }, "ExecCreateCamera", nullptr, false},
        {"storage", [&] { return m_engine->CreateStorage(colour, 1); }, nullptr, nullptr, false},
        {"texture", [&] { return m_engine->CreateTexture(texture); }, "ExecCreateTexture", nullptr, true},
        {"sub-mesh", [&] { return m_engine->CreateSubMesh(subMesh); }, "ExecCreateSubMesh", "ExecInitializeSubMesh",
         true},
        {"render target", [&] { return m_engine->CreateRenderTarget(target); }, "ExecCreateRenderTarget", nullptr, true},
        {"ocean", [&] { return m_engine->CreateOcean(); }, "ExecCreateOcean", "ExecSetOceanNode", true},
    };
    for (const Case& c : cases) {
        // Discards earlier commands, so the checks see only this factory call.
        TakeCommands();
        cObject* made = c.make();
        ASSERT_NE(made, nullptr) << c.what;
        const std::vector<std::string> commands = TakeCommands();
        const auto queued = [&](const char* name) {
            return std::find(commands.begin(), commands.end(), std::string("cRC3DToRI::") + name) != commands.end();
        };
        // The initialised flag must match the kind, true for textures, sub-meshes, render targets
        // and oceans and false for the rest.
        EXPECT_EQ(made->HasFlags(kObjectInitialised), c.init) << c.what;
        if (c.created != nullptr) {
            EXPECT_TRUE(queued(c.created)) << c.what << ": set up";
        }
        if (c.initialised != nullptr) {
            EXPECT_EQ(queued(c.initialised), c.init) << c.what;
        }
        // Pending changed-node entries hold references of their own. The count drops to the
        // caller's single reference only after the flush releases them.
        m_engine->FlushDirtyNodes();
        EXPECT_EQ(made->RefCount(), 1) << c.what << ": the caller's, once the changed nodes are sent";
        made->Release();
    }
}

// The set-up creates the twin with the name the atmosphere has then; the name comes afterwards
// and reaches the game side only.
TEST_F(ThreeDEngineTest, AnAtmosphereIsMadeFromItsSettingsSetUpNamedThenInitialised)
{
    auto* settings = new cAtmosphereSettings();
    settings->AddRef();
    // The ocean is enabled so the atmosphere's commands include an ocean; fog bounds are set to 30
    // and 40 so their arrival at the twin can be checked.
    settings->OceanEnabled = true;
    settings->SetFogBounds({30, 40});
    TakeCommands();
    c3DAtmosphere* atmosphere = m_engine->CreateAtmosphere(cString("levels/Track01/Sky.atmosphere"), *settings);
    ASSERT_NE(atmosphere, nullptr);
    std::vector<std::string> own;
    // Only ocean and atmosphere commands are kept. Their order shows the ocean made and
    // initialised while the settings apply, then the atmosphere created and its values set during
    // set-up.
    for (const std::string& command : TakeCommands()) {
        if (command.find("Ocean") != std::string::npos || command.find("Atmosphere") != std::string::npos)
            own.push_back(command);
    }
    EXPECT_EQ(own, (std::vector<std::string>{"cRC3DToRI::ExecCreateOcean", "cRC3DToRI::ExecSetOceanNode",
                                             "cRC3DToRI::ExecSetOceanTintColor", "cRC3DToRI::ExecSetOceanDeepColor",
                                             "cRC3DToRI::ExecCreateAtmosphere", "cRC3DToRI::ExecSetAtmosphere",
                                             "cRC3DToRI::ExecSetAtmosphereOcean"}))
        << "the ocean's commands while the settings apply, then the creation and the values at set-up";
    EXPECT_STREQ(atmosphere->GetName().CStr(), "levels/Track01/Sky.atmosphere");
    EXPECT_TRUE(atmosphere->HasFlags(kObjectInitialised));
    EXPECT_TRUE(atmosphere->IsA(c3DNamedResource::Class()));

    Drain();
    const cRIAtmosphere* twin = TwinOf<cRIAtmosphere>(atmosphere->RenderCell());
    ASSERT_NE(twin, nullptr);
    // The set-up made the twin while the atmosphere still had no name; the later naming never
    // reached it. The fog bound of 40 did arrive, because the values were sent after the creation.
    EXPECT_STREQ(twin->GetName().CStr(), "") << "created before the atmosphere was named";
    EXPECT_FLOAT_EQ(twin->FogBounds().y, 40) << "the values follow the creation";
    atmosphere->Release();
    settings->Release();
}

TEST_F(ThreeDEngineTest, ANodeIsDescribedAtCreationAndSendsItsSubMeshesWhenTheCallerInitialisesIt)
{
    c3DNodeDesc nodeDesc;
    nodeDesc.name = "Carrier";
    // The name comes from the description at creation, but the node is not initialised yet.
    // Sub-meshes can still be added before Init.
    c3DNode* node = m_engine->CreateNode(nodeDesc);
    EXPECT_STREQ(node->GetName().CStr(), "Carrier");
    const c3DSubMeshDesc subMeshDesc;
    c3DSubMesh* subMesh = m_engine->CreateSubMesh(subMeshDesc);
    // An empty description still gives the sub-mesh the preset name "DefaultPreset".
    EXPECT_STREQ(subMesh->MaterialPresetName().CStr(), "DefaultPreset") << "the description's default preset";
    node->AddSubMesh(subMesh);
    subMesh->Release();
    TakeCommands();
    // Init sends the node's sub-meshes exactly once; its own initialisation command is the last
    // one it queues.
    node->Init();
    const std::vector<std::string> commands = TakeCommands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "cRC3DToRI::ExecSetNodeSubMeshes"), 1);
    EXPECT_EQ(commands.back(), "cRC3DToRI::ExecInitializeNode");
    node->Release();
}

TEST_F(ThreeDEngineTest, FlushingEmptiesTheChangedNodeList)
{
    // Made directly rather than through a factory, so only MarkDirty lists it.
    auto* node = new c3DNode();
    node->AddRef();
    // Marking the node appends it to the current changed-node list, the engine's. The two explicit
    // adds below list the same node twice more, giving three entries.
    node->MarkDirty(k3DNodeWorldMatrixChanged | k3DNodeStorageChanged);
    EXPECT_EQ(m_engine->ChangedNodeCount(), 1) << "marking it listed it";
    m_engine->AddChangedNode(node);
    m_engine->AddChangedNode(node);
    EXPECT_EQ(m_engine->ChangedNodeCount(), 3);
    // The flush sends the pending changes, clears the node's changed flags and releases all three
    // list references. The count returns to the test's single reference.
    m_engine->FlushDirtyNodes();
    EXPECT_EQ(m_engine->ChangedNodeCount(), 0);
    EXPECT_FALSE(node->State() & (k3DNodeWorldMatrixChanged | k3DNodeStorageChanged)) << "nothing pending";
    EXPECT_EQ(node->RefCount(), 1) << "the list let go of its references";
    node->Release();
}

// Each made object has its render twin; a flush sends a moved tree's world matrices once each.
TEST_F(ThreeDEngineTest, MadeNodesLightsCamerasAndQueriesHaveTwinsAndFlushOnce)
{
    c3DNodeDesc nodeDesc;
    c3DNode* root = m_engine->CreateNode(nodeDesc);
    c3DNode* child = m_engine->CreateNode(nodeDesc);
    c3DLight* light = m_engine->CreateLight(c3DLightDesc{});
    c3DCamera* camera = m_engine->CreateCamera(c3DCameraDesc{});
    c3DQuery* query = m_engine->CreateQuery();
    for (cObject* made : std::initializer_list<cObject*>{root, child, light, camera, query})
        ASSERT_NE(made, nullptr);
    child->SetParent(root);
    light->SetParent(root);
    // The first flush sends the new objects' initial state. The commands it queues are discarded
    // below, so the next count sees only the move.
    m_engine->FlushDirtyNodes();
    Drain();
    EXPECT_NE(TwinOf<cObject>(root->RenderCell()), nullptr);
    EXPECT_NE(TwinOf<cObject>(light->RenderCell()), nullptr);
    EXPECT_NE(TwinOf<cObject>(camera->RenderCell()), nullptr);
    EXPECT_NE(TwinOf<cObject>(query->RenderCell()), nullptr);
    TakeCommands();

    // One element of the identity is set to 10, and only the root's local matrix changes.
    mat4x3 moved = kMat4x3Identity;
    moved.m[2][3] = 10.0f;
    root->SetLocalMatrix(moved);
    m_engine->FlushDirtyNodes();
    Drain();
    const std::vector<std::string> commands = TakeCommands();
    // The root's move changes three world matrices, its own, the child's and the light's. Each of
    // them is sent once.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "cRC3DToRI::ExecSetNodeWorldMatrix"), 3);
    EXPECT_EQ(m_engine->ChangedNodeCount(), 0);
    for (cObject* made : std::initializer_list<cObject*>{child, light, root, camera, query})
        made->Release();
}

TEST_F(ThreeDEngineTest, LODPresetsAreFoundByTheirWholeName)
{
    // Presets are inserted through the engine's reflected "LODPresets" property, in the order
    // listed.
    const cProperty* presets = c3DEngine::Class()->Properties().FindProperty("LODPresets");
    ASSERT_NE(presets, nullptr);
    for (const char* name : {"Default1", "Default2", "Default"}) {
        auto* preset = new c3DLODPreset();
        preset->SetName(cString(name));
        presets->InsertObjectAt(m_engine, -1, preset);
    }
    ASSERT_NE(m_engine->FindLODPreset(cString("Default2")), nullptr);
    EXPECT_STREQ(m_engine->FindLODPreset(cString("Default2"))->GetName().CStr(), "Default2");
    // "Default" was inserted after "Default1", so a prefix match would have returned "Default1".
    // The exact name finds the last entry.
    EXPECT_STREQ(m_engine->FindLODPreset(cString("Default"))->GetName().CStr(), "Default") << "not a prefix match";
    EXPECT_EQ(m_engine->FindLODPreset(cString("Default3")), nullptr);
}

TEST_F(ThreeDEngineTest, MaterialResourcesTexturesFromStreamsAndDeclarationsComeFromTheEngine)
{
    EXPECT_EQ(m_engine->FindMaterialResource(cString("absent.mat")), nullptr);
    cMaterialResource* resource = AddMaterialResource("cars/paint.mat", "Cars\\Paint.mat");
    // "Cars\\Paint.mat" normalises to "cars/paint.mat", the resource's file name.
    EXPECT_EQ(m_engine->FindMaterialResource(cString("Cars\\Paint.mat")), resource);

    // A 1 x 1 32-bit Targa, made anew even though a texture of that name exists.
    const uint8_t tga[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 32, 0x28, 1, 2, 3, 4};
    // A setting of 0 skips no mip levels, so the texture keeps its 1-pixel width.
    m_engine->SetTextureLoadSetting(0);
    EXPECT_EQ(m_engine->TextureLoadSetting(), 0u);
    cFixMemoryStream first(tga, sizeof tga);
    ASSERT_TRUE(first.Open(StreamRead | StreamNoHeader));
    c3DTexture* texture = m_engine->CreateTextureFromStream(first, cString("pixel.tga"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Desc().width, 1);
    // Each load reads a whole image, so every call needs a freshly opened stream over the same
    // bytes.
    cFixMemoryStream second(tga, sizeof tga);
    ASSERT_TRUE(second.Open(StreamRead | StreamNoHeader));
    c3DTexture* another = m_engine->CreateTextureFromStream(second, cString("pixel.tga"));
    // CreateTextureFromStream always makes a new texture, even for a name already registered.
    EXPECT_NE(another, texture);
    cFixMemoryStream third(tga, sizeof tga);
    ASSERT_TRUE(third.Open(StreamRead | StreamNoHeader));
    c3DTexture* shared = m_engine->GetOrCreateTextureFromImage(third, cString("pixel.tga"));
    // Which of the two same-named textures is registered is left open; GetOrCreateTextureFromImage
    // returns that one instead of loading again.
    EXPECT_TRUE(shared == texture || shared == another) << "the registered one";
    for (c3DTexture* made : {texture, another, shared})
        made->Release();

    c3DVertexFormatDesc position;
    position.AddElement(3, 1);
    c3DVertexFormat* format = m_engine->GetVertexFormat(position);
    c3DVertexDeclarationDesc declarationDesc;
    declarationDesc.streamCount = 1;
    declarationDesc.formats[0] = format;
    // A declaration over a single stream that uses the shared position format.
    c3DVertexDeclaration* declaration = m_engine->CreateVertexDeclaration(declarationDesc);
    ASSERT_NE(declaration, nullptr);
    EXPECT_EQ(declaration->Stream(0), format);
    EXPECT_NE(declaration->RenderCell(), nullptr) << "set up";
    declaration->Release();
    format->Release();
}

TEST_F(ThreeDEngineTest, ScreenRelativeTexturesTakeTheOutputsSizeOverTheirDivisors)
{
    c3DTextureDesc relative;
    relative.name = "half";
    // With the screen-relative flag, each size is the output size over its divisor: 1280 / 2 gives
    // 640 and 720 / 4 gives 180.
    relative.flags = 15 | kTextureFlagScreenRelative;
    relative.widthDivisor = 2;
    relative.heightDivisor = 4;
    c3DTexture* half = m_engine->CreateTexture(relative);
    c3DTextureDesc fixed;
    fixed.name = "fixed";
    fixed.width = fixed.height = 8;
    c3DTexture* plain = m_engine->CreateTexture(fixed);
    m_engine->UpdateScreenRelativeTextures(1280, 720);
    EXPECT_EQ(half->Desc().width, 640);
    EXPECT_EQ(half->Desc().height, 180);
    EXPECT_EQ(plain->Desc().width, 8) << "a texture of its own size keeps it";
    half->Release();
    plain->Release();
}

TEST_F(ThreeDEngineTest, ReplacingAMaterialReachesItsSubMeshesKeepingTheirPresetsAndWithRecursionTheChildren)
{
    AddMaterialResource("old.mat", "old.mat");
    AddMaterialResource("new.mat", "new.mat");
    AddMaterialResource("other.mat", "other.mat");
    // GetMaterial hands out a reference. The sub-mesh is made with that material, then the helper
    // releases its own reference.
    auto subMesh = [&](const char* material) {
        c3DSubMeshDesc desc;
        desc.name = "part";
        desc.material = m_engine->GetMaterial(cString(material));
        c3DSubMesh* made = m_engine->CreateSubMesh(desc);
        desc.material->Release();
        return made;
    };
    c3DNode* root = m_engine->CreateNode(c3DNodeDesc{});
    c3DNode* child = m_engine->CreateNode(c3DNodeDesc{});
    c3DSubMesh* rootOld = subMesh("old.mat");
    c3DSubMesh* rootOther = subMesh("other.mat");
    c3DSubMesh* childOld = subMesh("old.mat");
    // A preset name of its own, to show the replacement keeps it.
    rootOld->SetMaterialPresetName(cString("Wet"));
    root->AddSubMesh(rootOld);
    root->AddSubMesh(rootOther);
    child->AddSubMesh(childOld);
    root->AddChild(child);

    // Without recursion only the root's sub-meshes are visited. Of those, only the one using
    // "old.mat" changes, and the child's sub-mesh is untouched until the recursive call.
    c3DEngine::ReplaceMaterial(*root, cString("old.mat"), cString("new.mat"), false);
    EXPECT_EQ(rootOld->MaterialName(), cString("new.mat"));
    EXPECT_EQ(rootOld->MaterialPresetName(), cString("Wet")) << "its own preset name again";
    EXPECT_EQ(rootOther->MaterialName(), cString("other.mat"));
    EXPECT_EQ(childOld->MaterialName(), cString("old.mat")) << "not recursive";
    c3DEngine::ReplaceMaterial(*root, cString("old.mat"), cString("new.mat"), true);
    EXPECT_EQ(childOld->MaterialName(), cString("new.mat"));

    for (cObject* object : std::initializer_list<cObject*>{rootOld, rootOther, childOld, child, root})
        object->Release();
}
