#include "engine/scene/light/three_d_light.h"

#include <gtest/gtest.h>

#include "engine/core/reflection/property.h"
#include "engine/render/queue/rc3d_to_ri.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(ThreeDLight, ALightIsRenderedByARenderLightGivenItsValuesOnceAtInitialisation)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    auto* queue = new (5) cRC3DToRI();
    queue->Journal().Start();
    auto* light = static_cast<c3DLight*>(cClassRecord::CreateInstance(c3DLight::Class(), 0));
    light->AddRef();
    EXPECT_EQ(light->Type(), 1);
    EXPECT_EQ(light->DiffuseColor().x, 1.0f);

    c3DLightDesc desc;
    desc.node.name = "Sun";
    desc.values.colour[1] = 0.5f;
    desc.values.intensity = 2.0f;
    desc.values.maxRange = 300.0f;
    desc.values.shadowCaster = true;
    desc.values.priority = 7;
    light->InitFromDesc(desc);
    light->Init();
    EXPECT_EQ(light->Type(), 4) << "the description's type";
    EXPECT_EQ(light->DiffuseColor().y, 0.5f);
    EXPECT_EQ(light->MaxRange(), 300.0f);
    EXPECT_TRUE(light->IsShadowCaster());
    EXPECT_EQ(light->Priority(), 7u);

    const cProperty* intensity = c3DLight::Class()->Properties().FindProperty("Intensity");
    ASSERT_NE(intensity, nullptr);
    intensity->FromString(light, -1, cStringW(u"9"));
    EXPECT_EQ(light->Intensity(), 9.0f);
    queue->EnqueueEndOfBatch();
    queue->Drain();
    const std::vector<std::string> commands = queue->Journal().Commands();
    EXPECT_EQ(commands.front(), "cRC3DToRI::ExecCreateLight");
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "cRC3DToRI::ExecSetLightValues"), 1)
        << "a reflection write sends nothing";
    const auto* twin = TwinOf<cRILight>(light->RenderCell());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->Block()[1], 0.5f) << "the render light keeps the sent colour";
    EXPECT_TRUE(twin->ShadowCaster());
    EXPECT_EQ(twin->Priority(), 7u);

    light->Release();
    queue->EnqueueEndOfBatch();
    queue->Drain();
    delete queue;
}

}  // namespace
