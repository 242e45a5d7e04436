/*
 * Tests cCameraScheme and its embedded settings through reflection: which edits send a change
 * notice and with what type and sender, the defaults of a newly created scheme, the two default
 * curves, the enumeration listings, round trips through both object file forms, and failure on
 * truncated files. The fixture finalizes the class hierarchy once per suite and keeps a message
 * server and a listener object per test. Notices are gathered in a static vector because the
 * subscription callback is a static function; SetUp and each case clear it so that counts cover
 * only the step under test.
 */
#include "engine/world/camera/camera_scheme.h"

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/scene/spline/round_trip_test_support.h"
#include "tests/support/property_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CameraSchemeTest : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    // Records every notice of the two declaring classes.
    void Listen(cObject& sender)
    {
        for (const cClassRecord* cls : {cCameraScheme::Class(), cDriftCameraSettings::Class()}) {
            // Subscribes to both declaring classes' notice types for this sender; calling it for
            // the scheme and for its Drift member lets one test see notices from either object.
            messages.Subscribe(&listener, &Record, {cls->Index(), 0}, &sender);
        }
    }
    static void Record(cObject*, const cMessage& message)
    {
        // Keeps the type and the raw sender pointer, which the cases compare with the edited
        // object.
        s_notices.push_back({message.type, message.sender.Get()});
    }

    struct Notice {
        cMessageType type;
        cObject* sender;
    };
    static inline std::vector<Notice> s_notices;

    cMessageServer messages;
    cObject listener;
    void SetUp() override { s_notices.clear(); }
};

TEST_F(CameraSchemeTest, NoticePropertiesSendOneNoticeKeyedByTheirDeclaringClass)
{
    cCameraScheme scheme;
    Listen(scheme);
    Listen(scheme.Drift);
    struct Case {
        cObject* object;
        const char* property;
        const cClassRecord* noticeClass;  // null: no notice
    };
    // A null noticeClass expects no notice at all; the last three cases are field-bound properties
    // on the scheme and on its Drift settings.
    const Case cases[] = {
        {&scheme, "NodDelay", cCameraScheme::Class()},
        {&scheme, "HorizontalDelayOnCameraPlane", cCameraScheme::Class()},
        {&scheme, "VerticalDelayOnCameraPlane", cCameraScheme::Class()},
        {&scheme, "DelayAroundRollAxis", cCameraScheme::Class()},
        {&scheme, "DelayAroundPitchAxis", cCameraScheme::Class()},
        {&scheme, "DelayAroundYawAxis", cCameraScheme::Class()},
        {&scheme, "FOVIncreaseAmountOnAcceleration", cCameraScheme::Class()},
        {&scheme, "FOVDecreaseAmountOnDeceleration", cCameraScheme::Class()},
        {&scheme.Drift, "Abs_InterpolationStrength", cDriftCameraSettings::Class()},
        {&scheme, "MaxPushBack", nullptr},
        {&scheme, "NodMultiplier", nullptr},
        {&scheme.Drift, "Abs_CamRotPercent", nullptr},
    };
    for (const Case& c : cases) {
        s_notices.clear();
        // Writes through the reflected property as an editor would, so getter and setter
        // properties run their setters. For degree-scaled properties the text is read as degrees,
        // but only their notices are checked.
        SetByText(*c.object, c.property, u"0.5");
        if (c.noticeClass == nullptr) {
            EXPECT_TRUE(s_notices.empty()) << c.property;
            continue;
        }
        // ASSERT stops the test before s_notices[0] is read from an empty vector.
        ASSERT_EQ(s_notices.size(), 1u) << c.property;
        EXPECT_EQ(s_notices[0].type, (cMessageType{c.noticeClass->Index(), 0})) << c.property;
        EXPECT_EQ(s_notices[0].sender, c.object) << c.property;
    }
    // NodDelay and Abs_InterpolationStrength carry no scale, so the text 0.5 is stored as 0.5.
    EXPECT_EQ(scheme.GetNodDelay(), 0.5f) << "the value is stored";
    EXPECT_EQ(scheme.Drift.GetAbsInterpolationStrength(), 0.5f);
}

TEST_F(CameraSchemeTest, NewSchemeEmbedsSettingsWithTheirDefaults)
{
    // Created through the class record rather than on the stack, so these are the defaults of a
    // registry-made instance; it is destroyed by hand at the end.
    cObject* made = cClassRecord::CreateInstance(cCameraScheme::Class(), 0);
    ASSERT_NE(made, nullptr);
    const auto& scheme = *static_cast<cCameraScheme*>(made);
    EXPECT_EQ(scheme.Drift.View, 0);
    EXPECT_EQ(scheme.Drift.FowIncreaser, 0.34906584f) << "20 degrees";
    EXPECT_EQ(scheme.Drift.GetAbsInterpolationStrength(), 0.1f);
    EXPECT_EQ(scheme.Tracking.FirstPosType, 1) << "Plane";
    EXPECT_EQ(scheme.Tracking.DistanceAhead, 60.0f);
    EXPECT_FALSE(scheme.Duck.Enabled);
    EXPECT_EQ(scheme.Duck.SweepMultiplier, 2.0f);
    EXPECT_EQ(scheme.GetNodDelay(), 0.2f);
    EXPECT_EQ(scheme.MaxPushBack, 50.0f);
    EXPECT_EQ(scheme.MaxFOVValue, 2.4434609f) << "140 degrees";
    EXPECT_EQ(scheme.Boost_FOVMaxValue, 20.0f);
    made->Destroy();
}

