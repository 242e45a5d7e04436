/*
 * Drives the resource commands through a queue against the test platform. It queues a texture, a
 * depth image, two vertex formats with equal elements and a two-stream declaration over them,
 * drains the queue, and checks the made twins and their device objects. It then queues their
 * destruction, declaration first, and drains again. Finally it expects the platform registries and
 * the live host textures and declarations to be empty.
 */
#include "engine/render/commands/resource_commands.h"
#include "engine/render/platform/platform_test_fixture.h"

TEST_F(RenderPlatformTest, ResourceCommandsMakeAndDestroyTexturesImagesFormatsAndDeclarations)
{
    cRC3DToRI queue;
    cRIHandleCell* texture = AllocateHandleCell();
    cRIHandleCell* image = AllocateHandleCell();
    cRIHandleCell* format = AllocateHandleCell();
    cRIHandleCell* sameFormat = AllocateHandleCell();
    cRIHandleCell* declaration = AllocateHandleCell();

    cRITextureDesc textureDesc;
    textureDesc.name = "rt";
    textureDesc.format = kFormatA8R8G8B8;
    textureDesc.flags = kMemoryDevice | kFlagColourTarget;
    textureDesc.width = 64;
    textureDesc.height = 32;
    EnqueueCreateTexture(queue, texture, textureDesc);
    cRIImageDesc imageDesc;
    imageDesc.kind = kKindSurface;
    imageDesc.format = kFormatD24S8;
    imageDesc.flags = kMemoryDevice | kFlagDepthTarget;
    imageDesc.width = 64;
    imageDesc.height = 32;
    EnqueueCreateImage(queue, image, imageDesc);
    const cRIVertexElement elements[] = {{0, 3, 1}, {12, 2, 6}};
    EnqueueCreateVertexFormat(queue, format, elements, 2);
    EnqueueCreateVertexFormat(queue, sameFormat, elements, 2);
    cRIHandleCell* streams[2] = {format, sameFormat};
    EnqueueCreateVertexDeclaration(queue, declaration, streams, 2);
    // The rejected call queues nothing, so it does not change the batch drained below.
    EXPECT_FALSE(EnqueueCreateVertexDeclaration(queue, declaration, streams, 17)) << "at most 16 streams";
    queue.EnqueueEndOfBatch();
    queue.Drain();

    ASSERT_NE(TwinOf<cRITexture>(texture), nullptr);
    EXPECT_NE(TwinOf<cRITexture>(texture)->DeviceTexture(), nullptr);
    EXPECT_EQ(TwinOf<cRITexture>(texture)->LevelImages().Count(), 1);
    ASSERT_NE(TwinOf<cRIImage>(image), nullptr);
    EXPECT_NE(TwinOf<cRIImage>(image)->Surface(), nullptr);
    // Both cells hold one shared twin, and both are destroyed below, yet the format registry must
    // still end up empty.
    EXPECT_EQ(TwinOf<cRIVertexFormat>(format), TwinOf<cRIVertexFormat>(sameFormat)) << "equal formats are shared";
    auto* made = TwinOf<cRIVertexDeclarationWDX9>(declaration);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->StreamCount(), 2);
    EXPECT_EQ(made->DeviceDeclaration()->HostElements()[2].UsageIndex, 1) << "the second stream's TEXCOORD1";

    // The declaration is destroyed before the formats it was built over.
    EnqueueDestroyVertexDeclaration(queue, declaration);
    for (cRIHandleCell* cell : {texture, image, format, sameFormat})
        EnqueueDestroyResource(queue, cell);
    queue.EnqueueEndOfBatch();
    queue.Drain();
    EXPECT_EQ(m_platform->Registry().declarations.Count(), 0);
    EXPECT_EQ(m_platform->Registry().vertexFormats.Count(), 0);
    EXPECT_EQ(m_platform->Registry().textures.Count(), 0);
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::Texture), 0);
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::VertexDeclaration), 0);
}
