/*
 * Tests that c3DLight is drawn by a render light whose values are sent exactly once, at
 * InitFromDesc, and that later reflection writes stay on the game side. Each test makes a queue,
 * creates a light through the registry, initialises it, then ends a batch and drains the queue so
 * the render twin exists, and reads that twin through the light's render cell. The queue is
 * deleted only after the light has been released and one more batch has been drained.
 */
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
    // The light's properties and its IsA checks need the finalised hierarchy.
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    auto* queue = new (5) cRC3DToRI();
    // Started before the light exists, so the light's creation command is the first entry in the
    // journal.
    queue->Journal().Start();
    auto* light = static_cast<c3DLight*>(cClassRecord::CreateInstance(c3DLight::Class(), 0));
    light->AddRef();
    EXPECT_EQ(light->Type(), 1);
    // The default diffuse colour is white, so its red channel is 1 before any description is
    // applied.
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
    // Before InitFromDesc the type was 1; the description's node part replaced it with 4.
    EXPECT_EQ(light->Type(), 4) << "the description's type";
    EXPECT_EQ(light->DiffuseColor().y, 0.5f);
    EXPECT_EQ(light->MaxRange(), 300.0f);
    EXPECT_TRUE(light->IsShadowCaster());
    EXPECT_EQ(light->Priority(), 7u);

    const cProperty* intensity = c3DLight::Class()->Properties().FindProperty("Intensity");
    ASSERT_NE(intensity, nullptr);
    // The written value reaches the game-side field, yet the count check below shows that no
    // command was queued for it.
    intensity->FromString(light, -1, cStringW(u"9"));
    EXPECT_EQ(light->Intensity(), 9.0f);
    // The queued commands run only after an end-of-batch has been queued and the queue drained, so
    // the twin can be read only after this point.
    queue->EnqueueEndOfBatch();
    queue->Drain();
    const std::vector<std::string> commands = queue->Journal().Commands();
    EXPECT_EQ(commands.front(), "cRC3DToRI::ExecCreateLight");
    // Exactly one SetLightValues, the one from InitFromDesc, shows that the later Intensity write
    // sent nothing.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "cRC3DToRI::ExecSetLightValues"), 1)
        << "a reflection write sends nothing";
    const auto* twin = TwinOf<cRILight>(light->RenderCell());
    ASSERT_NE(twin, nullptr);
    // Slot 1 of the block holds green, which was set to 0.5 in the description.
    EXPECT_EQ(twin->Block()[1], 0.5f) << "the render light keeps the sent colour";
    EXPECT_TRUE(twin->ShadowCaster());
    EXPECT_EQ(twin->Priority(), 7u);

    // The release is queued and drained before the queue is deleted, so the twin's teardown
    // commands have a queue to run on.
    light->Release();
    queue->EnqueueEndOfBatch();
    queue->Drain();
    delete queue;
}

// Each of the ten values distinct, so that a value sent into another's place shows.
TEST(ThreeDLight, TheTenValuesReachTheirPlacesInTheRenderLightAndReflectionWritesSendNothing)
{
    ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy());
    auto* queue = new (5) cRC3DToRI();
    auto* light = static_cast<c3DLight*>(cClassRecord::CreateInstance(c3DLight::Class(), 0));
    light->AddRef();
    c3DLightDesc desc;
    // Intensity 5, specular power 6, ranges 7 and 8, spot angles 9 and 10, and priority 11 are all
    // distinct from the colour channels 0.1 to 0.4, so a value landing in the wrong slot would not
    // compare equal.
    desc.values = {{0.1f, 0.2f, 0.3f, 0.4f}, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f, true, 11};
    light->InitFromDesc(desc);
    light->Init();
    queue->EnqueueEndOfBatch();
    queue->Drain();
    const auto* twin = TwinOf<cRILight>(light->RenderCell());
    ASSERT_NE(twin, nullptr);
    const struct {
        int32_t slot;
        float value;
        const char* what;
    } places[] = {
        {0, 0.1f, "red"},          {1, 0.2f, "green"},          {2, 0.3f, "blue"},
        {3, 0.4f, "alpha"},        {11, 5.0f, "intensity"},     {15, 6.0f, "specular power"},
        {4, 7.0f, "minimum range"}, {5, 8.0f, "maximum range"}, {6, 9.0f, "spot minimum angle"},
        {7, 10.0f, "spot maximum angle"},
    };
    for (const auto& p : places)
        EXPECT_EQ(twin->Block()[p.slot], p.value) << p.what;

    // Restarted here so that only commands caused by the reflection writes below are recorded.
    queue->Journal().Start();
    const cClassPropertyTable& properties = c3DLight::Class()->Properties();
    const struct {
        const char* name;
        const char16_t* text;
    } writes[] = {{"DiffuseColor", u"0, 0, 0, 0"}, {"Intensity", u"1"}, {"SpecularPower", u"1"},
                  {"MinRange", u"1"},             {"MaxRange", u"1"},  {"SpotMinAngle", u"1"},
                  {"SpotMaxAngle", u"1"},         {"ShadowCaster", u"False"}, {"Priority", u"1"}};
    for (const auto& w : writes) {
        const cProperty* property = properties.FindProperty(w.name);
        ASSERT_NE(property, nullptr) << w.name;
        property->FromString(light, -1, cStringW(w.text));
    }
    EXPECT_EQ(light->Intensity(), 1.0f);
    EXPECT_FALSE(light->IsShadowCaster());
    queue->EnqueueEndOfBatch();
    queue->Drain();
    // The end-of-batch the test queued itself is the only command executed, so none of the nine
    // writes sent anything.
    EXPECT_EQ(queue->Journal().Commands(), std::vector<std::string>{"cRC3DToRI::ExecEndOfBatch"});
    // The render light still holds 5, the value sent at initialisation, even though the game-side
    // intensity is now 1.
    EXPECT_EQ(twin->Block()[11], 5.0f) << "the render light keeps the sent intensity";
    EXPECT_TRUE(twin->ShadowCaster());

    light->Release();
    queue->EnqueueEndOfBatch();
    queue->Drain();
    delete queue;
}

}  // namespace
