/*
 * Tests InputContext's action lookup and its menu navigation. Lookups are checked for absent ids,
 * for the split between input and output actions, and for the first-match rule among duplicate
 * ids. MenuNavigationTest builds a context with the six movement actions and drives it through
 * SetInputValue, one UpdateMenuNavigation per tick. It checks the repeat timing, the stick
 * threshold, the button overrides, the repeat timer shared on diagonals, and the suspension used
 * while a popup covers the page.
 */
#include "engine/platform/input_context.h"

#include "engine/platform/input_names.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kContextAction = StringHash("ACTION");
// Never added to any context.
constexpr uint32_t kAbsent = StringHash("ABSENT");

TEST(InputContextTest, AbsentActionsReadZeroAndRefuseWrites)
{
    InputContext context(StringHash("TEST_CONTROL"));
    context.AddInputAction(kContextAction, std::make_shared<InputControl>());
    context.AddOutputAction(input_name::kRumbleLow, std::make_shared<InputControl>());

    EXPECT_EQ(context.GetActionValue(kAbsent), 0.0f);
    EXPECT_FALSE(context.IsActionDown(kAbsent));
    EXPECT_FALSE(context.HasActionChanged(kAbsent));
    EXPECT_FALSE(context.SetInputValue(kAbsent, 1.0f));
    EXPECT_FALSE(context.SetOutputValue(kAbsent, 1.0f));
    // kRumbleLow exists only among the outputs, so SetInputValue cannot reach it.
    EXPECT_FALSE(context.SetInputValue(input_name::kRumbleLow, 1.0f)) << "outputs are not inputs";
    EXPECT_FALSE(context.SetOutputValue(kContextAction, 1.0f)) << "inputs are not outputs";
}

TEST(InputContextTest, LookupsTakeTheFirstActionWithTheId)
{
    InputContext context(StringHash("TEST_CONTROL"));
    auto first = std::make_shared<InputControl>();
    auto second = std::make_shared<InputControl>();
    context.AddInputAction(kContextAction, first);
    context.AddInputAction(kContextAction, second);

    // Only the first control with the id receives the value; the second is untouched.
    EXPECT_TRUE(context.SetInputValue(kContextAction, -0.5f));
    EXPECT_EQ(first->GetValue(), -0.5f);
    EXPECT_EQ(second->GetValue(), 0.0f);
    // -0.5 counts as down, since any non-zero value is down.
    EXPECT_TRUE(context.IsActionDown(kContextAction)) << "any non-zero value is down";
    EXPECT_TRUE(context.HasActionChanged(kContextAction));
}

// A context with the movement actions, driven tick by tick through SetInputValue.
class MenuNavigationTest : public testing::Test {
protected:
    MenuNavigationTest()
    {
        for (uint32_t id : {input_name::kMoveHorizontalAnalogue, input_name::kMoveVerticalAnalogue,
                            input_name::kMoveLeft, input_name::kMoveRight, input_name::kMoveUp,
                            input_name::kMoveDown})
            m_context.AddInputAction(id, std::make_shared<InputControl>());
    }

    // The ticks among the next `ticks` on which the given flag is set.
    template <typename Flag>
    std::vector<int> MovesOver(int ticks, Flag flag)
    {
        std::vector<int> moves;
        for (int tick = 0; tick < ticks; ++tick) {
            // One call per tick; the tick index is recorded whenever the chosen member flag is
            // set.
            m_context.UpdateMenuNavigation();
            if ((m_context.*flag)())
                moves.push_back(tick);
        }
        return moves;
    }

    InputContext m_context{input_name::kNavigationControl};
};