TEST_F(CameraSchemeTest, DefaultCurvesHaveTwoKeysInAscendingTime)
{
    cCameraScheme scheme;
    struct Case {
        const cSplineArrayFloat& curve;
        float firstValue;
        float secondValue;
        const char* name;
    };
    const Case cases[] = {
        {scheme.DistanceAtFOV, 10.5f, 9.5f, "DistanceAtFOV"},
        {scheme.CamUpwardAtFOV, 3.5f, 4.5f, "CamUpwardAtFOV"},
    };
    for (const Case& c : cases) {
        // The count is asserted first so that the two indexed reads below stay in range.
        ASSERT_EQ(c.curve.Count(), 2) << c.name;
        EXPECT_EQ(c.curve[0].time, 70.0f) << c.name;
        EXPECT_EQ(c.curve[1].time, 140.0f) << c.name;
        EXPECT_EQ(c.curve[0].value, c.firstValue) << c.name;
        EXPECT_EQ(c.curve[1].value, c.secondValue) << c.name;
        EXPECT_EQ(c.curve[0].tangent, 0.0f) << c.name;
        EXPECT_EQ(c.curve[1].tangent, 0.0f) << c.name;
    }
}

TEST_F(CameraSchemeTest, EnumerationsListTheirValuesAndNamesInOrder)
{
    ecDriftView driftView;
    driftView.Fill(nullptr);
    ecFirstPos firstPos;
    firstPos.Fill(nullptr);
    struct Case {
        const cAttributeEnumItem& enumeration;
        const char* expected;
    };
    const Case cases[] = {
        {driftView, "0 2.0 (relative camera) | 1 1.0 (absulute camera) | 2 3.0 (traditional)"},
        {firstPos, "0 Road (graph) center | 1 Plane"},
    };
    for (const Case& c : cases) {
        // Equal counts keep the index loop valid for both lists; each entry prints as value text,
        // a space and the name, and entries are joined by " | ".
        ASSERT_EQ(c.enumeration.ValueTexts().Count(), c.enumeration.Names().Count());
        std::string listed;
        for (int32_t i = 0; i < c.enumeration.Names().Count(); ++i) {
            listed += (i > 0 ? " | " : "") + Narrow(c.enumeration.ValueTexts()[i]) + " " +
                      Narrow(c.enumeration.Names()[i]);
        }
        EXPECT_EQ(listed, c.expected);
    }
}

TEST_F(CameraSchemeTest, SchemeAndItsSettingsRoundTripThroughBothFileForms)
{
    cCameraScheme scheme;
    scheme.Name = "arcade";
    scheme.SetNodDelay(0.7f);
    scheme.MaxPushBack = 40.0f;
    scheme.Drift.View = 2;
    scheme.Drift.SetAbsInterpolationStrength(0.3f);
    scheme.Tracking.FirstPosType = 0;
    scheme.Duck.Enabled = true;
    // Changes a default key and adds a third key to the other curve, so the loaded copy has to
    // hold the edited curves and not the constructor's.
    scheme.DistanceAtFOV[1].value = 8.0f;
    scheme.CamUpwardAtFOV.PushBack({160.0f, 5.0f, 0.25f});
    ExpectRoundTrip(&scheme);

    for (uint32_t form : kObjectFileForms) {
        cObject* copy = SaveAndLoad(&scheme, form);
        ASSERT_NE(copy, nullptr);
        const auto& loaded = *static_cast<cCameraScheme*>(copy);
        EXPECT_EQ(loaded.GetNodDelay(), 0.7f);
        EXPECT_EQ(loaded.Drift.View, 2);
        EXPECT_EQ(loaded.Drift.GetAbsInterpolationStrength(), 0.3f);
        EXPECT_EQ(loaded.Tracking.FirstPosType, 0);
        EXPECT_TRUE(loaded.Duck.Enabled);
        // If loading appended keys, the copy would hold four keys here and five in CamUpwardAtFOV.
        EXPECT_EQ(loaded.DistanceAtFOV.Count(), 2) << "the file's keys replace the defaults";
        EXPECT_EQ(loaded.CamUpwardAtFOV.Count(), 3);
        copy->Release();
    }
    // Each embedded settings object also has to round trip on its own, outside a scheme.
    for (cObject* settings : std::initializer_list<cObject*>{&scheme.Drift, &scheme.Tracking, &scheme.Duck}) {
        ExpectRoundTrip(settings);
    }
}

TEST_F(CameraSchemeTest, TruncatedSchemeFilesFailCleanly)
{
    cCameraScheme scheme;
    scheme.Name = "arcade";
    ExpectTruncationsFailCleanly(&scheme);
}

}  // namespace
