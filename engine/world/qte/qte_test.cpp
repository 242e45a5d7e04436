/*
 * Tests quick-time-event data: how the name setters resolve spline references, the default grades
 * and node time of a level editor, what each enumeration lists, and that both kinds of object
 * survive save and load. Each test owns a main target that initialised splines register in.
 * AddSpline keeps a reference on every spline it makes. TearDown releases those splines and puts
 * the global node time back to 1, so no test leaves state behind for the next.
 */
#include "engine/world/qte/qte_enums.h"
#include "engine/world/qte/qte_event.h"
#include "engine/world/qte/qte_level_editor.h"

#include "engine/core/reflection/class_registry.h"
#include "engine/platform/main_target/main_target.h"
#include "engine/scene/spline/round_trip_test_support.h"
#include "engine/scene/spline/spline.h"
#include "tests/support/property_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class QTETest : public testing::Test {
protected:
    // Fails the whole suite if the class hierarchy cannot be finalised.
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }
    void TearDown() override
    {
        for (c3dSpline* spline : splines) {
            spline->Release();
        }
        // Undoes any change made through the editor's setter, restoring the editor's own default
        // of 1.
        SetDefaultTimeForNewNode(1.0f);
    }

    // A registered spline with one component of the class.
    c3dSpline* AddSpline(const char* name, c3dSplineComponent* component)
    {
        auto* spline = new c3dSpline;
        // This extra reference is the one TearDown releases.
        spline->AddRef();
        spline->SetName(cString(name));
        spline->Components.PushBack(component);
        // Init registers the spline with the main target, so FindSpline and the enumerations can
        // see it.
        spline->Init();
        splines.push_back(spline);
        return spline;
    }

    // The values the enumeration lists, joined by "|".
    static std::string Choices(cAttributeEnumItem& enumeration)
    {
        // A null owner is passed because these Fill methods ignore it.
        enumeration.Fill(nullptr);
        std::string joined;
        for (int32_t i = 0; i < enumeration.ValueTexts().Count(); ++i) {
            joined += (i > 0 ? "|" : "") + Narrow(enumeration.ValueTexts()[i]);
            // Every display name must be empty; only the value texts carry names.
            EXPECT_TRUE(enumeration.Names()[i].IsEmpty());
        }
        return joined;
    }

    // Holds the list that initialised splines register in.
    cMainTarget mainTarget;
    std::vector<c3dSpline*> splines;
};

TEST_F(QTETest, SplineNamesFollowRegisteredSplinesOnlyAfterInit)
{
    c3dSpline* camera = AddSpline("cam", new cCameraSplineComponent);
    c3dSpline* loaded = AddSpline("loaded", new cCameraSplineComponent);
    struct Case {
        bool initialised;
        const char16_t* name;
        c3dSpline* expected;
        const char* why;
    };
    // Each event starts pointing at "loaded". Only an initialised event resolves the name, so the
    // first case keeps "loaded" while its name still changes.
    const Case cases[] = {
        {false, u"cam", loaded, "before Init only the name changes"},
        {true, u"cam", camera, "a registered name is followed"},
        {true, u"Cam", nullptr, "names compare case-sensitively; unknown clears"},
        {true, u"", nullptr, "the empty name clears"},
    };
    for (const Case& c : cases) {
        cQTEEvent event;
        event.CameraSpline = loaded;
        if (c.initialised) {
            event.Init();
        }
        // Writes through the reflected property, as the editor does, so the virtual setter runs.
        SetByText(event, "CameraSplineName", c.name);
        EXPECT_EQ(Narrow(cStringW(c.name)), std::string(event.GetCameraSplineName().Text(), event.GetCameraSplineName().Length()))
            << c.why;
        EXPECT_EQ(event.CameraSpline.Get(), c.expected) << c.why;
    }
}

TEST_F(QTETest, EachNameSetterPairsWithItsOwnSpline)
{
    c3dSpline* spline = AddSpline("path", new cPlaneSplineComponent);
    cQTEEvent event;
    event.Init();
    event.SetPlaneSplineName(cString("path"));
    EXPECT_EQ(event.PlaneSpline.Get(), spline);
    // Setting the plane name leaves the camera reference null, so each setter writes only its own
    // reference.
    EXPECT_EQ(event.CameraSpline.Get(), nullptr);
    event.SetCameraTargetSplineName(cString("path"));
    EXPECT_EQ(event.CameraTargetSpline.Get(), spline);
    EXPECT_EQ(event.CameraSpline.Get(), nullptr);
}

