/*
 * Exercises the device through its public calls. It checks that every state starts at its default
 * and reads back the last Set, and that each draw snapshots the bound state and constants of its
 * own moment. It checks that the journal keeps a bounded window and stops on request, and that
 * strict checks refuse specific calls, each with one listed error. The last test builds a device
 * without the debug bit and checks that it accepts one of those calls but still refuses an
 * out-of-range constant write, listing no error. The D3D9DeviceTest cases use the fixture's
 * m_device and release every object they create.
 */
#include "host/d3d9/d3d9_test_device.h"

#include "host/d3d9/d3d9_device_core.h"

#include <cstring>
#include <functional>

namespace {

TEST_F(D3D9DeviceTest, StatesStartAtTheirDefaultsAndGetReturnsTheLastSet) {
    struct Case {
        DWORD state;
        DWORD initial;
    };
    // Each initial value mirrors the table in SetRenderStateDefaults. States missing from that
    // table, such as D3DRS_TWOSIDEDSTENCILMODE, read 0 from the zero fill, and D3DRS_POINTSIZE
    // holds the bits of 1.0f.
    const Case renderStates[] = {
        {D3DRS_FILLMODE, 3},      {D3DRS_CULLMODE, 3},         {D3DRS_ZFUNC, 4},
        {D3DRS_ZWRITEENABLE, 1},  {D3DRS_SRCBLEND, 2},         {D3DRS_DESTBLEND, 1},
        {D3DRS_STENCILFUNC, 8},   {D3DRS_STENCILMASK, 0xFFFFFFFF}, {D3DRS_COLORWRITEENABLE, 0xF},
        {D3DRS_BLENDOP, 1},       {D3DRS_TWOSIDEDSTENCILMODE, 0},  {D3DRS_MULTISAMPLEANTIALIAS, 1},
        {D3DRS_ADAPTIVETESS_Y, 0}, {D3DRS_POINTSIZE, 0x3F800000},
    };
    for (const Case& c : renderStates) {
        DWORD value = 0;
        ASSERT_EQ(m_device->GetRenderState(c.state, &value), S_OK);
        EXPECT_EQ(value, c.initial) << "render state " << c.state;
        // Adding 5 gives a value distinct from the default, so the read-back proves the Set landed
        // rather than the default surviving.
        m_device->SetRenderState(c.state, c.initial + 5);
        m_device->GetRenderState(c.state, &value);
        EXPECT_EQ(value, c.initial + 5) << "render state " << c.state;
    }
    DWORD value = 0;
    // Pixel sampler 3 starts with ADDRESSU at 1, from SetSamplerDefaults.
    m_device->GetSamplerState(3, D3DSAMP_ADDRESSU, &value);
    EXPECT_EQ(value, 1u);
    // Exercises the vertex-sampler branch of SamplerSlot, for both Set and Get.
    m_device->SetSamplerState(D3DVERTEXTEXTURESAMPLER0 + 1, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    m_device->GetSamplerState(D3DVERTEXTEXTURESAMPLER0 + 1, D3DSAMP_MINFILTER, &value);
    EXPECT_EQ(value, D3DTEXF_LINEAR);
    // 16 is not a valid sampler number: it lies past the pixel samplers and is not the
    // displacement-map sampler.
    EXPECT_EQ(m_device->SetSamplerState(16, D3DSAMP_MINFILTER, 1), D3DERR_INVALIDCALL);
    // Stage 0 starts with COLOROP 4 and stage 1 with 1, matching SetStageDefaults.
    m_device->GetTextureStageState(0, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, 4u);
    m_device->GetTextureStageState(1, D3DTSS_COLOROP, &value);
    EXPECT_EQ(value, 1u);

    D3DVIEWPORT9 viewport{};
    // The fixture's back buffer is 320 by 200, and Reset sized the viewport to it.
    m_device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 320u) << "the back buffer's size";
    EXPECT_EQ(viewport.Height, 200u);
    const D3DVIEWPORT9 set = {10, 20, 30, 40, 0.25f, 0.75f};
    m_device->SetViewport(&set);
    m_device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Y, 20u);
    EXPECT_EQ(viewport.MaxZ, 0.75f);