TEST_F(MenuNavigationTest, HeldDirectionMovesAtOnceAfterHalfASecondThenEveryEighth)
{
    m_context.SetInputValue(input_name::kMoveRight, 1.0f);
    // Tick 0 is the crossing; the 0.5 timer runs out after 30 ticks of 1/60, then each 0.125 needs
    // 8 ticks, giving 38, 46 and 54 before tick 60.
    EXPECT_EQ(MovesOver(60, &InputContext::NavigationRight), (std::vector<int>{0, 30, 38, 46, 54}));

    m_context.SetInputValue(input_name::kMoveRight, 0.0f);
    // One released tick makes the previous x 0, so the next press is a fresh crossing.
    EXPECT_TRUE(MovesOver(1, &InputContext::NavigationRight).empty());
    m_context.SetInputValue(input_name::kMoveRight, 1.0f);
    EXPECT_EQ(MovesOver(2, &InputContext::NavigationRight), (std::vector<int>{0})) << "a new press moves at once";
}

TEST_F(MenuNavigationTest, StickMovesPastThreeQuartersOnly)
{
    // -0.75 and 0.75 lie exactly on the threshold, which the strict comparisons treat as inside
    // the dead zone.
    const struct {
        float x;
        float y;
        bool left, right, up, down;
        const char* why;
    } cases[] = {
        {-0.75f, 0.75f, false, false, false, false, "the threshold itself does not move"},
        {-0.76f, 0.0f, true, false, false, false, "left"},
        {0.8f, 0.0f, false, true, false, false, "right"},
        {0.0f, 0.9f, false, false, true, false, "up is positive"},
        {0.0f, -1.0f, false, false, false, true, "down"},
    };
    for (const auto& c : cases) {
        InputContext& context = m_context;
        // A tick at rest before each case makes its value a fresh crossing rather than a
        // continuation of the previous case.
        context.SetInputValue(input_name::kMoveHorizontalAnalogue, 0.0f);
        context.SetInputValue(input_name::kMoveVerticalAnalogue, 0.0f);
        context.UpdateMenuNavigation();
        context.SetInputValue(input_name::kMoveHorizontalAnalogue, c.x);
        context.SetInputValue(input_name::kMoveVerticalAnalogue, c.y);
        context.UpdateMenuNavigation();
        EXPECT_EQ(context.NavigationLeft(), c.left) << c.why;
        EXPECT_EQ(context.NavigationRight(), c.right) << c.why;
        EXPECT_EQ(context.NavigationUp(), c.up) << c.why;
        EXPECT_EQ(context.NavigationDown(), c.down) << c.why;
    }
}

TEST_F(MenuNavigationTest, OpposingButtonsResolveToRightAndDown)
{
    // ReadAxes applies right after left and down after up, and the buttons override the stick's
    // -1.
    for (uint32_t id : {input_name::kMoveLeft, input_name::kMoveRight, input_name::kMoveUp, input_name::kMoveDown})
        m_context.SetInputValue(id, 1.0f);
    m_context.SetInputValue(input_name::kMoveHorizontalAnalogue, -1.0f);
    m_context.UpdateMenuNavigation();
    EXPECT_FALSE(m_context.NavigationLeft());
    EXPECT_TRUE(m_context.NavigationRight()) << "buttons win over the stick, right over left";
    EXPECT_FALSE(m_context.NavigationUp());
    EXPECT_TRUE(m_context.NavigationDown());
}

TEST_F(MenuNavigationTest, DiagonalCountsTheSharedTimerDownTwicePerTick)
{
    m_context.SetInputValue(input_name::kMoveRight, 1.0f);
    m_context.SetInputValue(input_name::kMoveUp, 1.0f);
    // Tick 0: right starts the timer at 0.5, up restarts it; from then on both axes count it
    // down, so it runs out after 15 ticks and moves one axis, and the other axis counts on.
    const std::vector<int> right = MovesOver(1, &InputContext::NavigationRight);
    EXPECT_EQ(right, (std::vector<int>{0}));
    EXPECT_TRUE(m_context.NavigationUp());
    int firstRepeat = -1;
    // Scans ticks 1..29 for the first repeat on either axis.
    for (int tick = 1; tick < 30 && firstRepeat < 0; ++tick) {
        m_context.UpdateMenuNavigation();
        if (m_context.NavigationRight() || m_context.NavigationUp())
            firstRepeat = tick;
    }
    EXPECT_EQ(firstRepeat, 15);
}

