/*
 * Drives the atmosphere and ocean commands through the fixture's queue. It builds an ocean and an
 * atmosphere, links them to each other and to a scene, and checks the twins. It then draws once to
 * read shader constants, and finally releases the twins in an order that shows the atmosphere
 * keeps its ocean alive.
 */
#include "engine/render/commands/atmosphere_commands.h"
#include "engine/render/commands/commands_test_fixture.h"
#include "engine/render/commands/scene_commands.h"
#include "engine/render/commands/twin_commands.h"
#include "engine/render/scene/ri_scene.h"
#include "engine/render/shaders/shader_const_server.h"

// The commands of atmospheres and oceans over a single-threaded queue, up to a scene draw.
class AtmosphereCommandsTest : public RenderCommandsTest {
protected:
    // Looks the constant up by name, adding it if absent, and returns component i. The buffer
    // starts zeroed, so anything GetConstantValue leaves unwritten reads as 0.
    float Component(const char* name, int32_t i)
    {
        float value[16] = {};
        m_server->GetConstantValue(m_server->FindOrAddConstant(cString(name), 4, 1), value);
        return value[i];
    }
};

TEST_F(AtmosphereCommandsTest, AnAtmosphereWithItsOceanIsBuiltLinkedToASceneAndReleased)
{
    cRIHandleCell* atmosphere = AllocateHandleCell();
    cRIHandleCell* ocean = AllocateHandleCell();
    cRIHandleCell* oceanNode = AllocateHandleCell();
    cRIHandleCell* sky = AllocateHandleCell();
    cRIHandleCell* scene = AllocateHandleCell();
    // The ocean's node and the sky are plain node twins stored straight into their cells rather
    // than made by commands.
    StoreTwin(oceanNode, Node({SubMesh(Material("ocean.mat", {{"Opaque"}}))}));
    StoreTwin(sky, Node({}));

    // All of these commands run in the single Run below, in the order they are queued, so each
    // create comes before the sets that name its cell.
    EnqueueCreateOcean(*m_queue, ocean);
    EnqueueSetOceanNode(*m_queue, ocean, oceanNode);
    EnqueueSetOceanTintColor(*m_queue, ocean, {0.1f, 0.2f, 0.3f, 1});
    EnqueueSetOceanDeepColor(*m_queue, ocean, {0.4f, 0.5f, 0.6f, 1});
    EnqueueCreateAtmosphere(*m_queue, atmosphere, cString("sky"));
    cRIAtmosphereRecord values;
    values.atmosphere = atmosphere;
    values.skyNode = sky;
    values.values.sunColor = {0.5f, 0.25f, 1, 1};
    values.values.sunPosition = {0, 1, 0};
    values.values.hdrDivisor = 0.4f;
    EnqueueSetAtmosphere(*m_queue, values);
    // The ocean comes first and the atmosphere second, matching the argument order of
    // EnqueueSetAtmosphereOcean.
    EnqueueSetAtmosphereOcean(*m_queue, ocean, atmosphere);
    EnqueueCreateScene(*m_queue, scene);
    EnqueueSetSceneAtmosphere(*m_queue, scene, atmosphere);
    Run();

    auto* twin = TwinOf<cRIAtmosphere>(atmosphere);
    ASSERT_NE(twin, nullptr);
    EXPECT_STREQ(twin->GetName().CStr(), "sky");
    EXPECT_EQ(twin->SkyNode(), TwinOf<cRINode>(sky));
    EXPECT_EQ(twin->Ocean(), TwinOf<cRIOcean>(ocean));
    EXPECT_EQ(TwinOf<cRIOcean>(ocean)->Node(), TwinOf<cRINode>(oceanNode));
    EXPECT_EQ(TwinOf<cRIScene>(scene)->Atmosphere(), twin);

    // The constants are checked only after the scene is drawn with one camera.
    cRIRenderSceneRecord render{};
    render.scene = scene;
    render.mode = kRISceneSetA;
    render.cameras[0] = AllocateHandleCell();
    StoreTwin(render.cameras[0], Camera());
    EnqueueRenderScene(*m_queue, render);
    Run();
    EXPECT_FLOAT_EQ(Component("AtmSunColor", 1), 0.5f);
    // Component 2 of the deep colour {0.4, 0.5, 0.6, 1} is 0.6.
    EXPECT_FLOAT_EQ(Component("OceanDeepColor", 2), 0.6f);

    // Weak pointers watch both twins so the test can see when each one is destroyed.
    cWPtr oceanWatch(TwinOf<cRIOcean>(ocean));
    cWPtr atmosphereWatch(twin);
    // The ocean's cell is released first. Both twins go away, and the scene's atmosphere link
    // clears, only after the atmosphere's own release.
    EnqueueReleaseTwin(*m_queue, ocean);
    Run();
    EXPECT_NE(oceanWatch.Get(), nullptr) << "the atmosphere still holds its ocean";
    EnqueueReleaseTwin(*m_queue, atmosphere);
    Run();
    EXPECT_EQ(atmosphereWatch.Get(), nullptr);
    EXPECT_EQ(oceanWatch.Get(), nullptr);
    EXPECT_EQ(TwinOf<cRIScene>(scene)->Atmosphere(), nullptr);

    // The remaining cells, including the camera's, are released so no twins outlive the test.
    for (cRIHandleCell* cell : {scene, sky, oceanNode, render.cameras[0]})
        EnqueueReleaseTwin(*m_queue, cell);
    Run();
}