    const float constants[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Registers 254 and 255 are the last two, so this write ends exactly at the end of the vertex
    // register file.
    ASSERT_EQ(m_device->SetVertexShaderConstantF(254, constants, 2), S_OK);
    float readBack[8] = {};
    m_device->GetVertexShaderConstantF(254, readBack, 2);
    EXPECT_EQ(std::memcmp(readBack, constants, sizeof(constants)), 0);

    IDirect3DTexture9* texture = nullptr;
    m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    m_device->SetTexture(5, texture);
    IDirect3DBaseTexture9* bound = nullptr;
    m_device->GetTexture(5, &bound);
    EXPECT_EQ(bound, texture);
    // Dropping both the GetTexture reference and the creation reference destroys the texture. The
    // next check expects its binding to have been cleared as a result.
    bound->Release();
    texture->Release();
    m_device->GetTexture(5, &bound);
    EXPECT_EQ(bound, nullptr) << "a destroyed texture drops out of its binding";
}

TEST_F(D3D9DeviceTest, DrawsAdvanceTheJournalAndSnapshotTheBoundState) {
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    IDirect3DTexture9* texture = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    // Four 12-byte vertices and six 16-bit indices.
    m_device->CreateVertexBuffer(12 * 4, 0, 0, D3DPOOL_MANAGED, &vertices, nullptr);
    m_device->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr);
    m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    // One element in stream 0, followed by the end marker.
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, 2, 0, 0, 0}, {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}};
    m_device->CreateVertexDeclaration(elements, &declaration);
    const float first[4] = {1, 2, 3, 4};
    const float second[4] = {5, 6, 7, 8};

    m_device->SetVertexDeclaration(declaration);
    m_device->SetStreamSource(0, vertices, 0, 12);
    m_device->SetIndices(indices);
    // Constant c3 changes between the two draws, so each snapshot must hold the value at its own
    // draw, not the latest one.
    m_device->SetPixelShaderConstantF(3, first, 1);
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), S_OK);
    // The texture is bound only after the first draw, so draw0 must still show the slot empty.
    m_device->SetTexture(2, texture);
    m_device->SetPixelShaderConstantF(3, second, 1);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), S_OK);

    ASSERT_EQ(d3d9_host::DrawCount(), 2u);
    const d3d9_host::cDrawSnapshot draw0 = d3d9_host::DrawSnapshot(0);
    const d3d9_host::cDrawSnapshot draw1 = d3d9_host::DrawSnapshot(1);
    EXPECT_EQ(draw0.call, "DrawPrimitive");
    EXPECT_EQ(draw0.pixelConstants[3][0], 1.0f);
    EXPECT_EQ(draw1.pixelConstants[3][0], 5.0f);
    // An empty slot is snapshotted as id 0, and a bound object appears by its HostId.
    EXPECT_EQ(draw0.textures[2], 0u);
    EXPECT_EQ(draw1.textures[2], texture->HostId());
    EXPECT_EQ(draw1.streams[0].buffer, vertices->HostId());
    EXPECT_EQ(draw1.streams[0].stride, 12u);
    EXPECT_EQ(draw1.indices, indices->HostId());
    EXPECT_EQ(draw1.declaration, declaration->HostId());
    // Render target 0 is still the implicit swap chain's back buffer, bound by Reset.
    EXPECT_EQ(draw1.renderTargets[0], m_device->HostCore().implicitSwapChain->HostBackBuffer()->HostId());
    EXPECT_LT(draw0.sequence, draw1.sequence);

    const std::vector<d3d9_host::cJournalEntry> journal = d3d9_host::Journal();
    ASSERT_GE(journal.size(), 8u);
    // Indexing by sequence - 1 relies on the journal still holding every entry from sequence 1
    // onward.
    EXPECT_EQ(journal[draw1.sequence - 1].call, "DrawIndexedPrimitive");
    // The arguments are printed in call order, with the primitive type as its number: 4 here.
    EXPECT_EQ(journal[draw1.sequence - 1].arguments, "4, 0, 0, 4, 0, 2");
    EXPECT_EQ(d3d9_host::CallCount("SetPixelShaderConstantF"), 2u);
    // A pointer argument is printed as # followed by the object's host id.
    EXPECT_EQ(d3d9_host::JournalOf("SetTexture")[0].arguments, "2, #" + std::to_string(texture->HostId()));

    for (cD3D9Object* object : std::initializer_list<cD3D9Object*>{vertices, indices, texture, declaration}) {
        object->Release();
    }
}

