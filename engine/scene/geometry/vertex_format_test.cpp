/*
 * Checks how descriptions pack element offsets, how the stride field separates shared formats, and
 * which render commands are queued between creation and release for a format and a declaration
 * that uses it.
 */
#include "engine/scene/geometry/vertex_format.h"

#include "engine/render/queue/rc3d_to_ri.h"
#include "engine/scene/geometry/vertex_declaration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(VertexFormatDesc, PacksElementsInOrderAndRefusesASeventeenth)
{
    c3DVertexFormatDesc desc;
    // Types 3, 5 and 9 take 12, 4 and 4 bytes, giving offsets 0, 12, 16 and 20.
    const uint32_t types[] = {3, 5, 9, 0};
    for (uint32_t type : types)
        ASSERT_TRUE(desc.AddElement(type, 1));
    EXPECT_EQ(desc.elements[1].offset, 12u);
    EXPECT_EQ(desc.elements[2].offset, 16u);
    EXPECT_EQ(desc.elements[3].offset, 20u);
    while (desc.count < c3DVertexFormatDesc::kMaxElements)
        desc.AddElement(1, 1);
    EXPECT_FALSE(desc.AddElement(1, 1));
    EXPECT_EQ(desc.count, 16);
}

TEST(VertexFormatDesc, AnExplicitStrideWinsOverThePackedOne)
{
    c3DVertexFormatDesc desc;
    desc.AddElement(3, 1);
    desc.stride = 32;
    c3DVertexFormat* padded = c3DVertexFormat::Shared(desc);
    // The element list is the same but the stride field is now 0, so Shared finds no match and the
    // new format's stride comes from the packing, 0 + 12.
    desc.stride = 0;
    c3DVertexFormat* packed = c3DVertexFormat::Shared(desc);
    EXPECT_EQ(padded->Stride(), 32u);
    EXPECT_EQ(packed->Stride(), 12u);
    EXPECT_NE(padded, packed);
    padded->Release();
    packed->Release();
}

TEST(VertexFormatTwins, FormatsAndDeclarationsQueueTheirTwinsAndReleaseThem)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    auto* queue = new (5) cRC3DToRI();
    // The journal records each executed command by name for the comparison at the end.
    queue->Journal().Start(true);
    c3DVertexFormatDesc desc;
    desc.AddElement(3, 1);
    c3DVertexFormat* format = c3DVertexFormat::Shared(desc);
    c3DVertexDeclarationDesc streams;
    streams.streamCount = 1;
    streams.formats[0] = format;
    streams.elementCount = 1;
    auto* declaration = new c3DVertexDeclaration(streams);
    declaration->AddRef();
    declaration->SetupProperties(0);
    format->Release();
    EXPECT_EQ(format->RefCount(), 1) << "the declaration holds the format";
    // Dropping the declaration's last reference also lets the format go, so the format's destroy
    // request follows the declaration's and executes as ExecReleaseTwin.
    declaration->Release();
    queue->EnqueueEndOfBatch();
    queue->Drain();
    EXPECT_EQ(queue->Journal().Commands(),
              (std::vector<std::string>{"cRC3DToRI::ExecCreateVertexFormat", "cRC3DToRI::ExecCreateVertexDeclaration",
                                        "cRC3DToRI::ExecDestroyVertexDeclaration", "cRC3DToRI::ExecReleaseTwin",
                                        "cRC3DToRI::ExecEndOfBatch"}));
    delete queue;
}
