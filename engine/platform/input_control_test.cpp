/*
 * Tests InputControl's change detection against float equality and its binding lookup, plus the
 * kind codes and controller slots derived from input names. Each test walks a table of cases and
 * tags a failure with the case's reason.
 */
#include "engine/platform/input_control.h"

#include "engine/platform/input_names.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(InputControlTest, SetValueRaisesChangedOnlyForADifferentValue)
{
    const struct {
        float stored;
        float written;
        bool changed;
        const char* why;
    } cases[] = {
        {0.0f, 0.0f, false, "same value"},
        {0.0f, 0.5f, true, "new value"},
        {0.0f, -0.0f, false, "negative zero equals zero"},
        {0.0f, kNaN, true, "NaN differs"},
        {kNaN, kNaN, true, "NaN differs even from NaN"},
    };
    for (const auto& c : cases) {
        InputControl control;
        control.SetValue(c.stored);
        // Clearing after the first write leaves only the second write to decide the flag. A stored
        // NaN still compares unequal to a written NaN.
        control.ClearChanged();
        control.SetValue(c.written);
        EXPECT_EQ(control.HasChanged(), c.changed) << c.why;
        // EXPECT_EQ on two NaNs would fail, since NaN never equals itself, so the stored value is
        // checked only for numbers.
        if (!std::isnan(c.written)) {
            EXPECT_EQ(control.GetValue(), c.written) << c.why;
        }
    }
}

TEST(InputControlTest, BindingLookupTakesTheFirstOfTheKindOrDummy)
{
    InputControl control;
    // The pad kind gets primaries 11 then 12 and a single secondary, 13. JOYSTICK is no known kind
    // name, so its binding lands under kind code 0.
    control.AddBindings(input_name::kX360Pad, 11, 0);
    control.AddBindings(input_name::kX360Pad, 12, 13);
    control.AddBinding(input_name::kKeyboard, 14);
    control.AddBinding(StringHash("JOYSTICK"), 15);

    const struct {
        int32_t kind;
        uint32_t primary;
        uint32_t secondary;
        const char* why;
    } cases[] = {
        {kDeviceKindX360Pad, 11, 13, "first primary; a secondary 0 is not added"},
        {kDeviceKindKeyboard, 14, input_name::kDummy, "no secondary for the keyboard"},
        {kDeviceKindPs3Pad, 15, input_name::kDummy, "an unknown kind name binds as kind 0"},
        {kDeviceKindWiimote, input_name::kDummy, input_name::kDummy, "nothing bound"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(control.PrimaryBinding(c.kind), c.primary) << c.why;
        EXPECT_EQ(control.SecondaryBinding(c.kind), c.secondary) << c.why;
    }
}

TEST(InputNamesTest, KindCodesAndControllerSlots)
{
    const struct {
        const char* name;
        int32_t kind;
    } kinds[] = {{"PS3PAD", 0}, {"X360PAD", 1}, {"WIIMOTE", 2}, {"KEYBOARD", 3}, {"keyboard", 0}, {"", 0}};
    for (const auto& c : kinds)
        EXPECT_EQ(DeviceKindCode(StringHash(c.name)), c.kind) << c.name;

    // Slots run from CONTROLLER_1 to CONTROLLER_8 as 0 to 7. Names outside that range or in lower
    // case give 0, the same as CONTROLLER_1.
    const struct {
        const char* name;
        int32_t slot;
    } slots[] = {{"CONTROLLER_1", 0}, {"CONTROLLER_2", 1}, {"CONTROLLER_8", 7},
                 {"CONTROLLER_9", 0}, {"CONTROLLER_0", 0}, {"controller_3", 0}};
    for (const auto& c : slots)
        EXPECT_EQ(ControllerIndex(StringHash(c.name)), c.slot) << c.name;
}

}