// A journal kept for as long as the program runs holds only its last entries and snapshots;
// the counters and sequence go on, and a stopped journal records nothing.
TEST_F(D3D9DeviceTest, TheJournalKeepsABoundedWindowAndRecordsOnlyWhenAskedFor) {
    IDirect3DVertexBuffer9* vertices = nullptr;
    m_device->CreateVertexBuffer(12 * 4, 0, 0, D3DPOOL_MANAGED, &vertices, nullptr);
    m_device->SetStreamSource(0, vertices, 0, 12);
    // After the clear, sequence numbers restart, so the k-th call below has sequence k.
    d3d9_host::ClearJournal();
    const size_t draws = d3d9_host::kKeptDraws + 5;
    // Each pass makes two recorded calls, a constant set and then a draw, so the loop makes 2 *
    // draws calls in all; draw n sees constant n.
    for (size_t draw = 0; draw < draws; ++draw) {
        const float constant[4] = {float(draw), 0, 0, 0};
        m_device->SetPixelShaderConstantF(0, constant, 1);
        m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
    }
    const size_t calls = d3d9_host::kKeptEntries + 10;
    // Starting at 2 * draws brings the total to exactly calls, which is kKeptEntries + 10, so the
    // 10 oldest entries must have been dropped.
    for (size_t call = 2 * draws; call < calls; ++call) {
        m_device->SetRenderState(D3DRS_ZENABLE, 1);
    }

    const std::vector<d3d9_host::cJournalEntry> journal = d3d9_host::Journal();
    ASSERT_EQ(journal.size(), d3d9_host::kKeptEntries);
    // With kKeptEntries + 10 calls, the first entry kept is sequence 11.
    EXPECT_EQ(journal.front().sequence, calls - d3d9_host::kKeptEntries + 1) << "the oldest entries went first";
    EXPECT_EQ(journal.back().sequence, calls);
    EXPECT_EQ(d3d9_host::CallCount("DrawPrimitive"), draws) << "counters cover every call";
    ASSERT_EQ(d3d9_host::DrawCount(), draws);
    EXPECT_EQ(d3d9_host::DrawSnapshot(draws - 1).pixelConstants[0][0], float(draws - 1));
    // kKeptDraws + 5 draws leave draws 5 and later in the window. Draws 0-4 are dropped, so
    // DrawSnapshot(4) reads as empty.
    EXPECT_EQ(d3d9_host::DrawSnapshot(5).pixelConstants[0][0], 5.0f) << "the oldest kept draw";
    EXPECT_EQ(d3d9_host::DrawSnapshot(4).call, "") << "a draw beyond the window reads empty";

    // The checks below show that stopping also empties the journal, the snapshots and the
    // counters, and that later calls are not recorded.
    d3d9_host::StopJournal();
    m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
    EXPECT_TRUE(d3d9_host::Journal().empty());
    EXPECT_EQ(d3d9_host::DrawCount(), 0u);
    EXPECT_EQ(d3d9_host::CallCount("DrawPrimitive"), 0u);
    vertices->Release();
}

