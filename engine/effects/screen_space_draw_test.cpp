/*
 * Tests how the effect server draws. The fixture registers materials, builds a 3D engine and a
 * render queue with a journal, and lists shake, drops and brown patch as the screen-space
 * templates. The tests check the shared quad buffers, the screen node, and each sprite effect's
 * instanced sub-mesh. They check the instance vertices against the sprite records, and the buffer
 * updates and stream words that the journal shows per frame. They also check the particle model's
 * storage values and owner.
 */
#include "engine/core/io/memory_stream.h"
#include "engine/core/resources/resource_manager.h"
#include "engine/effects/camera_dirt.h"
#include "engine/effects/camera_dirt_sse.h"
#include "engine/effects/camera_shake_sse.h"
#include "engine/effects/draw_journal_test_support.h"
#include "engine/effects/effect_server.h"
#include "engine/effects/effect_test_support.h"
#include "engine/effects/water_drop_sse.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/render/storage/storage_type_server.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/camera/three_d_camera.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/node/three_d_node.h"
#include "engine/scene/presets/material_resource.h"
#include "engine/scene/scene/three_d_scene.h"
#include "engine/scene/storage/node/three_d_storage.h"
#include "engine/scene/texture/texture_resource.h"
#include "tests/support/dds_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// These material names are registered in SetUp and are expected as the material names of the dirt
// and drop sub-meshes.
constexpr const char* kScreenSpaceMaterial = "common/render/materials/effect/fx_screenspace.mat";
constexpr const char* kWaterDropMaterial = "common/render/materials/effect/fx_waterdrop.mat";

template <typename T>
T* NewObject()
{
    return static_cast<T*>(cClassRecord::CreateInstance(T::Class(), 0));
}

// The buffer's elements as floats, read through a lock that sends nothing.
std::vector<float> Floats(c3DBuffer& buffer, int32_t elements, int32_t floatsPerElement)
{
    // The vector is sized before the lock, so a failed lock still returns elements ×
    // floatsPerElement zeros.
    std::vector<float> values(size_t(elements * floatsPerElement));
    const uint8_t* data = buffer.Lock(0, 0, elements);
    if (data != nullptr) {
        std::memcpy(values.data(), data, values.size() * sizeof(float));
    }
    // Unlock is called even when the lock returned null.
    buffer.Unlock(0);
    return values;
}

// An effect server started with a 3D engine, a render queue recording its journal and the
// materials of the screen-space sprites; its list holds shake, drops and brown patch.
class ScreenSpaceDraw : public testing::Test {
protected:
    // The class hierarchy is finalised once, before any test creates objects through cClassRecord.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        resources.MarkMemberOwned();
        server.MarkMemberOwned();
        target.MarkMemberOwned();
        // Recording starts before the engine exists, so its construction is also in the journal.
        queue->Journal().Start(true);
        engine = new c3DEngine();
        AddMaterial(kScreenSpaceMaterial);
        AddMaterial(kWaterDropMaterial);
        // The order fixes the positions that Dirt() (2) and Drops() (1) read back.
        server.ScreenSpaceEffectBases.PushBack(NewObject<cCameraShakeSSEBase>());
        server.ScreenSpaceEffectBases.PushBack(dropBase = NewObject<cWaterDropSSEBase>());
        server.ScreenSpaceEffectBases.PushBack(dirtBase = NewObject<cBrownPatchSSEBase>());
    }

    void TearDown() override
    {
        // The server is shut down, its list emptied and the server initialised again before the
        // engine is deleted. The queue is then ended and drained so that pending commands run
        // before the storage types and the queue are deleted.
        server.Shutdown();
        server.ScreenSpaceEffectBases.Clear();
        server.Init();
        delete engine;
        queue->EnqueueEndOfBatch();
        queue->Drain();
        delete types;
        delete queue;
    }

    void AddMaterial(const char* name)
    {
        auto* material = NewObject<cMaterialResource>();
        material->SetName(cString(name));
        // The name is set both on the resource and in its description.
        material->Desc().name = name;
        resources.AddResource(material);
    }

    // A loaded 64 x 32 texture as the template's Texture.
    void GiveTexture(cScreenSpaceEffectBase* base)
    {
        cDdsDescription dds;
        dds.width = 64;
        dds.height = 32;
        // The DDS is 64 × 32 with an all-zero payload of the size DdsPayloadSize gives.
        const std::vector<uint8_t> bytes = WriteDds(dds, std::vector<uint8_t>(DdsPayloadSize(dds), 0));
        auto* texture = NewObject<cTextureResource>();
        texture->SetName(cString("dirt.dds"));
        cFixMemoryStream stream(bytes.data(), bytes.size());
        ASSERT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        ASSERT_TRUE(texture->Load(stream));
        resources.AddResource(texture);
        // The texture is assigned through the class's "Texture" property, the same path a
        // template's loader would take.
        base->GetClass()->Properties().FindProperty("Texture")->SetObject(base, -1, texture);
    }

    cCameraDirtSSE* Dirt() const { return static_cast<cCameraDirtSSE*>(server.ScreenSpaceEffect(2)); }
    cWaterDropSSE* Drops() const { return static_cast<cWaterDropSSE*>(server.ScreenSpaceEffect(1)); }

    cRC3DToRI* queue = new cRC3DToRI();
    cB3DStorageTypeServer* types = new cB3DStorageTypeServer();
    c3DEngine* engine = nullptr;
    cResourceManager resources;
    cMainTarget target;
    cEffectServer server;
    cEffectTemplates templates;
    cWaterDropSSEBase* dropBase = nullptr;
    cBrownPatchSSEBase* dirtBase = nullptr;
};

