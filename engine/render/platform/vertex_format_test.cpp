/*
 * Checks the type and usage tables, how the platform shares vertex formats and declarations, and
 * the Direct3D 9 elements a declaration is built from. Every FindOrCreate gives the test a
 * reference it must release, and the registry counts confirm each object leaves with its last
 * reference.
 */
#include "engine/render/platform/platform_test_fixture.h"
#include "engine/render/platform/vertex_format.h"

TEST(VertexFormats, TablesOfTypesAndUsages)
{
    // Index 13 is past the table, so it gives 0 bytes and the unused type 17.
    const uint32_t bytes[] = {1, 4, 8, 12, 16, 4, 4, 4, 8, 4, 8, 4, 8, 0};
    const BYTE types[] = {17, 0, 1, 2, 3, 5, 8, 9, 10, 15, 16, 6, 7, 17};
    for (uint32_t type = 0; type < 14; ++type) {
        EXPECT_EQ(ElementTypeBytes(type), bytes[type]) << type;
        EXPECT_EQ(DeclarationTypeOf(type), types[type]) << type;
    }
    const BYTE usages[] = {0xFF, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0xFF, 10, 11, 12, 13, 0xFF};
    for (uint32_t usage = 0; usage < 16; ++usage)
        EXPECT_EQ(DeclarationUsageOf(usage), usages[usage]) << usage;
}

TEST_F(RenderPlatformTest, FormatsAreSharedAndTheirStrideFollowsTheLastElement)
{
    const cRIVertexElement elements[] = {{0, 3, 1}, {12, 3, 4}, {24, 2, 6}};
    cRIVertexFormat* format = m_platform->FindOrCreateVertexFormat(elements, 3);
    ASSERT_NE(format, nullptr);
    // The last element, at 24 with type 2 (8 bytes), gives 32; the shorter list ends at 12 with
    // type 3 (12 bytes), giving 24.
    EXPECT_EQ(format->Stride(), 32u);
    cRIVertexFormat* again = m_platform->FindOrCreateVertexFormat(elements, 3);
    EXPECT_EQ(again, format) << "equal elements give the same format";
    cRIVertexFormat* shorter = m_platform->FindOrCreateVertexFormat(elements, 2);
    EXPECT_NE(shorter, format);
    EXPECT_EQ(shorter->Stride(), 24u);
    cRIVertexFormat* empty = m_platform->FindOrCreateVertexFormat(nullptr, 0);
    EXPECT_EQ(empty->Stride(), 0u);
    // format and again are one object holding two references, so it is released twice.
    for (cRIVertexFormat* f : {format, again, shorter, empty})
        f->Release();
    EXPECT_EQ(m_platform->Registry().vertexFormats.Count(), 0) << "formats leave the registry with their life";
}

TEST_F(RenderPlatformTest, DeclarationsCountUsageIndicesAcrossStreamsAndAreShared)
{
    // Usage 6 appears once in each stream, which is what makes its usage index carry across
    // streams.
    const cRIVertexElement first[] = {{0, 3, 1}, {12, 2, 6}};
    const cRIVertexElement second[] = {{0, 2, 6}, {8, 6, 0}};
    cRIVertexFormat* streams[2] = {m_platform->FindOrCreateVertexFormat(first, 2),
                                   m_platform->FindOrCreateVertexFormat(second, 2)};
    cRIVertexDeclaration* declaration = m_platform->FindOrCreateVertexDeclaration(streams, 2);
    ASSERT_NE(declaration, nullptr);
    auto* device = static_cast<cRIVertexDeclarationWDX9*>(declaration)->DeviceDeclaration();
    ASSERT_NE(device, nullptr);
    const std::vector<D3DVERTEXELEMENT9>& made = device->HostElements();
    // Four elements followed by the end marker.
    ASSERT_EQ(made.size(), 5u);
    EXPECT_EQ(made[1].Usage, 5);
    EXPECT_EQ(made[1].UsageIndex, 0) << "first TEXCOORD";
    EXPECT_EQ(made[2].Stream, 1);
    EXPECT_EQ(made[2].UsageIndex, 1) << "second TEXCOORD, in the next stream";
    EXPECT_EQ(made[3].Usage, 0xFF) << "usage 0 has no Direct3D usage";
    EXPECT_EQ(made[3].Type, 8);
    EXPECT_EQ(made[4].Stream, 0xFF) << "end marker";
    EXPECT_EQ(made[4].Type, D3DDECLTYPE_UNUSED);

    cRIVertexDeclaration* again = m_platform->FindOrCreateVertexDeclaration(streams, 2);
    EXPECT_EQ(again, declaration);
    EXPECT_EQ(d3d9_host::CallCount("CreateVertexDeclaration"), 1u);

    // ReleaseVertexDeclaration drops one reference; the declaration stays listed until the second
    // one goes.
    m_platform->ReleaseVertexDeclaration(again);
    EXPECT_EQ(m_platform->Registry().declarations.Count(), 1) << "still held elsewhere: kept and reusable";
    m_platform->ReleaseVertexDeclaration(declaration);
    EXPECT_EQ(m_platform->Registry().declarations.Count(), 0);
    EXPECT_EQ(d3d9_host::LiveObjects(eD3D9Kind::VertexDeclaration), 0);
    // The test's own format references are released last; the declaration held and dropped its
    // own.
    streams[0]->Release();
    streams[1]->Release();
}