TEST_F(D3D9DeviceTest, StrictChecksListTheirErrorsAndRefuseTheCall) {
    IDirect3DVertexBuffer9* managed = nullptr;
    IDirect3DVertexBuffer9* dynamic = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    IDirect3DVertexDeclaration9* declaration = nullptr;
    IDirect3DSurface9* depthOnly = nullptr;
    IDirect3DTexture9* texture = nullptr;
    m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
    m_device->CreateVertexBuffer(48, 0, 0, D3DPOOL_MANAGED, &managed, nullptr);
    m_device->CreateVertexBuffer(48, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &dynamic, nullptr);
    m_device->CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr);
    m_device->CreateDepthStencilSurface(16, 16, D3DFMT_D24X8, 0, 0, TRUE, &depthOnly, nullptr);
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, 2, 0, 0, 0}, {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0}};
    m_device->CreateVertexDeclaration(elements, &declaration);
    m_device->SetVertexDeclaration(declaration);
    m_device->SetStreamSource(0, managed, 0, 12);  // four vertices
    m_device->SetIndices(indices);
    // Index 4 names a fifth vertex, one past the four that the 48-byte buffer holds at stride 12.
    const WORD highIndex[3] = {0, 1, 4};
    void* data = nullptr;
    indices->Lock(0, 0, &data, 0);
    std::memcpy(data, highIndex, sizeof(highIndex));
    indices->Unlock();
    const float constants[8] = {};

    struct Case {
        const char* what;
        std::function<HRESULT()> call;
    };
    // The buffers hold four vertices and the three 16-bit indices {0, 1, 4}. A strip of 2
    // triangles starting at vertex 1 reaches vertex 4. The first indexed draw reads index 4.
    // Starting at index 1, a triangle needs indices 1-3 of a three-index buffer. Each constant
    // case starts at its last register and asks for two.
    const Case cases[] = {
        {"discard on a managed buffer", [&] { return managed->Lock(0, 0, &data, D3DLOCK_DISCARD); }},
        {"no-overwrite on a managed buffer", [&] { return managed->Lock(0, 0, &data, D3DLOCK_NOOVERWRITE); }},
        {"locking a locked buffer",
         [&] {
             // The first lock succeeds, and the second, made while the buffer is still locked, is
             // the refused call. Unlock runs either way, so later cases find the buffer unlocked.
             dynamic->Lock(0, 0, &data, D3DLOCK_DISCARD);
             const HRESULT result = dynamic->Lock(0, 0, &data, D3DLOCK_NOOVERWRITE);
             dynamic->Unlock();
             return result;
         }},
        {"locking a locked texture level",
         [&] {
             D3DLOCKED_RECT locked{};
             // As with the buffer, the second LockRect on the still-locked level is the call under
             // test.
             texture->LockRect(0, &locked, nullptr, 0);
             const HRESULT result = texture->LockRect(0, &locked, nullptr, 0);
             texture->UnlockRect(0);
             return result;
         }},
        {"a draw beyond the vertex buffer", [&] { return m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2); }},
        {"an index beyond the vertex buffer",
         [&] { return m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 1); }},
        {"a draw beyond the index buffer",
         [&] { return m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 1, 1); }},
        {"vertex constants beyond c255", [&] { return m_device->SetVertexShaderConstantF(255, constants, 2); }},
        {"pixel constants beyond c223", [&] { return m_device->SetPixelShaderConstantF(223, constants, 2); }},
        {"stencil clear without a depth surface", [&] { return m_device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1, 0); }},
        {"stencil clear on a depth surface without stencil",
         [&] {
             // The depth surface is bound only for this case and unbound again afterwards, so the
             // device ends without one.
             m_device->SetDepthStencilSurface(depthOnly);
             const HRESULT result = m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1, 0);
             m_device->SetDepthStencilSurface(nullptr);
             return result;
         }},
    };
    for (const Case& c : cases) {
        // Errors are cleared before each case so the count covers only that case's call.
        d3d9_host::ClearErrors();
        EXPECT_EQ(c.call(), D3DERR_INVALIDCALL) << c.what;
        EXPECT_EQ(d3d9_host::Errors().size(), 1u) << c.what;
    }
    d3d9_host::ClearErrors();
    // The same flag that failed on the managed buffer succeeds on the dynamic one.
    EXPECT_EQ(dynamic->Lock(0, 0, &data, D3DLOCK_DISCARD), S_OK) << "dynamic buffers take discard";
    dynamic->Unlock();
    // From vertex 0, the strip's 4 vertices are exactly the buffer's 4, the boundary the draw
    // check still allows.
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), S_OK) << "exactly the four vertices";
    EXPECT_TRUE(d3d9_host::Errors().empty());

    for (cD3D9Object* object :
         std::initializer_list<cD3D9Object*>{managed, dynamic, indices, declaration, depthOnly, texture}) {
        object->Release();
    }
}

TEST(D3D9RetailTest, WithoutTheDebugBitOnlyUnsafeCallsFail) {
    // This test builds its own device rather than using the fixture, so the host is reset first.
    d3d9_host::ResetHost();
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters{};
    IDirect3DDevice9* device = nullptr;
    // These flags lack the debug bit, so strict checks are off for this device.
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0x44, &parameters, &device), S_OK);
    IDirect3DVertexBuffer9* buffer = nullptr;
    device->CreateVertexBuffer(16, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr);
    void* data = nullptr;
    // A discard lock on a managed buffer, refused in strict mode, succeeds here.
    EXPECT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), S_OK);
    buffer->Unlock();
    const float constants[8] = {};
    // The constant range check refuses on every device, yet without strict mode no error is
    // listed.
    EXPECT_EQ(device->SetVertexShaderConstantF(255, constants, 2), D3DERR_INVALIDCALL);
    EXPECT_TRUE(d3d9_host::Errors().empty());
    buffer->Release();
    device->Release();
    d3d->Release();
    EXPECT_EQ(Direct3DCreate9(31), nullptr) << "another SDK version";
}

}  // namespace