TEST_F(QTETest, NewLevelEditorHoldsTheThreeDefaultLevelsInOrder)
{
    cQTELevelEditor editor;
    struct Row {
        const char* name;
        float percent;
        float boost;
    };
    const Row expected[] = {{"Perfect!", 33.0f, 20.0f}, {"Good", 66.0f, 10.0f}, {"Decent", 100.0f, 5.0f}};
    ASSERT_EQ(editor.QTEControlPointLevels.Count(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        const cQTEControlPointLevel* level = editor.QTEControlPointLevels[i];
        EXPECT_TRUE(level->GetName() == cString(expected[i].name)) << expected[i].name;
        EXPECT_EQ(level->Percent, expected[i].percent) << expected[i].name;
        EXPECT_EQ(level->GiveBoostAmount, expected[i].boost) << expected[i].name;
    }
    EXPECT_EQ(editor.GetDefaultTimeForNewNode(), 1.0f);
}

TEST_F(QTETest, EditorDefaultTimeReachesNewPlaneNodes)
{
    cQTELevelEditor editor;
    // The text reaches the setter, which sets the global default that the node reads in Init;
    // TearDown resets it.
    SetByText(editor, "DefaultTimeForNewNode", u"2.5");
    cPlaneSplineNodeComponent node;
    node.Init();
    EXPECT_EQ(node.TimeFrameLength, 2.5f);
}

TEST_F(QTETest, EnumerationsOfferTheEmptyEntryAndMatchingNames)
{
    AddSpline("camera path", new cCameraSplineComponent);
    AddSpline("plane path", new cPlaneSplineComponent);
    c3dSpline* gone = AddSpline("gone", new cCameraSplineComponent);
    // The spline is dropped from the list before its release, so TearDown does not release it
    // twice; its absence from the camera choices shows that a destroyed spline leaves the
    // registry.
    splines.pop_back();
    gone->Release();
    ecCameraSpline cameraSplines;
    ecQTESpline planeSplines;
    EXPECT_EQ(Choices(cameraSplines), "|camera path");
    EXPECT_EQ(Choices(planeSplines), "|plane path");

    ecQTEEvents noContainer;
    // With no container only the empty entry exists, and it joins to the empty string.
    EXPECT_EQ(Choices(noContainer), "") << "only the empty entry";
    cQTEEventsContainer container;
    for (const char* name : {"jump", "loop"}) {
        auto* event = new cQTEEvent;
        event->SetName(cString(name));
        container.QTEEvents.PushBack(event);
    }
    ecQTEEvents events;
    // Expects the empty entry, then the events in array order: "|jump|loop".
    EXPECT_EQ(Choices(events), "|jump|loop");
}

TEST_F(QTETest, QTEDataRoundTripsThroughBothFileForms)
{
    cQTEEventsContainer container;
    container.SplineAutoNameCounter = 4;
    auto* event = new cQTEEvent;
    event->SetName(cString("jump"));
    event->SetPlaneSplineName(cString("path"));
    event->NextEventName = cString("loop");
    event->StartTime = 1.5f;
    event->EndTime = 4.0f;
    container.QTEEvents.PushBack(event);
    ExpectRoundTrip(&container);

    cQTELevelEditor editor;
    editor.SetDefaultTimeForNewNode(2.0f);
    editor.QTEControlPointLevels[1]->GiveBoostAmount = 12.0f;
    ExpectRoundTrip(&editor);
    cObject* copy = SaveAndLoad(&editor, 0);
    ASSERT_NE(copy, nullptr);
    // The constructor of the copy adds three defaults, yet after loading it still holds three.
    EXPECT_EQ(static_cast<cQTELevelEditor*>(copy)->QTEControlPointLevels.Count(), 3) << "the file's levels replace the defaults";
    copy->Release();
}

}  // namespace