// While a popup of another list covers the page, its navigation is suspended tick by tick; a
// direction held then (or pressed in the tick the popup closes) must not move the page once it
// shows again, not at once and not by repeat, until it is let go or turned the other way.
TEST_F(MenuNavigationTest, DirectionsHeldFromUnderAPopupMoveNothingUntilLetGo)
{
    // A step holds the directions named ('l', 'r', 'u', 'd' the buttons, 'Y' the stick down)
    // for a number of ticks, suspended or not; `moves` is every move seen over those ticks.
    struct Step {
        const char* held;
        bool suspended;
        int ticks;
        const char* moves;
    };
    // For example, in "held before the popup opened" the first free tick moves down at once; the
    // suspension then records side -1, so the repeats due at ticks 30, 38 and so on never fire. In
    // "turned the other way", up ends the suspension and the previous y of -1 makes it a fresh
    // crossing.
    const struct {
        const char* why;
        std::vector<Step> steps;
    } cases[] = {
        {"held under the popup and on after it", {{"d", true, 20, ""}, {"d", false, 60, ""}}},
        {"pressed in the tick the popup closes", {{"", true, 20, ""}, {"u", true, 1, ""}, {"u", false, 60, ""}}},
        {"held before the popup opened", {{"d", false, 1, "d"}, {"d", true, 5, ""}, {"d", false, 60, ""}}},
        {"let go, then pressed again", {{"d", true, 5, ""}, {"", false, 1, ""}, {"d", false, 1, "d"}}},
        {"let go under the popup", {{"d", true, 5, ""}, {"", true, 1, ""}, {"d", false, 1, "d"}}},
        {"turned the other way", {{"d", true, 5, ""}, {"u", false, 1, "u"}}},
        {"the other axis is free", {{"d", true, 5, ""}, {"dr", false, 1, "r"}}},
        {"pressed after the popup closed", {{"", true, 5, ""}, {"l", false, 1, "l"}}},
        {"the stick held under the popup", {{"Y", true, 5, ""}, {"Y", false, 60, ""}, {"", false, 1, ""}, {"Y", false, 1, "d"}}},
    };
    // 'Y' sets the vertical stick to -0.9, past -0.75, so navigation reads it as down.
    const struct {
        char key;
        uint32_t action;
        float value;
    } inputs[] = {
        {'l', input_name::kMoveLeft, 1.0f},
        {'r', input_name::kMoveRight, 1.0f},
        {'u', input_name::kMoveUp, 1.0f},
        {'d', input_name::kMoveDown, 1.0f},
        {'Y', input_name::kMoveVerticalAnalogue, -0.9f},
    };
    for (const auto& c : cases) {
        // A fresh context per case, so timer and suspension state never carry over.
        InputContext context(input_name::kNavigationControl);
        for (const auto& input : inputs)
            context.AddInputAction(input.action, std::make_shared<InputControl>());
        for (const Step& step : c.steps) {
            for (const auto& input : inputs)
                context.SetInputValue(input.action, std::string(step.held).find(input.key) != std::string::npos ? input.value : 0.0f);
            std::string moves;
            for (int tick = 0; tick < step.ticks; ++tick) {
                if (step.suspended)
                    context.SuspendMenuNavigation();
                else
                    context.UpdateMenuNavigation();
                const std::pair<bool, char> flags[] = {{context.NavigationLeft(), 'l'}, {context.NavigationRight(), 'r'},
                                                       {context.NavigationUp(), 'u'}, {context.NavigationDown(), 'd'}};
                // Each flag's letter is added once per step, in order of first appearance.
                for (const auto& [set, name] : flags) {
                    if (set && moves.find(name) == std::string::npos)
                        moves += name;
                }
            }
            EXPECT_EQ(moves, step.moves) << c.why << ", holding \"" << step.held << "\"";
        }
    }
}

}
