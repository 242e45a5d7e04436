/*
 * Checks the format table in both directions, the mapping from resource type to kind, and the
 * readable depth entry, which resolves lazily and only while a platform exists.
 */
#include "engine/render/platform/platform_test_fixture.h"

TEST(TextureFormats, EngineFormatsMapToDirect3DAndBack)
{
    struct Case {
        int32_t format;
        D3DFORMAT d3d;
        int32_t bits;
        int32_t readBack;   // the engine format the Direct3D format reads back as
    };
    // readBack differs from format where two engine formats share a Direct3D format: 11 and 32
    // both read back as 32. Formats 34 and -1 lie outside the table.
    const Case cases[] = {
        {0, D3DFMT_UNKNOWN, 0, 0},          {1, D3DFMT_A8R8G8B8, 32, 1},     {2, D3DFMT_X8R8G8B8, 32, 2},
        {5, D3DFMT_R5G6B5, 16, 5},          {9, D3DFMT_A8, 8, 9},            {11, D3DFMT_G16R16, 32, 32},
        {16, D3DFMT_DXT1, 4, 16},           {20, D3DFMT_DXT5, 8, 20},        {21, D3DFMT_D32F_LOCKABLE, 32, 21},
        {23, D3DFMT_D24S8, 32, 23},         {24, D3DFMT_D24X8, 32, 24},      {31, D3DFMT_A32B32G32R32F, 128, 31},
        {32, D3DFMT_G16R16, 16, 32},        {34, D3DFMT_UNKNOWN, 0, 0},      {-1, D3DFMT_UNKNOWN, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(D3DFormatOf(c.format), c.d3d) << c.format;
        EXPECT_EQ(BitsPerPixelOf(c.format), c.bits) << c.format;
        EXPECT_EQ(EngineFormatOf(c.d3d), c.readBack) << c.format;
    }
    EXPECT_EQ(EngineFormatOf(D3DFMT_R8G8B8), 2) << "24-bit colour reads back as X8R8G8B8";
    EXPECT_EQ(EngineFormatOf(D3DFMT_L16), 0);
}

TEST(TextureFormats, ResourceTypesGiveKinds)
{
    // Indexed by D3DRESOURCETYPE; 0 and 8 lie outside 1 to 7 and give 0.
    const int32_t kinds[] = {0, 6, 7, 2, 3, 4, 8, 9, 0};
    for (DWORD type = 0; type < 9; ++type)
        EXPECT_EQ(ResourceKindOf(type), kinds[type]) << type;
}

TEST(TextureFormats, TheReadableDepthEntryIsAskedOnceFromTheAdapter)
{
    struct Case {
        bool intz;
        bool df16;
        D3DFORMAT expected;
    };
    // INTZ is chosen whenever it is supported, and DF16 only when INTZ is not.
    const Case cases[] = {{true, true, FOURCC_INTZ}, {false, true, FOURCC_DF16}, {false, false, D3DFMT_UNKNOWN}};
    for (const Case& c : cases) {
        d3d9_host::ResetHost();
        d3d9_host::SetFormatSupported(FOURCC_INTZ, c.intz);
        d3d9_host::SetFormatSupported(FOURCC_DF16, c.df16);
        {
            cRIPlatformWDX9 platform;
            EXPECT_EQ(D3DFormatOf(kFormatReadableDepth), c.expected);
            // The call count after the first lookup is the baseline; the second lookup must not
            // probe the adapter again.
            const uint64_t checks = d3d9_host::CallCount("CheckDeviceFormat");
            EXPECT_EQ(D3DFormatOf(kFormatReadableDepth), c.expected);
            EXPECT_EQ(d3d9_host::CallCount("CheckDeviceFormat"), checks) << "resolved once";
        }
        EXPECT_EQ(D3DFormatOf(kFormatReadableDepth), D3DFMT_UNKNOWN) << "no platform, no answer";
    }
    d3d9_host::ResetHost();
}
