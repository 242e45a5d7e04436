/*
 * Checks the spline classes: how a plane node component resolves its time frame at Init, that
 * component's defaults, the finders that pick a spline's first camera or plane component, the
 * listing of initialised splines in the main target, and saving and loading a spline with nodes
 * and components. The class registry's hierarchy is finalised once before any test runs. Each test
 * gets a fresh main target. The default time for new nodes is put back to 1 after each test, so a
 * case that changes it cannot leak into the next test.
 */
#include "engine/scene/spline/spline.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/scene/spline/round_trip_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SplineTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
    // Cases in DefaultTimeFrameIsResolvedAtInit change the editor default, and the first of them
    // expects the start value of 1; this reset keeps that true whatever ran before.
    void TearDown() override { SetDefaultTimeForNewNode(1.0f); }

    // The spline is not listed anywhere until Init is called. The caller holds the one reference
    // taken here and ends the spline with Release, which the listing test relies on to remove its
    // entry.
    static c3dSpline* MakeSpline(const char* name)
    {
        auto* spline = new c3dSpline;
        spline->AddRef();
        spline->SetName(cString(name));
        return spline;
    }

    // Holds the lists that initialised splines register in.
    cMainTarget mainTarget;
};

TEST_F(SplineTest, DefaultTimeFrameIsResolvedAtInit)
{
    struct Case {
        // 0 is mapped to the start value 1 when the case is applied, so that case exercises the
        // untouched default.
        float editorDefault;   // 0: left at the program's start value
        float loaded;
        float expected;
        const char* why;
    };
    // Example: with the editor default 2.5, a loaded -1 becomes 2.5 at Init, 0.5 stays 0.5, and
    // -1.0001 stays as it is, because only the exact value -1 marks "use the default".
    const Case cases[] = {
        {0.0f, -1.0f, 1.0f, "-1 takes the start default"},
        {2.5f, -1.0f, 2.5f, "-1 takes the editor's default"},
        {2.5f, 0.5f, 0.5f, "an explicit time frame stays"},
        {2.5f, -1.0001f, -1.0001f, "only exactly -1 stands for the default"},
        {2.5f, NAN, NAN, "NaN stays"},
    };
    for (const Case& c : cases) {
        SetDefaultTimeForNewNode(c.editorDefault != 0.0f ? c.editorDefault : 1.0f);
        cPlaneSplineNodeComponent component;
        component.TimeFrameLength = c.loaded;
        component.Init();
        // NaN never compares equal to itself, so EXPECT_EQ would fail even when the value is kept
        // unchanged; isnan checks it instead.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(component.TimeFrameLength)) << c.why;
        } else {
            EXPECT_EQ(component.TimeFrameLength, c.expected) << c.why;
        }
    }
}

TEST_F(SplineTest, PlaneNodeComponentDefaults)
{
    cPlaneSplineNodeComponent component;
    EXPECT_FALSE(component.EnabledControlPoint);
    // -1 is the marker that Init replaces with the default time for new nodes.
    EXPECT_EQ(component.TimeFrameLength, -1.0f);
    EXPECT_EQ(component.NrOfInputs, 1);
    // The rotation starts as the identity: ones on the diagonal and zero elsewhere, including the
    // m[0][3] element.
    EXPECT_EQ(component.RotateMatrix.m[0][0], 1.0f);
    EXPECT_EQ(component.RotateMatrix.m[2][2], 1.0f);
    EXPECT_EQ(component.RotateMatrix.m[0][3], 0.0f);
}

TEST_F(SplineTest, FindersSkipNullsAndOtherComponents)
{
    c3dSpline* spline = MakeSpline("path");
    EXPECT_EQ(FindCameraSplineComponent(*spline), nullptr) << "no components";
    auto* plane = new cPlaneSplineComponent;
    auto* firstCamera = new cCameraSplineComponent;
    // A null entry comes first, then a plane component, then two cameras. The finder must skip the
    // null and the plane, and return the first camera rather than the last.
    spline->Components.PushBack(nullptr);
    spline->Components.PushBack(plane);
    spline->Components.PushBack(firstCamera);
    spline->Components.PushBack(new cCameraSplineComponent);
    EXPECT_EQ(FindCameraSplineComponent(*spline), firstCamera);
    EXPECT_EQ(FindPlaneSplineComponent(*spline), plane);
    spline->Release();
}

TEST_F(SplineTest, SplinesAreListedFromInitUntilDestroyed)
{
    cMainTargetList& splines = mainTarget.Splines();
    // Other splines may already be listed, so every count is taken relative to this one.
    const int32_t before = splines.Count();
    c3dSpline* first = MakeSpline("twin");
    c3dSpline* second = MakeSpline("twin");
    c3dSpline* other = MakeSpline("other");
    // MakeSpline only names the spline; registration happens at Init.
    EXPECT_EQ(splines.FindByName(cString("twin")), nullptr) << "not listed before Init";
    for (c3dSpline* spline : {first, second, other}) {
        spline->Init();
    }
    EXPECT_EQ(splines.Count(), before + 3);
    // Two splines share the name "twin"; the lookup returns the one initialised first.
    EXPECT_EQ(splines.FindByName(cString("twin")), first) << "the first of equal names";

    first->Release();
    // Releasing the first spline removes only its own entry, so the second "twin" becomes the
    // match.
    EXPECT_EQ(splines.Count(), before + 2) << "exactly its own entry goes";
    EXPECT_EQ(splines.FindByName(cString("twin")), second);
    EXPECT_EQ(splines.FindByName(cString("other")), other);
    EXPECT_EQ(splines.FindByName(cString("Other")), nullptr) << "names compare case-sensitively";
    second->Release();
    other->Release();
    EXPECT_EQ(splines.Count(), before);
}

TEST_F(SplineTest, SplineWithNodesAndComponentsRoundTripsThroughBothFileForms)
{
    c3dSpline* spline = MakeSpline("camera path");
    auto* camera = new cCameraSplineComponent;
    camera->CameraFOV = 1.1f;
    spline->Components.PushBack(camera);
    spline->Components.PushBack(new cPlaneSplineComponent);
    for (float time : {0.0f, 2.0f}) {
        auto* node = new c3dSplineNode;
        node->Time = time;
        node->Value = {time, 1.0f, -3.0f};
        node->Tangent = {0.0f, 0.5f, 0.0f};
        auto* planeNode = new cPlaneSplineNodeComponent;
        planeNode->TimeFrameLength = 0.5f;
        planeNode->NrOfInputs = 3;
        node->Components.PushBack(planeNode);
        node->Components.PushBack(new cCameraSplineNodeComponent);
        spline->Nodes.PushBack(node);
    }
    ExpectRoundTrip(spline);

    // The loaded copy is a separate object with its own reference, released below, alongside the
    // original.
    cObject* copy = SaveAndLoad(spline, 0);
    ASSERT_NE(copy, nullptr);
    const auto& loaded = *static_cast<c3dSpline*>(copy);
    EXPECT_TRUE(loaded.GetName() == cString("camera path"));
    ASSERT_EQ(loaded.Nodes.Count(), 2);
    // Node 1 was made with time 2, so an x of 2 shows that the node order survived the save and
    // load.
    EXPECT_EQ(loaded.Nodes[1]->Value.x, 2.0f);
    ASSERT_NE(FindCameraSplineComponent(loaded), nullptr);
    EXPECT_EQ(FindCameraSplineComponent(loaded)->CameraFOV, 1.1f);
    copy->Release();
    spline->Release();
}

}  // namespace
