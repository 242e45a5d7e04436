#pragma once
// Tests of the 2D and debug renderers from the game side to the device: the bridge fixture with
// a single-threaded render command queue, a 3D engine, and an initialised 2D renderer drawing
// into a 1280 x 720 output context that the engine made.

#include "engine/render/bridge/bridge_test_fixture.h"
#include "engine/render/platform/ri_buffer.h"
#include "engine/render/platform/ri_context.h"
#include "engine/render/storage/storage_type_server.h"
#include "engine/scene/buffers/three_d_vertex_buffer.h"
#include "engine/scene/context/three_d_context.h"
#include "engine/scene/engine/three_d_engine.h"
#include "engine/scene/geometry/vertex_declaration.h"
#include "engine/scene/r2d/r2d_render.h"

#include <algorithm>
#include <string>
#include <vector>

class R2DPassTest : public Bridge2DFixture {
protected:
    void SetUp() override
    {
        Bridge2DFixture::SetUp();
        m_queue = new (5) cRC3DToRI();
        m_types = new cB3DStorageTypeServer();
        m_engine = new c3DEngine();
        m_engine->Init();
        m_renderer = new cR2DRender();
        m_renderer->AddRef();
        m_renderer->Init();
        m_context = m_engine->CreateContext(nullptr, WindowContextDesc("Main"));
        ASSERT_NE(m_context, nullptr);
        m_renderer->SetContext(m_context);
        Run();
        m_queue->Journal().Start();
        d3d9_host::ClearJournal();
    }

    void TearDown() override
    {
        m_renderer->Release();
        m_context->Release();
        delete m_engine;
        Run();
        delete m_types;
        delete m_queue;
        m_platform->Registry().ClearMaterials();
        Bridge2DFixture::TearDown();
    }

    void Run()
    {
        m_queue->EnqueueEndOfBatch();
        m_queue->Drain();
    }

    // How many commands of that name ran since the set-up.
    int32_t CommandCount(const char* name)
    {
        const std::vector<std::string> commands = m_queue->Journal().Commands();
        return int32_t(std::count(commands.begin(), commands.end(), name));
    }

    std::vector<std::string> DrawArguments() const
    {
        std::vector<std::string> draws;
        for (const d3d9_host::cJournalEntry& entry : d3d9_host::JournalOf("DrawIndexedPrimitive"))
            draws.push_back(entry.arguments);
        return draws;
    }

    // The first `count` indices of the index buffer's twin, as the device holds them.
    std::vector<uint16_t> DeviceIndices(int32_t count) const
    {
        auto* twin = TwinOf<cRIIndexBuffer>(m_renderer->Geometry().Indices()->RenderCell());
        std::vector<uint16_t> indices;
        if (twin == nullptr)
            return indices;
        if (const auto* data = static_cast<const uint16_t*>(twin->Lock(1, 0, count))) {
            indices.assign(data, data + count);
            twin->Unlock();
        }
        return indices;
    }

    cRC3DToRI* m_queue = nullptr;
    cB3DStorageTypeServer* m_types = nullptr;
    c3DEngine* m_engine = nullptr;
    cR2DRender* m_renderer = nullptr;
    c3DContext* m_context = nullptr;
};