TEST_F(ScreenSpaceDraw, TheServerBuildsTheSharedQuadTheScreenQuadAndTheScreenNode)
{
    server.Init();
    ASSERT_NE(server.QuadVertices(), nullptr);
    ASSERT_NE(server.QuadIndices(), nullptr);
    ASSERT_NE(server.ScreenQuadVertices(), nullptr);
    const c3DVertexFormat* format = server.QuadVertices()->Format();
    ASSERT_NE(format, nullptr);
    ASSERT_EQ(format->ElementCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        // Type 4 is the four-float element type that FourFloatFormat asks for, and usage 6 is a
        // texture coordinate.
        EXPECT_EQ(format->Element(i).type, 4u) << i;
        EXPECT_EQ(format->Element(i).usage, 6u) << i;
    }
    // The stride is 3 elements × 4 floats × 4 bytes = 48.
    EXPECT_EQ(format->Stride(), 48u);
    EXPECT_EQ(server.ScreenQuadVertices()->Format(), format) << "the same shared format";

    // There are twelve floats per corner: element 0, then elements 1 and 2, just as kCorners holds
    // them.
    const std::vector<float> expected = {
        -0.5f, -0.5f, -0.5f, 0, 1, 0, 0, 0, 0, 0, 0, 1,    //
        0.5f,  -0.5f, 0.5f,  0, 0, 0, 1, 0, 0, 0, 0, 1,    //
        0.5f,  0.5f,  0.5f,  1, 0, 0, 1, 0, 0, 1, 0, 0,    //
        -0.5f, 0.5f,  -0.5f, 1, 1, 0, 0, 0, 0, 1, 0, 0,
    };
    EXPECT_EQ(Floats(*server.QuadVertices(), 4, 12), expected);
    const std::vector<float> screen = Floats(*server.ScreenQuadVertices(), 4, 12);
    for (size_t corner = 0; corner < 4; ++corner) {
        for (size_t f = 0; f < 12; ++f) {
            // Floats 2 and 3 are element 0's z and w, which a screen corner leaves unwritten, so
            // they are not compared.
            if (f != 2 && f != 3) {
                EXPECT_EQ(screen[corner * 12 + f], expected[corner * 12 + f]) << corner << " " << f;
            }
        }
    }
    // Index format 1 means 16-bit indices.
    EXPECT_EQ(server.QuadIndices()->IndexFormat(), 1);
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(server.QuadIndices()->Lock(0, 0, 6));
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(std::vector<uint16_t>(indices, indices + 6), (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    server.QuadIndices()->Unlock(0);

    c3DNode* node = server.ScreenNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetName(), cString("ScreenSpaceN"));
    EXPECT_EQ(node->Scene(), engine->MainScene());
    // The shake has no sub-mesh because it acts on the camera rather than on the image.
    EXPECT_EQ(node->SubMeshCount(), 2) << "one sub-mesh each for drops and dirt, none for the shake";

    server.Shutdown();
    // Shutdown releases the shared quad and its indices.
    EXPECT_EQ(server.QuadVertices(), nullptr);
    EXPECT_EQ(server.QuadIndices(), nullptr);
}

TEST_F(ScreenSpaceDraw, EachSpriteEffectDrawsTheScreenQuadOncePerInstance)
{
    struct Case {
        bool additive;
        bool texture;
        const char* preset;
    };
    // The first case has no texture and no additive blending, which gives the default preset. The
    // second case gives a texture and additive blending, which gives the additive preset.
    for (const Case& c : {Case{false, false, "DefaultPreset"}, Case{true, true, "AdditivePreset"}}) {
        SCOPED_TRACE(c.preset);
        dirtBase->Additive = c.additive;
        dirtBase->MaxCount = 7;
        if (c.texture) {
            GiveTexture(dirtBase);
        }
        // Init runs again in each case, so the sub-mesh is rebuilt from the template as changed
        // above.
        server.Init();
        const cScreenSpriteDraw& draw = Dirt()->Drawing();
        ASSERT_NE(draw.SubMesh(), nullptr);
        ASSERT_NE(draw.InstanceBuffer(), nullptr);
        const c3DSubMesh& subMesh = *draw.SubMesh();
        EXPECT_EQ(subMesh.GetName(), cString("CameraDirtSM"));
        EXPECT_TRUE(subMesh.HasFlags(kSubMeshInstanced));
        ASSERT_EQ(subMesh.VertexBufferCount(), 2);
        EXPECT_EQ(subMesh.VertexBufferAt(0), server.ScreenQuadVertices());
        EXPECT_EQ(subMesh.VertexBufferAt(1), draw.InstanceBuffer());
        // This is the indexed-geometry bit with an instance count of 0 in the low 30 bits.
        EXPECT_EQ(subMesh.Frequencies()[0], 0x40000000u) << "no instance yet";
        EXPECT_EQ(subMesh.Frequencies()[1], 0x80000001u);
        EXPECT_EQ(subMesh.IndexBuffer(), server.QuadIndices());
        EXPECT_EQ(subMesh.MaterialName(), cString(kScreenSpaceMaterial));
        EXPECT_EQ(subMesh.MaterialPresetName(), cString(c.preset));
        EXPECT_EQ(subMesh.FindTexture(cString("Diffuse")) != nullptr, c.texture);
        // Without a texture the cell width stays 0. The 64-wide texture gives 64.
        EXPECT_EQ(Dirt()->Cells.cellWidth, c.texture ? 64 : 0);

        const c3DVertexBuffer& instances = *draw.InstanceBuffer();
        EXPECT_EQ(instances.Usage(), 9u);
        // The instance buffer has room for MaxCount (7) sprites.
        EXPECT_EQ(instances.ElementCount(), 7);
        ASSERT_NE(instances.Format(), nullptr);
        // The instance layout is one position element followed by two texture-coordinate elements.
        EXPECT_EQ(instances.Format()->Element(0).usage, 1u);
        EXPECT_EQ(instances.Format()->Element(1).usage, 6u);
        EXPECT_EQ(instances.Format()->Element(2).usage, 6u);
    }
    const cScreenSpriteDraw& drops = Drops()->Drawing();
    ASSERT_NE(drops.SubMesh(), nullptr);
    EXPECT_EQ(drops.SubMesh()->GetName(), cString("WaterDropSM"));
    EXPECT_EQ(drops.SubMesh()->MaterialName(), cString(kWaterDropMaterial));
    EXPECT_EQ(drops.SubMesh()->MaterialPresetName(), cString("DefaultPreset"));
}

TEST_F(ScreenSpaceDraw, InstanceVerticesCarryTheSpriteRecords)
{
    GiveTexture(dirtBase);
    GiveTexture(dropBase);
    dirtBase->Roll = {0.5f, 2.0f};
    dropBase->BlendFactor = 0.5f;
    server.Init();
    cCameraDirtSSE* dirt = Dirt();
    cWaterDropSSE* drops = Drops();
    dirt->PendingCount() = 3;
    drops->PendingCount() = 2;
    // The first Update spawns the three requested sprites, and the second ages them and uploads
    // them.
    dirt->Update();
    dirt->Update();
    drops->Update();
    drops->Update();

    ASSERT_EQ(dirt->InstanceCount(), 3);
    // LastUpdate reads the bytes of the most recent buffer update that the journal recorded for
    // this instance buffer.
    const std::vector<float> dirtVertices = LastUpdate(queue->Journal(), *dirt->Drawing().InstanceBuffer());
    // Three instances × 12 floats each gives 36.
    ASSERT_EQ(dirtVertices.size(), 36u);
    for (int32_t i = 0; i < 3; ++i) {
        const cCameraDirtRecord& r = dirt->Instances()[i];
        const float* v = &dirtVertices[size_t(i * 12)];
        // Element 0 carries the placement, x, y, width and height. Element 2 carries the texture
        // rectangle.
        EXPECT_EQ((std::vector<float>{v[0], v[1], v[2], v[3]}), (std::vector<float>{r.x, r.y, r.width, r.height}));
        EXPECT_EQ(v[4], r.roll);
        // The second float is the remaining life fraction. A sprite aged one step has a value just
        // below 1.
        EXPECT_FLOAT_EQ(v[5], 1.0f - r.age / r.life);
        EXPECT_LT(v[5], 1.0f) << "aged one step";
        EXPECT_EQ((std::vector<float>{v[8], v[9], v[10], v[11]}), (std::vector<float>{r.left, r.top, r.right, r.bottom}));
        EXPECT_GT(r.width, 0.0f) << "a loaded texture gives the sprites a size";
    }

    ASSERT_EQ(drops->InstanceCount(), 2);
    const std::vector<float> dropVertices = LastUpdate(queue->Journal(), *drops->Drawing().InstanceBuffer());
    // Two drops × 12 floats each gives 24.
    ASSERT_EQ(dropVertices.size(), 24u);
    for (int32_t i = 0; i < 2; ++i) {
        const cWaterDropRecord& r = drops->Instances()[i];
        const float* v = &dropVertices[size_t(i * 12)];
        EXPECT_EQ((std::vector<float>{v[0], v[1], v[2], v[3]}), (std::vector<float>{r.x, r.y, r.width, r.height}));
        EXPECT_EQ(v[4], r.directionX);
        EXPECT_EQ(v[5], r.directionY);
        // With BlendFactor 0.5, a drop at half its life would have an alpha of 0.25.
        EXPECT_FLOAT_EQ(v[7], (1.0f - r.age / r.life) * 0.5f) << "the blend factor scales the alpha";
        EXPECT_EQ((std::vector<float>{v[8], v[9], v[10], v[11]}), (std::vector<float>{r.left, r.top, r.right, r.bottom}));
    }
}

// A camera-dirt item at the camera asks for two patches once; they live 0.04 s (three steps of
// age) and expire. Per frame the journal shows the instance update and the stream-0 word.
TEST_F(ScreenSpaceDraw, TheJournalShowsTheInstanceUpdateAndTheLiveCountPerFrame)
{
    dirtBase->LifeTime = {0.04f, 0.04f};
    server.Init();
    c3DCameraDesc cameraDesc;
    c3DCamera* camera = engine->CreateCamera(cameraDesc);
    target.SetGameCamera(camera);
    cCameraDirtBase* item = nullptr;
    cEffectBase* effect = templates.Make<cCameraDirtBase>(kEffectLazy, &item);
    item->GeneratedCount = {2, 2};
    item->StartDelay = {0.0f, 0.0f};
    // The generation interval of 1000 s means that only the first batch of patches spawns during
    // the seven frames.
    item->GenerationDeltaTime = {1000.0f, 1000.0f};
    ASSERT_NE(server.Play(effect, kMat4x3Identity, nullptr, cString()), nullptr);

    const cScreenSpriteDraw& draw = Dirt()->Drawing();
    // These cells tell this sprite's journal entries apart from those of other buffers and
    // sub-meshes.
    cRIHandleCell* subMeshCell = draw.SubMesh()->RenderCell();
    cRIHandleCell* bufferCell = draw.InstanceBuffer()->RenderCell();
    std::vector<std::string> frames;
    for (int32_t frame = 0; frame < 7; ++frame) {
        // The journal restarts each frame, so each string shows one frame only.
        queue->Journal().Start(true);
        server.Update();
        server.UpdateVisible();
        server.FinishFrame();
        std::string seen;
        for (const cRIQueueJournal::Entry& entry : queue->Journal().Entries()) {
            if (entry.command == "cRC3DToRI::ExecUpdateBuffer" &&
                entry.PayloadAs<UpdateBufferRecord>().cell == bufferCell) {
                seen += "update " + std::to_string(entry.PayloadAs<UpdateBufferRecord>().bytes) + " ";
            } else if (entry.command == "cRC3DToRI::ExecSetStreamFrequency" &&
                       entry.PayloadAs<StreamRecord>().cell == subMeshCell) {
                const StreamRecord stream = entry.PayloadAs<StreamRecord>();
                char word[32];
                std::snprintf(word, sizeof word, "stream %d %08x", stream.stream, stream.value);
                seen += word;
            }
        }
        frames.push_back(seen);
    }
    // Each live frame uploads 2 instances × 48 bytes = 96 and sets the stream-0 word to
    // 0x40000002, which is indexed geometry with 2 instances. Once the patches expire, no upload
    // is made and the instance count drops to 0.
    const std::vector<std::string> expected = {
        "update 96 stream 0 40000002", "update 96 stream 0 40000002", "update 96 stream 0 40000002",
        "update 96 stream 0 40000002", "stream 0 40000000",           "stream 0 40000000",
        "stream 0 40000000",
    };
    EXPECT_EQ(frames, expected);
    target.SetGameCamera(nullptr);
    camera->Release();
}

TEST_F(ScreenSpaceDraw, AParticleModelCarriesItsShadingValuesAndLeadsBackToItsEffect)
{
    server.Init();
    c3DCameraDesc cameraDesc;
    c3DCamera* camera = engine->CreateCamera(cameraDesc);
    target.SetGameCamera(camera);
    cEffectBase* effect = templates.Make(kEffectStrict);
    effect->NormalStrength = 0.25f;
    effect->SoftDelta = 0.5f;
    cEffect* running = server.Play(effect, kMat4x3Identity, nullptr, cString());
    ASSERT_NE(running, nullptr);
    server.Update();
    server.UpdateVisible();
    server.FinishFrame();
    c3DNode* model = running->Model();
    // The model exists after one full frame of Update, UpdateVisible and FinishFrame.
    ASSERT_NE(model, nullptr) << "made in the first frame that sees the effect";
    EXPECT_EQ(model->GetName(), cString("ParticleModel"));
    const cArray<int32_t>& properties = model->StorageProperties();
    EXPECT_EQ(std::vector<int32_t>(properties.begin(), properties.end()), (std::vector<int32_t>{0, 1, 7, 8}));
    const c3DStorage* storage = model->Storage();
    ASSERT_NE(storage, nullptr);
    ASSERT_NE(storage->Value(7), nullptr);
    ASSERT_NE(storage->Value(8), nullptr);
    // 1 − 0.25 = 0.75.
    EXPECT_EQ(*static_cast<const float*>(storage->Value(7)), 0.75f) << "1 - NormalStrength";
    // 1 / 0.5 = 2.0.
    EXPECT_EQ(*static_cast<const float*>(storage->Value(8)), 2.0f) << "1 / SoftDelta";
    ASSERT_NE(model->StorageOwner(), nullptr);
    // The node's owner slot leads back to the running effect, not to its template.
    EXPECT_EQ(model->StorageOwner()->Get(), running);
    target.SetGameCamera(nullptr);
    camera->Release();
}

}  // namespace
